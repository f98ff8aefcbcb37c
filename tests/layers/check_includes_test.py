#!/usr/bin/env python3
"""scripts/check_includes.py on small trees: a clean one passes, each planted use against the
module order fails naming the file, the line and both modules."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_includes.py"

# One file per module, each including what sits below it.
CLEAN = {
    "src/engine/object.h": "#pragma once\n#include <string>\n",
    "src/ui/root.h": '#include "engine/object.h"\n',
    "src/helpers/digest.h": '#include "engine/object.h"\n',
    "src/frame/base.cpp": '#include "frame/base.h"\n#include "helpers/digest.h"\n#include "ui/root.h"\n',
    "src/frame/base.h": "#pragma once\n",
    "src/ads/sdk_mgr.h": '#include "frame/base.h"\n',
    "src/content/hot_update.h": '#include "frame/base.h"\n#include "helpers/digest.h"\n',
    "src/game/game_data.h": '#include "content/hot_update.h"\n',
    "src/pages/main_menu.cpp": '#include "game/game_data.h"\n#include "ads/sdk_mgr.h"\n',
    "src/play/play_page.cpp": '#include "pages/main_menu.h"\n#include "game/game_data.h"\n',
    "src/pages/main_menu.h": "#pragma once\n",
    "src/boot/start_game.cpp": '#include "play/play_page.h"\n',
    "src/play/play_page.h": "#pragma once\n",
    "src/app/main/main.cpp": '#include "boot/start_game.h"\n',
    "src/boot/start_game.h": "#pragma once\n",
    "tools/pack/pack.cpp": '#include "pack/pack.h"\n#include "helpers/digest.h"\n',
    "tools/pack/pack.h": "#pragma once\n",
    "src/play/CMakeLists.txt": "quizbolt_module(quizbolt_play\n  DEPS quizbolt_game quizbolt_pages)\n",
}


def run(tree):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for rel, text in tree.items():
            (root / rel).parent.mkdir(parents=True, exist_ok=True)
            (root / rel).write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckIncludes(unittest.TestCase):
    def test_a_tree_in_order_passes(self):
        self.assertEqual(run(CLEAN), (0, ""))

    def test_each_planted_use_against_the_order_is_named(self):
        cases = [
            # file, its text, the line expected
            ("src/engine/world.cpp", '#include <vector>\n#include "ui/root.h"\n',
             "src/engine/world.cpp:2: engine includes ui (ui/root.h)"),
            ("src/content/hotfix.cpp", '#include "game/game_data.h"\n',
             "src/content/hotfix.cpp:1: content includes game (game/game_data.h)"),
            ("src/ads/sdk.cpp", '#include "content/hot_update.h"\n',
             "src/ads/sdk.cpp:1: ads includes content (content/hot_update.h)"),
            ("src/helpers/digest.cpp", '#include "helpers/digest.h"\n#include "frame/base.h"\n',
             "src/helpers/digest.cpp:2: helpers includes frame (frame/base.h)"),
            ("src/game/save_manager.cpp", '  #  include "play/play_page.h"\n',
             "src/game/save_manager.cpp:1: game includes play (play/play_page.h)"),
            ("src/frame/ui_page_mgr.cpp", '#include "boot/start_game.h"\n',
             "src/frame/ui_page_mgr.cpp:1: frame includes boot (boot/start_game.h)"),
            ("src/game/CMakeLists.txt", "quizbolt_module(quizbolt_game\n  DEPS quizbolt_engine quizbolt_pages)\n",
             "src/game/CMakeLists.txt:2: game links pages (quizbolt_pages)"),
            # two folders that use each other, whatever their tiers
            ("src/ui/draw.cpp", '#include "frame/base.h"\n', "cycle: frame -> ui -> frame"),
            ("src/scene/camera.cpp", '#include "pages/main_menu.h"\n#include "services/x.h"\n',
             "src/scene/camera.cpp:1: scene includes pages (pages/main_menu.h)"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel):
                code, out = run({**CLEAN, rel: text})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out.splitlines())

    def test_a_file_outside_every_module_is_reported(self):
        code, out = run({**CLEAN, "src/newfolder/thing.cpp": "int x;\n"})
        self.assertEqual(code, 1)
        self.assertIn("src/newfolder/thing.cpp:1: belongs to no module of the order", out)


if __name__ == "__main__":
    unittest.main()
