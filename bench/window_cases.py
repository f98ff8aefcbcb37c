#!/usr/bin/env python3
"""Window cases of bench/run: the cost of a window frame, side by side with a window that only
clears and presents (bench/sdl_loop), both in one Xvfb server at the same size and frame rate:
CPU time (user and system, every thread, a GL rasteriser's too) per frame over the frames
between a short and a long run of each, so start-up cancels out; the share of a core a static
main menu takes; and one answer's settings save on the main thread (bench/settings_save).

    bench/window_cases.py [BUILD_DIR] [RUNS]       (needs xvfb-run)

Prints its figures, and ROW<TAB>case<TAB>ours ms<TAB>peer<TAB>peer ms<TAB>target ratio
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
game = os.path.abspath(os.path.join(build, "src/app/quizbolt"))
loop = os.path.abspath(os.path.join(build, "bench/sdl_loop"))
WIDTH, HEIGHT, FPS = 1080, 1920, 60
SHORT, LONG = 60, 360


def cpu_and_wall(command):
    """CPU seconds (user + system of the child and its threads) and wall seconds of one run."""
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        os.execv(command[0], command)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} failed")
    return usage.ru_utime + usage.ru_stime, time.monotonic() - start


def game_run(frames, play):
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "script.txt")
        with open(script, "w") as f:
            f.write("frames 30\n")
            if play:
                f.write("click MainMenu.btn_start1\n")
            f.write(f"frames {frames}\nquit\n")
        return cpu_and_wall([game, "--data-dir", data, "--size", f"{WIDTH}x{HEIGHT}", "--fps", str(FPS),
                             "--ads", "complete", "--control", script])


def per_frame(run):
    short = [run(SHORT) for _ in range(runs)]
    long = [run(LONG) for _ in range(runs)]
    cpu = (statistics.median(c for c, _ in long) - statistics.median(c for c, _ in short)) / (LONG - SHORT)
    wall = (statistics.median(w for _, w in long) - statistics.median(w for _, w in short)) / (LONG - SHORT)
    return cpu, wall


def main():
    if "DISPLAY" not in os.environ:
        if not shutil.which("xvfb-run"):
            sys.exit("needs xvfb-run (Debian package xvfb)")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", f"-screen 0 {WIDTH}x{HEIGHT}x24", sys.executable] + sys.argv)
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    floor, _ = per_frame(lambda n: cpu_and_wall([loop, str(WIDTH), str(HEIGHT), str(FPS), str(n)]))
    play, _ = per_frame(lambda n: game_run(n, True))
    menu, wall = per_frame(lambda n: game_run(n, False))
    print(f"cores: {os.cpu_count()}")
    print(f"window frame at {WIDTH}x{HEIGHT}, play page open: {play * 1000:.2f} ms CPU")
    print(f"empty clear+present loop:                {floor * 1000:.2f} ms CPU")
    print(f"ratio: {play / floor:.2f}x")
    print(f"static main menu at {FPS} fps: {100 * menu / wall:.1f} % of a core")
    save = float(subprocess.run([os.path.join(build, "bench/settings_save"), "2000"], check=True,
                                capture_output=True, text=True).stdout)
    print(f"one answer's settings save: {save:.4f} ms on the main thread")
    print(f"ROW\twindow frame 1080x1920, play page\t{play * 1000:.2f}\tclear+present loop\t{floor * 1000:.2f}\t2.0")
    print(f"ROW\tstatic main menu, CPU ms per s\t{1000 * menu / wall:.1f}\tone core\t1000\t0.05")
    print(f"ROW\tsettings save, main thread\t{save:.4f}\tbudget\t0.3\t1.0")


main()
