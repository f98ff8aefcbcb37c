#!/usr/bin/env python3
"""Window cases of bench/run, in one Xvfb server at the same size and frame rate: the cost of a
window frame beside bench/sdl_loop filling and presenting the window's surface in software (the
game's own drawing path) and beside the same through an SDL renderer (GPU-style, labelled so);
the static main menu beside a loop that only polls and sleeps; CPU time (user and system,
every thread) per frame over the frames between a short and a long run of each, so start-up
cancels out. Then the start to "MainMenu Show" in a window beside bench/sdl_floor (window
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


def window_start():
    """Medians of the game's start to the main menu in a window and of the same-path floor."""
    ours, floor = [], []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as data:
            ours.append(time_to_line([game, "--data-dir", data, "--ads", "complete"], "MainMenu Show"))
        floor.append(time_to_line([os.path.abspath(os.path.join(build, "bench/sdl_floor")), "surface"], "floor ready"))
    return statistics.median(ours), statistics.median(floor)


def main():
    if "DISPLAY" not in os.environ:
        if not shutil.which("xvfb-run"):
            sys.exit("needs xvfb-run (Debian package xvfb)")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", f"-screen 0 {WIDTH}x{HEIGHT}x24", sys.executable] + sys.argv)
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    floors = {mode: per_frame(lambda n, m=mode: cpu_and_wall([loop, str(WIDTH), str(HEIGHT), str(FPS), str(n), m]))[0]
              for mode in ("surface", "renderer", "idle", "idle-audio")}
    play, _ = per_frame(lambda n: game_run(n, True))
    menu, wall = per_frame(lambda n: game_run(n, False))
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
