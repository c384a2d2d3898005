#!/usr/bin/env python3
"""The names of every screen, window and pressable element, read from the game's "ui" trace lines.

Runs the game headless over each screen and over the preview scenes that open one window each
("Home-settings", "gameplay-pause", the shop and ad previews), collects what each top layer
listed, and prints the table as Markdown (docs/UI.md is this output):

    tools/ui_names.py build/ragbrawl > docs/UI.md
    tools/ui_names.py build/ragbrawl --check    # exits 1 if an element has no name of its own

Each run gets a fresh --data-dir, so what is listed is what a new player sees.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SCREENS = ["Home", "SelectLv", "SelectPlayer", "menu", "gameplay", "tutorial"]

# (screen, scene to load, extra arguments, extra environment, seconds)
RUNS = [(s, s, [], {}, 3) for s in SCREENS] + [
    ("Home", "Home-settings", [], {}, 2),
    ("Home", "Home-gift", [], {}, 2),
    ("menu", "menu-worlds", [], {}, 2),
    ("menu", "menu-levels", [], {}, 2),
    ("menu", "menu-options", [], {}, 2),
    ("menu", "menu-daily", [], {}, 2),
    ("menu", "menu-spin", [], {}, 2),
    ("menu", "menu-missions", [], {}, 2),
    ("menu", "menu-popup", [], {}, 2),
    ("gameplay", "gameplay-playing", [], {}, 5),
    ("gameplay", "gameplay-pause", [], {}, 4),
    ("gameplay", "gameplay-result", [], {}, 4),
    ("gameplay", "gameplay-result", ["--mode", "endless"], {}, 4),
    ("gameplay", "gameplay-result", ["--mode", "tryfree"], {}, 4),
    ("gameplay", "gameplay-lost", [], {}, 4),
    ("gameplay", "gameplay-rating", [], {}, 4),
    ("gameplay", "gameplay-continue", ["--mode", "endless"], {}, 8),
    ("gameplay", "gameplay-herohelp", [], {}, 2),
    ("gameplay", "gameplay", ["@nolevels"], {}, 2),  # the match that cannot be built
    ("tutorial", "tutorial-playing", [], {}, 12),
    ("tutorial", "tutorial-done", [], {}, 2),
    ("", "AdsPreview", [], {}, 2),
    # Long enough for the banner to show each of its house ads in turn.
    ("SelectLv", "SelectLv", [], {}, 14),
] + [("", "ShopPreview", [], {"RB_SHOP_PREVIEW": p}, 2) for p in ("boosters", "heroes", "upgrade", "offer", "coins", "items")]

NAME = re.compile(r"[a-z0-9]+(\.[a-z0-9]+)*")

INTRO = """# Interface names

Every screen and window of the game, with the stable names of the elements a player can press.
The names are what the `ui` trace lines report (`--trace`): the top layer is the topmost open
window, or the screen itself when no window is open, and only its elements are listed. Checks and
end-to-end tours find buttons by these names, never by position.

Names are lowercase and dotted: a window's elements start with the window's name
(`settings.close`), the screens' own elements are short (`campaign`, `letsgo`, `pause`). Lists are
numbered from 1: `level.1` .. `level.N` (a later chapter of the chapter select: `level.2.1`),
`world.1` .. , `missions.claim.1` .. , `shop.hero.1` .. `shop.hero.8` (hero ids 0 to 7).

