#!/usr/bin/env python3
"""Steps of the hot update of bench/run, each a whole process beside its peer tool, taking
turns (same machine, same clock, same files; median of the runs); the update itself is
timed with the real game in game_update_cases.py:

  - unpacking a first-run package of 2,000 and 20,000 entries, against unzip -o -q;
  - the version check of 100,000 lines (files on disk, log on), against an awk hash join.

    bench/hot_update_cases.py BUILD_DIR RUNS

Prints one line per comparison: ROW<TAB>case<TAB>ours ms<TAB>peer<TAB>peer ms<TAB>target ratio
"""
import hashlib
import json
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


def version_case(count):
    top = os.path.join(work, "versions")
    local = os.path.join(top, "data", "AssetsResources", "Win")
    remote = os.path.join(top, "remote", "AssetsResources", "Win")
    os.makedirs(local)
    os.makedirs(remote)
    with open(os.path.join(local, "versionfile"), "w") as l, open(os.path.join(remote, "versionfile"), "w") as r:
        for i in range(count):
            name = f"bundles/group{i % 97}/item{i}.ab"
            digest = hashlib.md5(str(i).encode()).hexdigest()
            l.write(f"{name}|{digest}\n")
            r.write(f"{name}|{digest if i % 10 else digest[::-1]}\n")
    listed = os.path.join(local, "updateFilelist.txt")
    ours_cmd = f"{runner} check {os.path.join(top, 'data')} file://{os.path.join(top, 'remote')}"
    awk = ("awk -F'|' 'NR==FNR{a[$1]=$2;next} !($1 in a)||a[$1]!=$2{print > \"" + os.path.join(top, "stale") +
           "\"}' " + os.path.join(local, "versionfile") + " " + os.path.join(remote, "versionfile"))
    ours, peer = interleaved([ours_cmd, awk], [f"rm -f {listed}", f"rm -f {os.path.join(top, 'stale')}"])
    def names(path):
        with open(path) as f:
            return sorted(l.split("|")[0].strip() for l in f if l.strip())
    assert names(listed) == names(os.path.join(top, "stale")), "the two sides list other bundles"
    row(f"version check, {count:,} lines", ours, "awk hash join", peer, 1.5)


try:
    for n in (2000, 20000):
        unzip_case(n)
    version_case(100000)
finally:
    shutil.rmtree(work, ignore_errors=True)
