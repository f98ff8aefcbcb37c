#!/usr/bin/env python3
"""Plays real runs of the game headless through the control channel and screenshots each page
in a real state into docs/screenshots/run-*.png (run-en-*.png in English).
Usage: scripts/run_screenshots.py [BUILD_DIR] [zh|en] [WxH]"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
LANG = sys.argv[2] if len(sys.argv) > 2 else "zh"
SIZE = sys.argv[3] if len(sys.argv) > 3 else "540x960"
OUT = os.path.join(ROOT, "docs", "screenshots")
PREFIX = "run-" if LANG == "zh" else f"run-{LANG}-"


class Game:
    def __init__(self, data, ads):
        self.proc = subprocess.Popen(
            [os.path.join(BUILD, "src", "app", "quizbolt"), "--headless", "--data-dir", data, "--ads", ads,
             "--control", "-", "--lang", LANG, "--size", SIZE],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, cwd=ROOT)

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        reply = self.proc.stdout.readline().rstrip("\n")
        if reply.startswith("error"):
            raise RuntimeError(f"{command}: {reply}")
        return reply

    def text(self, path):
        return self.send("text " + path)[len("text "):]

    def shot(self, name):
        self.send("screenshot " + os.path.join(OUT, f"{PREFIX}{name}.png"))
        print(f"docs/screenshots/{PREFIX}{name}.png")

    def quit(self):
        self.send("quit")
        self.proc.wait(timeout=30)


def correct_result(game, page):
    tree = game.send("tree " + page)
    symbol = int(re.search(r"symbol=(\d)", tree).group(1))
    a, b = int(game.text(page + ".Equation.num1.title")), int(game.text(page + ".Equation.num2.title"))
    return [a + b, a - b, a * b, a // b][symbol]


def answer_right(game):
    shown = float(game.text("GamePlay.Equation.num3.title"))
    right = shown == correct_result(game, "GamePlay")
    game.send("click GamePlay." + ("btn_right" if right else "btn_error"))
    game.send("frames 2")
    return right


def answer_wrong(game, shot=None):
    shown = float(game.text("GamePlay.Equation.num3.title"))
    right = shown == correct_result(game, "GamePlay")
    game.send("click GamePlay." + ("btn_error" if right else "btn_right"))
    if shot:  # during the warning, which shows the right answer
        game.send("frames 5")
        game.shot(shot)
    game.send("frames 70")


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as data:
        game = Game(data, "complete")
        game.send("frames 120")
        game.send("click MainMenu.btn_start1")
        game.send("frames 5")
        for _ in range(12):
            answer_right(game)
        game.send("frames 40")
        game.shot("gameplay")
        while not answer_right(game):  # a right answer pops its mark under the score
            game.send("frames 70")
        game.send("frames 8")
        game.shot("gameplay-right")
        game.send("frames 40")
        game.send("key P")
        game.send("frames 2")
        game.shot("pause")
        game.send("key P")
        game.send("window blur")  # the window out of focus: the away veil
        game.send("frames 2")
        game.shot("away")
        game.send("window focus")
        for i in range(3):
            answer_wrong(game, "warning" if i == 0 else None)
        game.shot("revive")
        game.send("click Revive.btn_quit")
        game.send("frames 20")
        game.shot("settlement")
        game.send("click Settlement.btn_claim")
        game.send("frames 12")
        game.shot("settlement-doubled")
        game.send("frames 200")
        game.send("click Settlement.btn_continue")
        game.send("frames 5")
        game.shot("mainmenu")
        game.send("click MainMenu.coin_num")
        game.send("frames 5")
        game.shot("getcoin")
        game.send("click GetCoin.btn_quit")
        game.send("click MainMenu.btn_rank")
        game.send("frames 5")
        game.shot("rank")
        game.send("click Rank.btn_close")
        game.send("click MainMenu.btn_start2")
        game.send("frames 60")
        for digit in str(correct_result(game, "GamePlay2")):
            game.send("key " + digit)
        game.send("frames 2")
        game.shot("gameplay2")
        game.quit()

        game = Game(data, "interactive")
        game.send("frames 120")
        game.send("click MainMenu.btn_share")
        game.send("frames 90")
        game.shot("ad-video")
        game.send("frames 330")
        game.shot("ad-reward")
        game.quit()


if __name__ == "__main__":
    main()
