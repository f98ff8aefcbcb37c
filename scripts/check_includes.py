#!/usr/bin/env python3
"""The one-way order of Quizbolt's modules, and the check that the code follows it.

One folder under src/ is one module (and one CMake target, quizbolt_<folder>). Lowest first; a
module may use its own files and those of any lower tier, never a higher one, and the modules of
one tier (ads and content, say) do not use each other:

    engine <- ui <- helpers <- frame <- ads, content <- game
           <- pages, scene, services <- play <- boot <- app, tools

  engine     the platform layer           ui         the UI toolkit
  helpers    pure helpers: paths, digests, text lines and formats
  frame      component bases, page registry, UI package loading
  ads        rewarded-video ads           content    hot update, unpack, bundles, pools, Lua
  game       the game core: progress store, records, question generator, constants
  pages      menu and result pages        scene      scene behaviours
  services   development services
  play       the play pages and the game scene's components
  boot       start-up and the registration of every module
  app        the executables' front ends  tools      tools/ (the content packer, the echo server)

Where a lower module must reach a higher one, it offers a hook that the higher one installs
(the hotfix countdowns, for one, are bound by GameData).

Checked: every #include "..." under src/ and tools/, the DEPS of every quizbolt_module() in
src/*/CMakeLists.txt, and that the folders' include graph has no cycle. A fault is reported as
    FILE:LINE: MODULE includes OTHER (path)
    cycle: A -> B -> A
and the exit status is 1.  Usage: check_includes.py [ROOT]  (ROOT: the repository)
"""
import pathlib
import re
import sys

# Tiers, lowest first: each a list of modules, each module a folder.
TIERS = [["engine"], ["ui"], ["helpers"], ["frame"], ["ads", "content"], ["game"],
         ["pages", "scene", "services"], ["play"], ["boot"], ["app", "tools"]]
FOLDERS = {module: ("tools/" if module == "tools" else f"src/{module}/") for tier in TIERS for module in tier}
TARGETS = {f"quizbolt_{module}": module for module in FOLDERS if module != "tools"}

TIER = {module: rank for rank, tier in enumerate(TIERS) for module in tier}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
MODULE_CALL = re.compile(r"quizbolt_module\(\s*(\w+)(.*?)\)", re.S)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}


def module_of(rel):
    """The module of a path relative to the root, or None."""
    for module, folder in FOLDERS.items():
        if rel.startswith(folder):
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


def check_includes(root, edges):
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
                if used is not None and used != user:
                    edges.setdefault(user, set()).add(used)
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


def find_cycles(edges):
    """Each cycle of the folder graph once, as its folders in order, the first one repeated."""
    cycles, seen = [], set()

    def walk(node, path):
        for nxt in sorted(edges.get(node, ())):
            if nxt in path:
                cycle = path[path.index(nxt):]
                key = frozenset(cycle)
                if key not in seen:
                    seen.add(key)
                    cycles.append(cycle + [nxt])
            elif len(path) < len(FOLDERS) + 1:
                walk(nxt, path + [nxt])

    for start in sorted(edges):
        walk(start, [start])
    return cycles


def main(argv):
    root = pathlib.Path(argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent).resolve()
    edges = {}
    faults = check_includes(root, edges) + check_targets(root)
    faults += ["cycle: " + " -> ".join(cycle) for cycle in find_cycles(edges)]
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} use(s) against the module order (see {pathlib.Path(__file__).name})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
