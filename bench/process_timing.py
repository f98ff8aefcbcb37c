"""Timing a whole process to a line it writes, shared by the start-up cases."""
import signal
import subprocess
import sys
import time


def time_to_line(command, marker, env=None):
    """Seconds from the start of command to the first standard-error line holding marker; the
    process is then ended with SIGTERM (a window closes as it would) and waited for."""
    start = time.monotonic()
    p = subprocess.Popen(command, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env, text=True)
    seen = None
    for line in p.stderr:
        if marker in line:
            seen = time.monotonic() - start
            break
    p.send_signal(signal.SIGTERM)
    for _ in p.stderr:
        pass
    p.wait()
    if seen is None:
        sys.exit(f"{command[0]} never wrote {marker!r}")
    return seen
