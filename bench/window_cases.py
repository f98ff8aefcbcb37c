#!/usr/bin/env python3
"""Window cases of bench/run, in one Xvfb server at the same size and frame rate: the cost of a
window frame beside bench/sdl_loop filling and presenting the window's surface in software (the
game's own drawing path) and beside the same through an SDL renderer (GPU-style, labelled so);
the static main menu beside a loop that only polls and sleeps; CPU time (user and system,
every thread) per frame over 300 frames once each is up and 60 frames more (the game counted
through its control channel, the loop by itself), so start-up is not counted; the sides take
turns run after run. Then the start to "MainMenu Show" in a window beside bench/sdl_floor (window
surface and audio device, one frame), runs taking turns; and one answer's settings save on the
main thread (bench/settings_save).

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

from process_timing import time_to_line

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
game = os.path.abspath(os.path.join(build, "src/app/quizbolt"))
loop = os.path.abspath(os.path.join(build, "bench/sdl_loop"))
WIDTH, HEIGHT, FPS = 1080, 1920, 60
WARMUP, FRAMES = 60, 300  # frames before counting, and counted
SETTLE = 0.5  # seconds before each timed start


def thread_cpu(pid):
    """CPU seconds every thread of pid has run so far (the scheduler's own count, in ns)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:  # a thread that just ended
            pass
    return total / 1e9


def game_frame_cpu(play):
    """CPU seconds (every thread) a frame of the game took over FRAMES frames, counted through its
    control channel once the menu is up and WARMUP frames more."""
    with tempfile.TemporaryDirectory() as data:
        p = subprocess.Popen([game, "--data-dir", data, "--size", f"{WIDTH}x{HEIGHT}", "--fps", str(FPS),
                              "--ads", "complete", "--control", "-"],
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

        def ask(command):
            p.stdin.write(command + "\n")
            p.stdin.flush()
            answer = p.stdout.readline()
            if not answer.startswith("ok"):
                sys.exit(f"quizbolt answered {answer!r} to {command!r}")

        ask("wait page MainMenu")
        if play:
            ask("click MainMenu.btn_start1")
        ask(f"frames {WARMUP}")
        cpu = thread_cpu(p.pid)
        ask(f"frames {FRAMES}")
        cpu = thread_cpu(p.pid) - cpu
        ask("quit")
        if p.wait() != 0:
            sys.exit("quizbolt failed")
    return cpu / FRAMES


def loop_frame_cpu(mode):
    """CPU seconds (every thread) a frame of bench/sdl_loop took after its first WARMUP frames."""
    out = subprocess.run([loop, str(WIDTH), str(HEIGHT), str(FPS), str(WARMUP + FRAMES), mode, str(WARMUP)],
                         check=True, capture_output=True, text=True).stdout
    return float(out) / 1e6


def medians_taking_turns(measures):
    """name -> median over runs of measures[name](), each run measuring every side in turn."""
    values = {name: [] for name in measures}
    for _ in range(runs):
        for name, measure in measures.items():
            values[name].append(measure())
    return {name: statistics.median(v) for name, v in values.items()}


def window_start():
    """Medians of the game's start to the main menu in a window and of the same-path floor."""
    ours, floor = [], []
    for _ in range(runs):
        # Each start finds the machine settled: the X server and the kernel have done with the
        # run before (back to back, the start after a game's exit ran 5 to 15 ms slower).
        time.sleep(SETTLE)
        with tempfile.TemporaryDirectory() as data:
            ours.append(time_to_line([game, "--data-dir", data, "--ads", "complete"], "MainMenu Show"))
        time.sleep(SETTLE)
        floor.append(time_to_line([os.path.abspath(os.path.join(build, "bench/sdl_floor")), "surface"], "floor ready"))
    return statistics.median(ours), statistics.median(floor)


def main():
    if "DISPLAY" not in os.environ:
        if not shutil.which("xvfb-run"):
            sys.exit("needs xvfb-run (Debian package xvfb)")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", f"-screen 0 {WIDTH}x{HEIGHT}x24", sys.executable] + sys.argv)
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    measures = {mode: lambda m=mode: loop_frame_cpu(m) for mode in ("surface", "renderer", "idle", "idle-audio")}
    measures["play"] = lambda: game_frame_cpu(True)
    measures["menu"] = lambda: game_frame_cpu(False)
    floors = medians_taking_turns(measures)
    play, menu = floors.pop("play"), floors.pop("menu")
    start, start_floor = window_start()
    print(f"cores: {os.cpu_count()}")
    print(f"window frame at {WIDTH}x{HEIGHT}, play page open: {play * 1000:.2f} ms CPU")
    for mode, cpu in floors.items():
        print(f"sdl_loop {mode}: {cpu * 1000:.2f} ms CPU a frame")
    print(f"static main menu at {FPS} fps: {menu * 1000:.2f} ms CPU a frame, {100 * menu * FPS:.1f} % of a core")
    print(f"start to MainMenu Show in a window: {start * 1000:.1f} ms, floor {start_floor * 1000:.1f} ms")
    save = float(subprocess.run([os.path.join(build, "bench/settings_save"), "2000"], check=True,
                                capture_output=True, text=True).stdout)
    print(f"one answer's settings save: {save:.4f} ms on the main thread")
    case = f"window frame {WIDTH}x{HEIGHT}, play page"
    print(f"ROW\t{case}\t{play * 1000:.2f}\tsurface fill+present loop\t{floors['surface'] * 1000:.2f}\t2.0")
    print(f"ROW\t{case}\t{play * 1000:.2f}\tGPU-style renderer loop\t{floors['renderer'] * 1000:.2f}\t2.0")
    print(f"ROW\tstatic main menu, CPU a frame\t{menu * 1000:.3f}\tpoll-and-sleep loop\t{floors['idle'] * 1000:.3f}\t1.5")
    # The game keeps its mixer's device open (silence included), which the loop above does not.
    print(f"ROW\tstatic main menu, CPU a frame\t{menu * 1000:.3f}\tsame + audio device open\t"
          f"{floors['idle-audio'] * 1000:.3f}\t1.5")
    print(f"ROW\tstart to MainMenu Show, window\t{start * 1000:.1f}\tsurface+audio floor\t{start_floor * 1000:.1f}\t1.5")
    print(f"ROW\tsettings save, main thread\t{save:.4f}\tbudget\t0.3\t1.0")


main()
