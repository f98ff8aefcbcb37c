#!/usr/bin/env python3
"""File-logger case of bench/run: LogUtil against spdlog's asynchronous logger, each in a
process of its own (build/bench/file_log_run one SIDE DIR), run in turns on the same clock
with the same work: 1,000,000 entries from 4 threads, each entry in the file before the writer
takes more (spdlog flushes after every entry). Median of the runs; the writer's processor
time over 2 idle seconds is printed beside the rows.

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
    results = {"quizbolt": [], "spdlog": []}
    for _ in range(runs):
        for side in results:
            results[side].append(one(side))
    ours = statistics.median(s for s, _ in results["quizbolt"])
    peer = statistics.median(s for s, _ in results["spdlog"])
    idle_ours = statistics.median(i for _, i in results["quizbolt"]) * 1000
    idle_peer = statistics.median(i for _, i in results["spdlog"]) * 1000
    print(f"ROW\tfile log, 1M entries from 4 threads\t{ours * 1000:.1f}\tspdlog async, flush each\t{peer * 1000:.1f}\t1.0",
          flush=True)
    print(f"idle writer over 2 s: LogUtil {idle_ours:.1f} ms CPU, spdlog {idle_peer:.1f} ms CPU")
finally:
    shutil.rmtree(work, ignore_errors=True)