Back (Escape, the phone's back key) acts on the top window: its close button, or its own action;
a window without one must be answered with its buttons. With no window open, back goes back one
screen: nothing on Home; Home from the chapter select, the fighter select and the world menu;
pause in a running match (back on the pause card resumes); the world menu from the tutorial.

This file is generated: `tools/ui_names.py build/ragbrawl > docs/UI.md`.
"""


def run(binary, content, scene, args, env, seconds):
    with tempfile.TemporaryDirectory(prefix="ui-names-") as data:
        if "@nolevels" in args:
            # A copy of the content without levels; the run lasts until its picture, as such a
            # match ends a headless run at once otherwise.
            source = content or os.path.join(os.path.dirname(os.path.abspath(binary)), "..", "content")
            content = os.path.join(data, "content")
            shutil.copytree(source, content)
            with open(os.path.join(content, "MapData.json"), "w") as f:
                f.write("[]")
            args = [x for x in args if x != "@nolevels"] + ["--screenshot", os.path.join(data, "shot.png"),
                                                              "--at", str(seconds - 1)]
        cmd = [binary, "--headless", "--trace", "--scene", scene, "--seconds", str(seconds), "--seed", "1",
               "--data-dir", os.path.join(data, "save"), *args]
        if content:
            cmd += ["--content-dir", content]
        full_env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                        ASAN_OPTIONS="detect_leaks=0", **env)
        try:
            out = subprocess.run(cmd, env=full_env, capture_output=True, text=True, timeout=120).stdout
        except subprocess.TimeoutExpired:
            print(f"ui_names: '{scene}' {args} did not finish in 120 s", file=sys.stderr)
            return []
    lines = []
    for line in out.splitlines():
        if line.startswith("{"):
            try:
                e = json.loads(line)
            except ValueError:
                continue
            if e.get("event") == "ui":
                lines.append(e)
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--content", help="the game's content folder (default: the binary's)")
    ap.add_argument("--check", action="store_true", help="only check that every element has a name of its own")
    a = ap.parse_args()

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        jobs = [pool.submit(run, a.binary, a.content, scene, args, env, secs) for _, scene, args, env, secs in RUNS]
        results = [j.result() for j in jobs]

    # top layer -> its elements in first-seen order, and the screens it was seen on
    elements, seen_on, order = {}, {}, []
    banner = []
    problems = []
    for (screen, scene, args, env, _), lines in zip(RUNS, results):
        if not lines:
            problems.append(f"'{scene}' {args} reported no interface")
        for e in lines:
            top = e["top"]
            if top == scene:  # the screen itself, under a preview's name
                top = screen or scene
            if top not in elements:
                elements[top], seen_on[top] = [], set()
                order.append(top)
            if screen:
                seen_on[top].add(screen)
            for b in e["buttons"]:
                name = b["name"]
                if "#" in name or not NAME.fullmatch(name):
                    problems.append(f"'{name}' on '{top}' ({scene}) is not a name of its own")
                if name.startswith("banner."):  # over every screen: listed once, on its own
                    if name not in banner:
                        banner.append(name)
                    continue
                if name not in elements[top]:
                    elements[top].append(name)

    if a.check:
        for p in problems:
            print(p)
        return 1 if problems else 0

    out = [INTRO]
    shared = [t for t in order if t not in SCREENS and len(seen_on[t]) != 1]
    for screen in SCREENS:
        out.append(f"## Screen `{screen}`\n")
        if screen in elements:
            out.append("With no window open: " + ", ".join(f"`{n}`" for n in elements[screen]) + "\n")
        for top in order:
            if top not in SCREENS and top not in shared and seen_on[top] == {screen}:
                out.append(f"### Window `{top}`\n")
                out.append(", ".join(f"`{n}`" for n in elements[top]) + "\n")
    if banner:
        out.append("## The banner\n")
        out.append("At the top of every screen with no window open, while no ad network fills it, the banner shows "
                   "the game's own screens in turn; its tap area is named after the one showing and opens it: "
                   + ", ".join(f"`{n}`" for n in banner) + "\n")
    out.append("## Windows over any screen\n")
    out.append("The shop windows, the hero offer and the ads open over whichever screen asked for them.\n")
    for top in shared:
        out.append(f"### Window `{top}`\n")
        if seen_on[top]:
            out.append("Seen over: " + ", ".join(f"`{s}`" for s in sorted(seen_on[top])) + ".\n")
        out.append(", ".join(f"`{n}`" for n in elements[top]) + "\n")
    print("\n".join(out).rstrip() + "\n")
    for p in problems:
        print(f"ui_names: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
