#!/usr/bin/env python3
"""The one-way order of Quizbolt's modules, and the check that the code follows it.

Lowest first; a module may use its own files and those of any lower tier, never a higher one,
and the modules of one tier (ads and content, say) do not use each other:

    engine <- ui <- helpers <- frame <- ads, content <- game core
           <- pages, scene, services <- play <- boot <- app, tools

  engine     src/engine: the platform layer
  ui         src/ui: the UI toolkit
  helpers    pure helpers: paths, digests, strings (files of src/content and src/frame)
  frame      src/frame: component bases, page registry, UI package loading
  ads        src/ads            content    src/content
  game core  GameData, SaveManager, its records, the question generator, GameDefine (src/game)
  pages      src/pages          scene      src/scene          services   src/services
  play       the play pages and the game scene's components (the rest of src/game)
  boot       StartGame (src/frame/start_game.*)
  app        src/app            tools      tools/

Where a lower module must reach a higher one, it offers a hook that the higher one installs
(the hotfix countdowns, for one, are bound by GameData).

Checked: every #include "..." under src/ and tools/, and the DEPS of every quizbolt_module()
in src/*/CMakeLists.txt. A line that runs against the order is reported as
    FILE:LINE: MODULE includes OTHER (path)
and the exit status is 1.  Usage: check_includes.py [ROOT]  (ROOT: the repository)
"""
import pathlib
import re
import sys

# Tiers, lowest first: each a list of (module, path patterns). A pattern ending in "/" is a
# folder; any other is a file name without its extension. The longest matching pattern wins.
TIERS = [
    [("engine", ["src/engine/"])],
    [("ui", ["src/ui/"])],
    [("helpers", ["src/content/build_path", "src/content/digest", "src/content/safe_path",
                  "src/content/text_lines", "src/frame/text_format"])],
    [("frame", ["src/frame/"])],
    [("ads", ["src/ads/"]), ("content", ["src/content/"])],
    [("game core", ["src/game/game_data", "src/game/game_define", "src/game/question_data",
                    "src/game/question_generator", "src/game/save_manager", "src/game/xml_record"])],
    [("pages", ["src/pages/"]), ("scene", ["src/scene/"]), ("services", ["src/services/"])],
    [("play", ["src/game/"])],
    [("boot", ["src/frame/start_game"])],
    [("app", ["src/app/"]), ("tools", ["tools/"])],
]

# The CMake targets of the modules.
TARGETS = {
    "quizbolt_engine": "engine", "quizbolt_ui": "ui", "quizbolt_helpers": "helpers",
    "quizbolt_frame": "frame", "quizbolt_ads": "ads", "quizbolt_content": "content",
    "quizbolt_game_core": "game core", "quizbolt_pages": "pages", "quizbolt_scene": "scene",
    "quizbolt_services": "services", "quizbolt_game": "play", "quizbolt_boot": "boot",
    "quizbolt_app": "app",
}

TIER = {module: rank for rank, tier in enumerate(TIERS) for module, _ in tier}
PATTERNS = sorted(((p, m) for tier in TIERS for m, ps in tier for p in ps), key=lambda pm: -len(pm[0]))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
MODULE_CALL = re.compile(r"quizbolt_module\(\s*(\w+)(.*?)\)", re.S)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def module_of(rel):
    """The module of a path relative to the root, or None."""
    stem = rel.rsplit(".", 1)[0] if "." in rel.rsplit("/", 1)[-1] else rel
    for pattern, module in PATTERNS:
        if rel.startswith(pattern) if pattern.endswith("/") else stem == pattern:
            return module
    return None


def allowed(user, used):
    return user == used or TIER[used] < TIER[user]


def resolve(root, source, name):
    """The included file relative to the root: beside the includer, or under src/ or tools/."""
    for base in (source.parent, root / "src", root / "tools"):
        candidate = base / name
        if candidate.is_file():
            return candidate.resolve().relative_to(root).as_posix()
    return "src/" + name  # a missing file is the compiler's to report; its folder still counts


def check_includes(root):
    faults = []
    for top in ("src", "tools"):
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in SOURCE_SUFFIXES or not source.is_file():
                continue
            rel = source.relative_to(root).as_posix()
            user = module_of(rel)
            if user is None:
                faults.append(f"{rel}:1: belongs to no module of the order")
                continue
            lines = source.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, source, match.group(1))
                used = module_of(target)
                if used is not None and not allowed(user, used):
                    faults.append(f"{rel}:{number}: {user} includes {used} ({match.group(1)})")
    return faults


def check_targets(root):
    faults = []
    for cmake in sorted((root / "src").glob("*/CMakeLists.txt")):
        text = cmake.read_text(encoding="utf-8")
        rel = cmake.relative_to(root).as_posix()
        for call in MODULE_CALL.finditer(text):
            user = TARGETS.get(call.group(1))
            if user is None:
                faults.append(f"{rel}:{text.count(chr(10), 0, call.start()) + 1}: target {call.group(1)} "
                              "belongs to no module of the order")
                continue
            words = call.group(2).split()
            deps = words[words.index("DEPS") + 1:] if "DEPS" in words else []
            for dep in deps:
                used = TARGETS.get(dep)
                if used is not None and not allowed(user, used):
                    line = text.count("\n", 0, text.index(dep, call.start())) + 1
                    faults.append(f"{rel}:{line}: {user} links {used} ({dep})")
    return faults


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent).resolve()
    faults = check_includes(root) + check_targets(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} use(s) against the module order (see {pathlib.Path(__file__).name})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
