#!/usr/bin/env python3
"""File-logger case of bench/run: LogUtil against spdlog on its default (synchronous) logger
and on its asynchronous one, each in a process of its own (build/bench/file_log_run one SIDE
DIR), run in turns on the same clock with the same work: 1,000,000 entries from 4 threads,
timed until the file holds every entry (spdlog flushed once at the end, as its defaults leave
it), then each side's file read back: every entry once, whole, in its thread's order, or the
run fails. Median of the runs; the writer's processor time over 2 idle seconds is printed beside
the rows.

    bench/file_log_cases.py BUILD_DIR RUNS

Prints: ROW<TAB>case<TAB>ours ms<TAB>peer<TAB>peer ms<TAB>target ratio
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
program = os.path.join(build, "bench/file_log_run")
work = tempfile.mkdtemp(prefix="quizbolt-bench-log-")


def one(side):
    folder = os.path.join(work, side)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    out = subprocess.run([program, "one", side, folder], check=True, capture_output=True, text=True).stdout
    seconds, idle = (float(x) for x in out.split())
    shutil.rmtree(folder)
    return seconds, idle


try:
    results = {"quizbolt": [], "spdlog": [], "spdlog-async": []}
    for _ in range(runs):
        for side in results:
            results[side].append(one(side))
    median = {side: statistics.median(s for s, _ in r) for side, r in results.items()}
    idle = {side: statistics.median(i for _, i in r) * 1000 for side, r in results.items()}
    for side, label in (("spdlog", "spdlog default (sync)"), ("spdlog-async", "spdlog async")):
        print(f"ROW\tfile log, 1M entries from 4 threads\t{median['quizbolt'] * 1000:.1f}\t{label}\t"
              f"{median[side] * 1000:.1f}\t1.0", flush=True)
    print("idle writer over 2 s: " + ", ".join(f"{side} {ms:.1f} ms CPU" for side, ms in idle.items()))
finally:
    shutil.rmtree(work, ignore_errors=True)
