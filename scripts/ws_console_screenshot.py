#!/usr/bin/env python3
"""Screenshots the WebSocket console after a real echo: starts quizbolt-ws-echo on a free port,
opens the "WSConsole" scene headless pointed at it, connects, types and sends a message through
the control channel, and writes docs/screenshots/scene-wsconsole.png.
Usage: scripts/ws_console_screenshot.py [BUILD_DIR] [WxH]"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
SIZE = sys.argv[2] if len(sys.argv) > 2 else "540x960"
SHOT = os.path.join(ROOT, "docs", "screenshots", "scene-wsconsole.png")
LABEL = "scene:WSConsole/Console/Text"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    port = free_port()
    work = tempfile.mkdtemp()
    echo = subprocess.Popen([os.path.join(BUILD, "tools", "ws_echo", "quizbolt-ws-echo"), str(port)],
                            stdout=subprocess.PIPE, text=True)
    try:
        echo.stdout.readline()  # it listens once it has said so
        # The scene as shipped, pointed at this server.
        with open(os.path.join(ROOT, "resources", "Scenes", "WSConsole.json"), encoding="utf-8") as f:
            scene = json.load(f)
        for component in scene["objects"][0]["components"]:
            if component["type"] == "WSMgr":
                component["url"] = f"ws://127.0.0.1:{port}/web1/ws"
        os.makedirs(os.path.join(work, "resources", "Scenes"))
        with open(os.path.join(work, "resources", "Scenes", "WSConsole.json"), "w", encoding="utf-8") as f:
            json.dump(scene, f, ensure_ascii=False)
        game = subprocess.Popen(
            [os.path.join(BUILD, "src", "app", "quizbolt"), "--headless", "--size", SIZE, "--data-dir", work,
             "--resources", os.path.join(work, "resources"), "--scene", "WSConsole", "--control", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

        def send(command):
            game.stdin.write(command + "\n")
            game.stdin.flush()
            reply = game.stdout.readline().rstrip("\n")
            if reply.startswith("error") or not reply:
                raise RuntimeError(f"{command}: {reply}")
            return reply

        def wait_label(want):
            deadline = time.monotonic() + 10
            while send("text " + LABEL) != "text " + want:
                if time.monotonic() > deadline:
                    raise RuntimeError(f"the label never read {want!r}")
                send("frames 1")
                time.sleep(0.01)

        send("frames 1")
        send("click scene:WSConsole/Connect")
        wait_label("Message: Connected")
        send("click scene:WSConsole/Msg")
        send("type 你好, echo!")
        send("frames 1")
        send("click scene:WSConsole/Send")
        wait_label("Message: 你好, echo!")
        send("frames 20")
        send("screenshot " + SHOT)
        send("quit")
        game.wait(timeout=30)
        print(os.path.relpath(SHOT, ROOT))
    finally:
        echo.terminate()
        echo.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
