#!/usr/bin/env python3
"""Checks that every #include "..." in src/ points down the layers (or sideways where allowed).

Layers, lowest first (a folder may include its own files, lower layers, and the peers named here):
  L0 platform                  the engine; never includes game code
  L1 progress services sound fx  peers may include each other, but progress includes none of them
  L2 fighter weapons           weapons may include fighter; fighter may include only
                               weapons/Weapon.h and weapons/Bullet.h
  L3 levels
  L4 ai
  L5 widgets
  L6 match
  L7 shop < menus < tutorial   a folder may include the ones to its left
  L8 game                      the composition root (src/main.cpp belongs here too)

Today's wrong-way lines are listed in tools/layer_allowlist.txt as `src/file:included/Header.h`.
The list only shrinks: an entry that no longer occurs is a fault too. tests/ and bench/ may include
anything and are not scanned.

A missing allow-list counts as an empty one.

Exit status: 0 clean, 1 faults, 2 bad usage or an unreadable allow-list.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

LAYERS = [
    ["platform"],
    ["progress", "services", "sound", "fx"],
    ["fighter", "weapons"],
    ["levels"],
    ["ai"],
    ["widgets"],
    ["match"],
    ["shop", "menus", "tutorial"],
    ["game"],
]
FOLDER_LAYER = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}

# (from folder, to folder) -> None when every file of `to` is allowed, else the allowed headers.
PEERS = {
    ("services", "progress"): None,
    ("services", "sound"): None,
    ("services", "fx"): None,
    ("sound", "progress"): None,
    ("sound", "services"): None,
    ("sound", "fx"): None,
    ("fx", "progress"): None,
    ("fx", "services"): None,
    ("fx", "sound"): None,
    ("weapons", "fighter"): None,
    ("fighter", "weapons"): {"weapons/Weapon.h", "weapons/Bullet.h"},
    ("menus", "shop"): None,
    ("tutorial", "shop"): None,
    ("tutorial", "menus"): None,
}

# Files directly in src/ and the layer folder they count as.
TOP_FILES = {"main.cpp": "game"}

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_EXTS = (".h", ".hpp", ".cpp", ".cc", ".inl")


def folder_of(rel):
    """The layer folder of a path relative to src/, or None for an unlisted file at the top."""
    parts = rel.split("/")
    if len(parts) == 1:
        return TOP_FILES.get(parts[0])
    return parts[0]


def allowed(src_folder, target_rel):
    dst_folder = folder_of(target_rel)
    if src_folder == dst_folder:
        return True
    if FOLDER_LAYER[dst_folder] < FOLDER_LAYER[src_folder]:
        return True
    key = (src_folder, dst_folder)
    if key not in PEERS:
        return False
    headers = PEERS[key]
    return headers is None or target_rel in headers


def scan(root):
    """Yields (file relative to root, line number, included path relative to src/, as written)."""
    src = os.path.join(root, "src")
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(SOURCE_EXTS):
                continue
            path = os.path.join(dirpath, name)
            rel_file = os.path.relpath(path, root).replace(os.sep, "/")
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    lines = f.readlines()
            except OSError as e:
                print(f"{rel_file}: cannot read: {e.strerror}", file=sys.stderr)
                continue
            for number, line in enumerate(lines, 1):
                m = INCLUDE_RE.match(line)
                if not m:
                    continue
                written = m.group(1)
                # Resolve the way the compiler does: beside the file first, then from src/.
                beside = os.path.normpath(os.path.join(dirpath, written))
                from_src = os.path.normpath(os.path.join(src, written))
                if os.path.isfile(beside):
                    target = beside
                elif os.path.isfile(from_src):
                    target = from_src
                else:
                    target = from_src if "/" in written else None
                if target is None:
                    continue  # a header from elsewhere (a library), not ours
                target_rel = os.path.relpath(target, src).replace(os.sep, "/")
                if target_rel.startswith("../"):
                    continue
                yield rel_file, number, target_rel, written


def read_allowlist(path):
    """Returns {(file, include)} and a list of malformed lines."""
    entries, bad = {}, []
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
    except FileNotFoundError:
        return entries, bad
    for number, raw in enumerate(lines, 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        file, sep, include = line.partition(":")
        if not sep or not file.startswith("src/") or not include or " " in line:
            bad.append((number, raw.rstrip("\n")))
            continue
        entries.setdefault((file, include), number)
    return entries, bad


def check(root, allowlist_path):
    faults, unknown, used = [], [], set()
    allow, bad = read_allowlist(allowlist_path)
    allow_rel = os.path.relpath(allowlist_path, root).replace(os.sep, "/")
    for number, raw in bad:
        faults.append(f"{allow_rel}:{number}: not a `src/file:folder/Header.h` pair: {raw}")
    for rel_file, number, target_rel, written in scan(root):
        src_folder = folder_of(rel_file[len("src/"):])
        dst_folder = folder_of(target_rel)
        if src_folder not in FOLDER_LAYER:
            unknown.append(f"{rel_file}: folder '{src_folder or rel_file}' has no layer: "
                           "add it to LAYERS in tools/check_layers.py (and to GAME_SOURCES in CMakeLists.txt)")
            continue
        if dst_folder not in FOLDER_LAYER:
            unknown.append(f"{rel_file}:{number}: includes {written} from folder '{dst_folder or target_rel}', "
                           "which has no layer: add it to LAYERS in tools/check_layers.py")
            continue
        if allowed(src_folder, target_rel):
            continue
        if (rel_file, target_rel) in allow:
            used.add((rel_file, target_rel))
            continue
        faults.append(f"{rel_file}:{number}: {src_folder} includes {target_rel} "
                      f"(L{FOLDER_LAYER[src_folder]} -> L{FOLDER_LAYER[dst_folder]})")
    for entry, number in sorted(allow.items(), key=lambda e: e[1]):
        if entry not in used:
            faults.append(f"{allow_rel}:{number}: stale entry {entry[0]}:{entry[1]} "
                          "(that include is gone or now allowed): remove the line")
    return sorted(set(unknown)) + faults


def graph(root):
    edges = defaultdict(lambda: defaultdict(int))
    for rel_file, _, target_rel, _ in scan(root):
        a, b = folder_of(rel_file[len("src/"):]), folder_of(target_rel)
        if a and b and a != b:
            edges[a][b] += 1
    known = [f for level in LAYERS for f in level]
    order = {f: i for i, f in enumerate(known)}
    nodes = sorted(set(edges) | {b for a in edges for b in edges[a]},
                   key=lambda f: (order.get(f, len(order)), f))
    for a in nodes:
        layer = f"L{FOLDER_LAYER[a]}" if a in FOLDER_LAYER else "L?"
        targets = sorted(edges[a].items(), key=lambda e: (order.get(e[0], len(order)), e[0]))
        listed = ", ".join(f"{b} {n}" for b, n in targets) or "-"
        print(f"{a} ({layer}) -> {listed}")
    cycles = strongly_connected(nodes, edges)
    if not cycles:
        print("no cycle")
        return
    for group in cycles:
        layers = {FOLDER_LAYER.get(f) for f in group}
        note = f" (inside layer L{layers.pop()}: allowed peers)" if len(layers) == 1 and None not in layers else ""
        print("cycle: " + " <-> ".join(group) + note)
    pairs = sorted((a, b) for a in edges for b in edges[a] if a < b and a in edges.get(b, {}))
    print(f"{len(pairs)} pairs of folders include each other: " + ", ".join(f"{a}<->{b}" for a, b in pairs))


def strongly_connected(nodes, edges):
    """Tarjan's algorithm; returns the groups of two or more folders that reach each other."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group, key=nodes.index))

    for v in nodes:
        if v not in index:
            visit(v)
    return groups


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        epilog=__doc__.split("\n\n", 1)[1],
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.dirname(here), help="the repository (default: the one holding this script)")
    parser.add_argument("--allowlist", help="the allow-list (default: ROOT/tools/layer_allowlist.txt)")
    parser.add_argument("--graph", action="store_true", help="print the folder dependency graph and its cycles")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if not os.path.isdir(os.path.join(root, "src")):
        print(f"{root}: no src/ folder here", file=sys.stderr)
        return 2
    if args.graph:
        graph(root)
        return 0
    allowlist = args.allowlist or os.path.join(root, "tools", "layer_allowlist.txt")
    try:
        faults = check(root, allowlist)
    except OSError as e:
        print(f"{allowlist}: cannot read: {e.strerror}", file=sys.stderr)
        return 2
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
