#!/usr/bin/env python3
"""Start-up cases of bench/run: time from process start to the main menu's "MainMenu Show" log
line, headless, side by side with the floor (bench/sdl_floor: SDL video and audio, a window, a
renderer and an audio device, one frame presented), both timed to their line on standard error
the same way, runs interleaved (the floor on the game's own drawing path, the window's surface;
the window's own start is in window_cases.py); and the peak resident memory of a full headless run.

    bench/startup_cases.py [BUILD_DIR] [RUNS]

Prints its figures, and ROW<TAB>case<TAB>ours ms<TAB>peer<TAB>peer ms<TAB>target ratio
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

from process_timing import time_to_line

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
game = os.path.join(build, "src/app/quizbolt")
floor = os.path.join(build, "bench/sdl_floor")
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def time_to_menu():
    with tempfile.TemporaryDirectory() as data:
        return time_to_line([game, "--headless", "--data-dir", data, "--ads", "complete", "--frames", "600"],
                            "MainMenu Show", env)


def peak_rss_full_run():
    with tempfile.TemporaryDirectory() as data:
        subprocess.run([game, "--headless", "--data-dir", data, "--ads", "complete", "--frames", "600"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=True)
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0


menu, base = [], []
for _ in range(runs):  # interleaved, so both sides see the same machine
    menu.append(time_to_menu())
    base.append(time_to_line([floor, "surface"], "floor ready", env))
rss = peak_rss_full_run()
print(f"start to \"MainMenu Show\": median {statistics.median(menu) * 1000:.1f} ms over {runs} runs")
print(f"floor (SDL window surface, audio device, one frame): median {statistics.median(base) * 1000:.1f} ms")
print(f"ratio: {statistics.median(menu) / statistics.median(base):.2f}x the floor")
print(f"peak resident memory of a 600-frame headless run: {rss:.1f} MiB")
print(f"ROW\tstart to MainMenu Show, headless\t{statistics.median(menu) * 1000:.1f}\tSDL surface+audio floor\t"
      f"{statistics.median(base) * 1000:.1f}\t2.0")
