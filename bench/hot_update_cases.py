#!/usr/bin/env python3
"""First-run unpacking of bench/run: a package of 2,000 and 20,000 entries unpacked by the
game's own step as a process (bench/hot_update_run unzip, log on) beside unzip -o -q, taking
turns (same machine, same clock, same files; median of the runs). The update itself is timed
with the real game in game_update_cases.py.

    bench/hot_update_cases.py BUILD_DIR RUNS

Prints one line per comparison: ROW<TAB>case<TAB>ours ms<TAB>peer<TAB>peer ms<TAB>target ratio
"""
import hashlib
import os
import random
import shutil
import statistics
import subprocess
import sys
import time
import tempfile
import zipfile

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
runner = os.path.join(build, "bench/hot_update_run")
env = dict(os.environ, QUIZBOLT_RESOURCES=os.path.join(source, "resources"))
work = tempfile.mkdtemp(prefix="quizbolt-bench-")


def interleaved(commands, prepares):
    """Median seconds of each command; the commands take turns run after run (ABAB), each
    after its prepare and a sync, so drift on a shared machine lands on all of them."""
    times = [[] for _ in commands]
    for _ in range(runs):
        for i, (command, prepare) in enumerate(zip(commands, prepares)):
            subprocess.run(prepare + " && sync", shell=True, check=True, env=env)
            start = time.monotonic()
            subprocess.run(command, shell=True, check=True, env=env, stdout=subprocess.DEVNULL)
            times[i].append(time.monotonic() - start)
    return [statistics.median(t) for t in times]


def row(case, ours, peer, peer_seconds, target):
    print(f"ROW\t{case}\t{ours * 1000:.1f}\t{peer}\t{peer_seconds * 1000:.1f}\t{target}", flush=True)


def unzip_case(count):
    rng = random.Random(count)
    top = os.path.join(work, f"unzip{count}")
    os.makedirs(top)
    archive = os.path.join(top, "Res.zip")
    lines = []
    entries = {}
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(count):
            name = f"g{i % 20}/e{i}.ab"
            data = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(1024)).encode()
            z.writestr(name, data)
            entries[name] = data
            lines.append(f"{name}|{hashlib.md5(data).hexdigest()}\n")
        z.writestr("versionfile", "".join(lines))
    ours_out = os.path.join(top, "ours")
    peer_out = os.path.join(top, "peer")
    ours, peer = interleaved([f"{runner} unzip {archive} {ours_out}/", f"unzip -o -q {archive} -d {peer_out}"],
                           [f"rm -rf {ours_out}", f"rm -rf {peer_out}"])
    # The last run of each side is checked whole.
    for out in (ours_out, peer_out):
        for name, data in entries.items():
            with open(os.path.join(out, name), "rb") as f:
                assert f.read() == data, os.path.join(out, name)
    row(f"first-run unpack, {count:,} entries", ours, "unzip -o -q", peer, 1.0)


try:
    for n in (2000, 20000):
        unzip_case(n)
finally:
    shutil.rmtree(work, ignore_errors=True)
