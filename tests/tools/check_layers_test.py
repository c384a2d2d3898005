#!/usr/bin/env python3
"""The layer check run over small made-up trees: what it lets through, what it reports, and how."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_layers.py")

# Headers every fixture has, so that includes resolve.
BASE_FILES = [
    "src/platform/core/Object.h",
    "src/progress/GameData.h",
    "src/sound/Music.h",
    "src/fx/Shake.h",
    "src/fighter/Stickman.h",
    "src/weapons/Weapon.h",
    "src/weapons/Bullet.h",
    "src/weapons/Rifle.h",
    "src/levels/Trap.h",
    "src/match/Rules.h",
    "src/shop/Shop.h",
    "src/menus/Menu.h",
    "src/tutorial/Tour.h",
]


def run(files, allowlist=None, *args):
    with tempfile.TemporaryDirectory() as root:
        for rel in BASE_FILES:
            write(root, rel, "#pragma once\n")
        for rel, text in files.items():
            write(root, rel, text)
        if allowlist is not None:
            write(root, "tools/layer_allowlist.txt", allowlist)
        p = subprocess.run([sys.executable, SCRIPT, "--root", root, *args],
                           capture_output=True, text=True, timeout=60)
        return p.returncode, p.stdout + p.stderr


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class IncludeRules(unittest.TestCase):
    def test_allowed_includes_pass(self):
        allowed = [
            ("src/weapons/Rifle.cpp", "fighter/Stickman.h"),     # weapons may use fighters
            ("src/fighter/Stickman.cpp", "weapons/Weapon.h"),    # the two headers a fighter may use
            ("src/fighter/Hand.cpp", "weapons/Bullet.h"),
            ("src/sound/Music.cpp", "fx/Shake.h"),               # L1 peers other than progress
            ("src/fx/Shake.cpp", "progress/GameData.h"),
            ("src/menus/Menu.cpp", "shop/Shop.h"),               # L7 leftwards
            ("src/tutorial/Tour.cpp", "menus/Menu.h"),
            ("src/match/Rules.cpp", "levels/Trap.h"),            # downward
            ("src/game/Boot.cpp", "tutorial/Tour.h"),
            ("src/main.cpp", "game/Boot.h"),
            ("src/levels/Trap.cpp", "Trap.h"),                   # beside the file
        ]
        for src, inc in allowed:
            with self.subTest(src=src, inc=inc):
                files = {src: f'#include <vector>\n#include "{inc}"\n', "src/game/Boot.h": ""}
                rc, out = run(files)
                self.assertEqual((rc, out), (0, ""))

    def test_wrong_way_includes_fail(self):
        wrong = [
            ("src/fighter/Stickman.cpp", "match/Rules.h", "fighter includes match/Rules.h (L2 -> L6)"),
            ("src/fighter/Stickman.cpp", "weapons/Rifle.h", "fighter includes weapons/Rifle.h (L2 -> L2)"),
            ("src/progress/GameData.cpp", "sound/Music.h", "progress includes sound/Music.h (L1 -> L1)"),
            ("src/platform/core/Object.cpp", "progress/GameData.h", "platform includes progress/GameData.h (L0 -> L1)"),
            ("src/shop/Shop.cpp", "menus/Menu.h", "shop includes menus/Menu.h (L7 -> L7)"),
            ("src/levels/Trap.cpp", "../match/Rules.h", "levels includes match/Rules.h (L3 -> L6)"),
        ]
        for src, inc, message in wrong:
            with self.subTest(src=src, inc=inc):
                rc, out = run({src: f'// first\n#include "{inc}"\n'})
                self.assertEqual(rc, 1)
                self.assertEqual(out, f"{src}:2: {message}\n")

    def test_unlisted_folders_are_named(self):
        rc, out = run({"src/arenas/Ring.cpp": '#include "platform/core/Object.h"\n'})
        self.assertEqual(rc, 1)
        self.assertIn("src/arenas/Ring.cpp: folder 'arenas' has no layer", out)
        rc, out = run({"src/arenas/Ring.h": "", "src/match/Rules.cpp": '#include "arenas/Ring.h"\n'})
        self.assertEqual(rc, 1)
        self.assertIn("src/match/Rules.cpp:1: includes arenas/Ring.h from folder 'arenas', which has no layer", out)


class AllowList(unittest.TestCase):
    def test_listed_lines_pass_wherever_they_sit(self):
        allow = "# today\nsrc/fighter/Stickman.cpp:match/Rules.h\n"
        for text in ['#include "match/Rules.h"\n', '\n\n#include "match/Rules.h"\n#include "match/Rules.h"\n']:
            with self.subTest(text=text):
                self.assertEqual(run({"src/fighter/Stickman.cpp": text}, allow), (0, ""))

    def test_an_entry_covers_only_its_file_and_header(self):
        allow = "src/fighter/Stickman.cpp:match/Rules.h\n"
        files = {
            "src/fighter/Stickman.cpp": '#include "match/Rules.h"\n#include "levels/Trap.h"\n',
            "src/fighter/Hand.cpp": '#include "match/Rules.h"\n',
        }
        rc, out = run(files, allow)
        self.assertEqual(rc, 1)
        self.assertEqual(out.splitlines(), [
            "src/fighter/Hand.cpp:1: fighter includes match/Rules.h (L2 -> L6)",
            "src/fighter/Stickman.cpp:2: fighter includes levels/Trap.h (L2 -> L3)",
        ])

    def test_stale_and_malformed_entries_fail(self):
        allow = ("src/fighter/Stickman.cpp:match/Rules.h\n"
                 "src/fighter/Gone.cpp:match/Rules.h\n"
                 "src/weapons/Rifle.cpp:fighter/Stickman.h\n"   # allowed anyway: nothing to excuse
                 "fighter/Stickman.cpp:12\n")
        rc, out = run({"src/fighter/Stickman.cpp": '#include "match/Rules.h"\n',
                       "src/weapons/Rifle.cpp": '#include "fighter/Stickman.h"\n'}, allow)
        self.assertEqual(rc, 1)
        lines = out.splitlines()
        self.assertEqual(len(lines), 3, out)
        self.assertIn("tools/layer_allowlist.txt:4: not a `src/file:folder/Header.h` pair", lines[0])
        self.assertIn("tools/layer_allowlist.txt:2: stale entry src/fighter/Gone.cpp:match/Rules.h", lines[1])
        self.assertIn("tools/layer_allowlist.txt:3: stale entry src/weapons/Rifle.cpp:fighter/Stickman.h", lines[2])


class Graph(unittest.TestCase):
    def test_counts_and_cycles(self):
        files = {
            "src/fighter/Stickman.cpp": '#include "match/Rules.h"\n#include "platform/core/Object.h"\n',
            "src/match/Rules.cpp": '#include "fighter/Stickman.h"\n#include "fighter/Stickman.h"\n',
        }
        rc, out = run(files, None, "--graph")
        self.assertEqual(rc, 0)
        self.assertIn("fighter (L2) -> platform 1, match 1\n", out)
        self.assertIn("match (L6) -> fighter 2\n", out)
        self.assertIn("cycle: fighter <-> match\n", out)
        self.assertIn("1 pairs of folders include each other: fighter<->match", out)

    def test_a_downward_graph_has_no_cycle(self):
        rc, out = run({"src/match/Rules.cpp": '#include "fighter/Stickman.h"\n'}, None, "--graph")
        self.assertEqual(rc, 0)
        self.assertTrue(out.endswith("no cycle\n"), out)

    def test_the_combat_peers_are_marked(self):
        files = {"src/fighter/Stickman.cpp": '#include "weapons/Weapon.h"\n',
                 "src/weapons/Rifle.cpp": '#include "fighter/Stickman.h"\n'}
        rc, out = run(files, None, "--graph")
        self.assertIn("cycle: fighter <-> weapons (inside layer L2: allowed peers)", out)


if __name__ == "__main__":
    unittest.main()
