#!/usr/bin/env python3
"""End-to-end tours of the real game in a window under Xvfb, driven by xdotool.

Buttons are found by name in the game's "ui" trace lines (never by fixed pixels) and pressed with
real pointer events. Each tour starts from a fresh --data-dir and checks the scenes and windows it
reached and that the coin balance moved as the screens said.

    tools/tour.py BINARY campaign|meta|endless|windows|tutorial|gift|monkey [--size 1280x720] [--out DIR] [--seconds N]

Exits 0 when the tour passed, 1 when it failed, and 0 with a note when Xvfb or xdotool is missing.
"""
import argparse
import json
import os
import random
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time


class TourFailed(Exception):
    pass


def start_xvfb(w, h, display=0):
    """An X server of its own. Without a fixed number, Xvfb picks a free display and reports it on a
    pipe once it accepts clients, so tours running side by side never share or race for one."""
    if display:
        proc = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.05)
        return proc, display
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    text = b""
    deadline = time.monotonic() + 20
    while not text.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 64)
            if not chunk:
                break
            text += chunk
    os.close(read_end)
    if not text.strip().isdigit():
        proc.kill()
        raise TourFailed("Xvfb did not start")
    return proc, int(text.strip())


class Game:
    """The game in its own X server, its trace read as it comes."""

    def __init__(self, binary, content, out, size, display, extra=(), keep_data=False, env=None):
        self.out = out
        self.data = os.path.join(out, "data")
        if not keep_data:
            shutil.rmtree(self.data, ignore_errors=True)
            os.makedirs(self.data)
        # On a loaded machine the game now and then finds no X server behind a display that Xvfb
        # has just reported ("x11 not available") and exits at once; a fresh server and a second
        # start is what a person would try, and a tour is about the game, not about Xvfb.
        for attempt in range(3):
            self._launch(binary, content, size, display, extra, env)
            if self.window or self.proc.poll() is None or attempt == 2:
                break
            print(f"  the game exited before its window appeared (exit {self.proc.returncode}); starting again",
                  flush=True)
            self.reader.join(5)
            self.xvfb.terminate()
            self.xvfb.wait()
            self.log.close()
            time.sleep(1)
        if not self.window:
            raise TourFailed("the game window never appeared")
        self.xdo("windowactivate", "--sync", self.window)

    def _launch(self, binary, content, size, display, extra, env):
        w, h = size
        self.xvfb, number = start_xvfb(w, h, display)
        self.display = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", **(env or {}))
        cmd = [binary, "--trace", "--width", str(w), "--height", str(h), "--data-dir", self.data,
               "--content-dir", content, "--seed", "5", *extra]
        self.log = open(os.path.join(self.out, "game.log"), "a")
        self.proc = subprocess.Popen(cmd, env=self.env, stdout=subprocess.PIPE, stderr=self.log, text=True)
        self.events = []
        self.cond = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.window = None
        for _ in range(200):
            r = subprocess.run(["xdotool", "search", "--name", "Ragbrawl"], env=self.env,
                               capture_output=True, text=True)
            if r.stdout.strip():
                self.window = r.stdout.split()[0]
                break
            if self.proc.poll() is not None:
                break
            time.sleep(0.1)

    def _read(self):
        trace = open(os.path.join(self.out, "trace.jsonl"), "a")
        for line in self.proc.stdout:
            trace.write(line)
            trace.flush()
            if not line.startswith("{"):
                continue
            try:
                event = json.loads(line)
            except ValueError:
                continue
            with self.cond:
                self.events.append(event)
                self.cond.notify_all()
        with self.cond:
            self.cond.notify_all()

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, capture_output=True)

    def alive(self):
        return self.proc.poll() is None

    def wait(self, what, test, timeout, since=0):
        """The first event from index `since` on that passes `test`, waiting up to `timeout` s."""
        deadline = time.time() + timeout
        with self.cond:
            i = since
            while True:
                while i < len(self.events):
                    if test(self.events[i]):
                        return i, self.events[i]
                    i += 1
                left = deadline - time.time()
                if left <= 0 or not self.alive():
                    raise TourFailed(f"waited {timeout} s for {what}; last ui: {self.top()}"
                                     + ("" if self.alive() else f" (the game exited {self.proc.returncode})"))
                self.cond.wait(min(left, 0.5))

    def mark(self):
        with self.cond:
            return len(self.events)

    def last_ui(self):
        with self.cond:
            for e in reversed(self.events):
                if e["event"] == "ui":
                    return e
        return None

    def top(self):
        u = self.last_ui()
        return u["top"] if u else None

    def wait_scene(self, name, timeout=30, since=0):
        found = self.wait(f"scene {name}", lambda e: e["event"] == "scene" and e["name"] == name, timeout, since)
        # A scene change asked for while the fade-in runs is ignored, as a player's would be.
        time.sleep(0.7)
        return found

    def wait_top(self, top, timeout=30, since=0):
        """The latest ui line whose top layer is `top` (a name or a set of names)."""
        tops = {top} if isinstance(top, str) else set(top)
        i, e = self.wait(f"top layer {sorted(tops)}", lambda e: e["event"] == "ui" and e["top"] in tops,
                         timeout, since)
        return e

    def last_ui_index(self):
        with self.cond:
            for i in range(len(self.events) - 1, -1, -1):
                if self.events[i]["event"] == "ui":
                    return i
        return 0

    def is_top(self, top, timeout=20):
        """Waits until the top layer, as last reported, is `top`."""
        return self.wait_top(top, timeout, self.last_ui_index())

    def button(self, name, timeout=20):
        """The named element of the top layer once it is on screen, enabled and reachable."""
        deadline = time.time() + timeout
        while True:
            u = self.last_ui()
            if u:
                for b in u["buttons"]:
                    if b["name"] == name and b["enabled"] and b["reachable"]:
                        return b
            if time.time() > deadline or not self.alive():
                names = [b["name"] for b in u["buttons"]] if u else []
                raise TourFailed(f"no pressable '{name}' on '{self.top()}' (has {names})")
            time.sleep(0.1)

    def tap(self, name, timeout=20):
        b = self.button(name, timeout)
        x, y = b["x"] + b["w"] // 2, b["y"] + b["h"] // 2
        # What the tap causes comes after this mark.
        m = self.mark()
        self.xdo("mousemove", "--window", self.window, str(x), str(y))
        time.sleep(0.05)
        self.xdo("click", "--window", self.window, "1")
        print(f"  tap {name} at ({x}, {y}) on {self.top()}", flush=True)
        return m

    def key(self, name):
        m = self.mark()
        self.xdo("key", "--window", self.window, name)
        print(f"  key {name} on {self.top()}", flush=True)
        return m

    def screenshot(self, name):
        if shutil.which("import"):
            subprocess.run(["import", "-window", "root", os.path.join(self.out, name + ".png")], env=self.env,
                           capture_output=True)

    def coins(self):
        """The coin balance as the game last wrote it (0 before any change on a fresh save)."""
        with self.cond:
            for e in reversed(self.events):
                if e["event"] == "coins":
                    return e["balance"]
        return 0

    def events_since(self, i, name):
        with self.cond:
            return [e for e in self.events[i:] if e["event"] == name]

    def quit(self):
        """Asks the game to quit as the system does when the player closes it (it saves on its way
        out). Without a window manager there is no close button to press."""
        self.proc.terminate()
        try:
            self.proc.wait(20)
        except subprocess.TimeoutExpired:
            raise TourFailed("the game did not quit when its window was closed")
        expect(self.proc.returncode == 0, f"the game quit cleanly ({self.proc.returncode})")

    def close(self):
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.log.close()


def expect(ok, message):
    if not ok:
        raise TourFailed(message)
    print(f"  ok: {message}", flush=True)


def wait_result(g, what, timeout, since):
    """The next match result from `since` on. A supply crate that holds a booster opens the booster
    shop over the match, which waits until it is closed; a player closes it, and so does the tour."""
    deadline = time.time() + timeout
    while True:
        left = deadline - time.time()
        try:
            return g.wait(what, lambda e: e["event"] == "result_panel", max(0.1, min(5, left)), since)
        except TourFailed:
            if left <= 5 or not g.alive():
                raise TourFailed(f"waited {timeout} s for {what}; last ui: {g.top()}")
            if g.top() == "shop":
                g.tap("shop.close", timeout=10)


def dismiss_interstitial(g, since, timeout=15):
    """Leaving a match asks for an interstitial: closes it when one shows. True when one did."""
    try:
        i, e = g.wait("the interstitial's answer", lambda e: e["event"] == "interstitial", timeout, since)
    except TourFailed:
        return False
    if not e.get("shown"):
        return False
    g.wait_top("interstitial", 20, i)
    g.tap("interstitial.close", timeout=15)
    return True


def start_match(g, since):
    """Presses the match's start button once the match is there. An endless run also starts by
    itself after a moment, which a slow machine may reach first."""
    i, _ = g.wait_scene("gameplay", 30, since)
    deadline = time.time() + 30
    while True:
        if any(e.get("state") == "PLAYING" for e in g.events_since(i, "state")):
            print("  the match started by itself", flush=True)
            return
        u = g.last_ui()
        if u and any(b["name"] == "start" and b["enabled"] and b["reachable"] for b in u["buttons"]):
            g.tap("start", timeout=5)
            return
        if time.time() > deadline or not g.alive():
            raise TourFailed(f"the match never started; last ui: {g.top()}")
        time.sleep(0.1)


def tour_campaign(g):
    """Home -> campaign -> fighter select -> match -> win -> result -> next level -> pause -> world menu."""
    at_home(g)
    m = g.tap("campaign")
    g.wait_scene("SelectPlayer", since=m)
    g.wait_top("SelectPlayer", since=m)
    before = g.coins()
    m = g.tap("letsgo")
    start_match(g, m)
    # The fighter plays itself; a lost match is played again so the tour reaches a win.
    for attempt in range(4):
        i, result = wait_result(g, "the match result", 180, m)
        g.wait_top("result", 30, i)
        if result.get("win"):
            break
        m = g.tap("result.restart")
        dismiss_interstitial(g, m)
        start_match(g, m)
    expect(result.get("win"), "the campaign match was won")
    paid = g.coins() - before
    expect(paid > 0, f"the win paid coins ({paid})")
    g.screenshot("result")
    m = g.tap("result.next")
    dismiss_interstitial(g, m)
    i, _ = g.wait_scene("gameplay", 30, m)
    lv = g.wait("the next level", lambda e: e["event"] == "spawn", 30, i)
    g.tap("start", timeout=30)
    time.sleep(4)
    m = g.tap("pause")
    g.wait_top("pause", since=m)
    g.screenshot("pause")
    m = g.tap("pause.worlds")
    g.wait_scene("menu", 30, m)
    g.wait_top({"menu", "daily", "offer"}, since=m)
    g.screenshot("menu")


def at_home(g):
    """Waits for Home at a start, and skips the tutorial offer a new player gets there."""
    g.wait_scene("Home")
    g.wait_top({"Home", "tutorial.offer"})
    dismiss_tutorial_offer(g)


def first_frame(g):
    """The window's first frame: on a loaded machine the software renderer and the sound synthesis
    beside it can hold it back well past the usual second."""
    g.wait("the first frame", lambda e: e["event"] == "ui", 90)


def dismiss_tutorial_offer(g):
    """A first start offers the tutorial; the tours that are not about it skip it. On a loaded
    machine a tap can land while the window is still settling and go unanswered; a player would tap
    again, and so does the tour (three times at most)."""
    first_frame(g)
    time.sleep(1.5)
    for _ in range(3):
        if g.top() != "tutorial.offer":
            break
        g.tap("tutorial.offer.skip")
        try:
            g.is_top("Home", timeout=8)
            return
        except TourFailed:
            print("  the skip went unanswered; tapping again", flush=True)
    g.is_top("Home")


def clear_menu(g):
    """Closes what the world menu opens by itself at a visit: the daily reward, the hero offer, and
    the overlay that points a new player at the tutorial."""
    time.sleep(1.0)
    for _ in range(6):
        u = g.last_ui()
        names = {b["name"] for b in u["buttons"]} if u else set()
        if g.top() == "daily":
            close_top(g, "daily", "daily.close")
        elif g.top() == "offer":
            close_top(g, "offer", "offer.close")
        elif "tutorial.menu.later" in names:
            m = g.tap("tutorial.menu.later")
            g.wait("the tutorial overlay to go", lambda e: e["event"] == "ui" and not any(
                b["name"] == "tutorial.menu.later" for b in e["buttons"]), 20, m)
        else:
            break
        time.sleep(0.5)
    g.is_top("menu")


def visit(g, button, window, close, picture=None):
    """Opens a window by its button, takes its picture and closes it again."""
    m = g.tap(button)
    g.wait_top(window, since=m)
    g.screenshot(picture or window)
    close_top(g, window, close)


def close_top(g, expected_top, button):
    """Taps the window's button until the window goes, as a player taps again when a window that
    was still opening took no notice (three tries)."""
    for attempt in range(3):
        m = g.tap(button)
        try:
            return g.wait(f"'{expected_top}' to close",
                          lambda e: e["event"] == "ui" and e["top"] != expected_top, 7, m)
        except TourFailed:
            if attempt == 2 or g.top() != expected_top:
                raise


def tour_meta(g):
    """Home -> world menu -> lucky spin (free) -> daily reward -> daily missions -> heroes -> tutorial -> Home."""
    at_home(g)
    m = g.tap("worlds")
    g.wait_scene("menu", since=m)
    g.wait_top({"menu", "daily", "offer"}, since=m)
    clear_menu(g)
    g.screenshot("menu")

    # The daily reward: collect pays the day's amount.
    m = g.tap("menu.daily")
    g.wait_top("daily", since=m)
    g.screenshot("daily")
    before = g.coins()
    m = g.tap("daily.collect")
    i, paid = g.wait("the daily reward", lambda e: e["event"] == "dailyReward", 20, m)
    time.sleep(0.3)
    expect(g.coins() - before == paid["coins"], f"the daily reward paid {paid['coins']} coins")
    g.wait("the daily reward to close", lambda e: e["event"] == "ui" and e["top"] != "daily", 20, i)

    # Daily missions, then the heroes page.
    visit(g, "menu.missions", "missions", "missions.close")
    m = g.tap("menu.heroes")
    g.wait_top("shop.heroes", since=m)
    g.screenshot("heroes")
    # The shop's other page, the boosters.
    m = g.tap("shop.tab.boosters")
    g.wait_top("shop", since=m)
    g.button("shop.booster.heal")
    g.screenshot("boosters")
    close_top(g, "shop", "shop.close")

    # The tutorial, then back out of it to the menu and Home.
    m = g.tap("menu.tutorial")
    g.wait_scene("tutorial", 30, m)
    g.wait_top({"tutorial", "tutorial.card"}, 30, m)
    time.sleep(2)
    g.screenshot("tutorial")
    m = g.key("Escape")
    for _ in range(4):
        # Back pauses or closes what is open, then leaves the tutorial.
        try:
            g.wait_scene("menu", 6, m)
            break
        except TourFailed:
            u = g.last_ui()
            names = [b["name"] for b in u["buttons"]] if u else []
            leave = next((n for n in ("pause.worlds", "pause.menu", "pause.home", "tutorial.skip", "tutorial.back")
                          if n in names), None)
            m = g.tap(leave) if leave else g.key("Escape")
    else:
        g.wait_scene("menu", 10, m)
    g.wait_top({"menu", "daily", "offer"}, 20, m)
    clear_menu(g)

    # The lucky spin: its free spin pays what the wheel shows.
    m = g.tap("menu.spin")
    g.wait_top("spin", since=m)
    # The first free spin comes 300 s of game time after launch (more in real time on a slow machine).
    g.button("spin.free", timeout=1000)
    before = g.coins()
    m = g.tap("spin.free")
    i, prize = g.wait("the spin's prize", lambda e: e["event"] == "spinReward", 30, m)
    time.sleep(0.5)
    expect(g.coins() - before == prize.get("coins", 0),
           f"the spin paid what it showed ({prize.get('prize')}: {g.coins() - before} coins)")
    g.screenshot("spin")
    close_top(g, "spin", "spin.close")

    m = g.tap("menu.home")
    g.wait_scene("Home", 30, m)
    g.wait_top("Home", 20, m)


def hold_until(g, key, what, test, timeout, since, tap_key=None, pulse=None):
    """Holds `key` down (or presses it every `pulse` seconds) until an event passes `test`; with
    `tap_key`, presses that key a few times a second meanwhile. The event and its index."""
    deadline = time.time() + timeout
    if not pulse:
        g.xdo("keydown", "--window", g.window, key)
    try:
        while True:
            if pulse:
                g.xdo("keydown", "--window", g.window, key)
                time.sleep(0.25)
                g.xdo("keyup", "--window", g.window, key)
            if tap_key:
                g.xdo("key", "--window", g.window, tap_key)
            try:
                return g.wait(what, test, pulse or 0.3, since)
            except TourFailed:
                if time.time() > deadline or not g.alive():
                    raise TourFailed(f"held {key} for {timeout} s and saw no {what}; last ui: {g.top()}")
    finally:
        if not pulse:
            g.xdo("keyup", "--window", g.window, key)


def fight_until(g, what, test, timeout, since, enemy_x):
    """Holds the attack pad (it strikes toward the nearest enemy) and walks at the enemy: where its
    brain last reported itself against the fighter it went for, else at `enemy_x`."""
    pad = g.button("attack", timeout=20)
    g.xdo("mousemove", "--window", g.window, str(pad["x"] + pad["w"] // 2), str(pad["y"] + pad["h"] // 2))
    g.xdo("mousedown", "--window", g.window, "1")
    held = None
    deadline = time.time() + timeout
    try:
        while True:
            with g.cond:
                brain = next((e for e in reversed(g.events[since:]) if e["event"] == "ai"), None)
            if brain:
                toward = "Right" if brain["x"] > brain["gx"] else "Left"
            else:
                toward = "Right" if enemy_x > -14 else "Left"
            if toward != held:
                if held:
                    g.xdo("keyup", "--window", g.window, held)
                g.xdo("keydown", "--window", g.window, toward)
                held = toward
            try:
                return g.wait(what, test, 0.3, since)
            except TourFailed:
                if time.time() > deadline or not g.alive():
                    raise TourFailed(f"fought for {timeout} s and saw no {what}; last ui: {g.top()}")
    finally:
        if held:
            g.xdo("keyup", "--window", g.window, held)
        g.xdo("mouseup", "--window", g.window, "1")


def answer_over_result(g, since):
    """Answers what comes over a result until the result alone stays on top for a few seconds: the
    sale offer, a rating request after a win, a hero's help after losses (their buttons take
    presses after two seconds)."""
    answers = {"offer": "offer.close", "rating": "rating.later", "herohelp": "herohelp.later"}
    g.wait_top({"result", *answers}, 30, since)
    quiet_until = time.time() + 4
    give_up = time.time() + 60
    while True:
        top = g.top()
        if top in answers:
            time.sleep(2.5)
            close_top(g, top, answers[top])
            quiet_until = time.time() + 3
        elif top == "result" and time.time() > quiet_until:
            return
        elif time.time() > give_up or not g.alive():
            raise TourFailed(f"the result never stayed on top; last ui: {top}")
        time.sleep(0.3)


def checkpoint(stage, number):
    return lambda e: e["event"] == "checkpoint" and e["stage"] == stage and e["checkpoint"] == number


def tour_tutorial(g):
    """Home -> the tutorial offer -> every lesson by keys and taps -> the first-time reward -> the
    matches it leads to, until the hero sale offer comes over a fifth result -> the world menu,
    where a player who has done the tutorial is offered a hero."""
    g.wait_scene("Home")
    first_frame(g)
    g.wait_top("tutorial.offer", 20)
    g.screenshot("tutorial-offer")
    m = g.tap("tutorial.offer.play")
    g.wait_scene("tutorial", 30, m)
    g.wait_top("tutorial.card", 30, m)
    m = g.tap("tutorial.start")
    g.wait("the first lesson", lambda e: e["event"] == "tutorial" and e.get("stage") == 0, 20, m)
    time.sleep(1.0)
    g.screenshot("tutorial-move")
    # Stage one: walk right, then left, jump, crouch.
    hold_until(g, "Right", "the right zone", checkpoint(0, 0), 30, m)
    hold_until(g, "Left", "the left zone", checkpoint(0, 1), 30, m)
    hold_until(g, "Up", "the jump zone", checkpoint(0, 2), 30, m, pulse=1.2)
    hold_until(g, "Down", "the crouch", checkpoint(0, 3), 30, m)
    # Stage two: a punch, then the training bot, knocked out by walking at it and striking.
    hold_until(g, "j", "the punch lesson", checkpoint(1, 0), 20, m, pulse=0.5)
    _, bot = g.wait("the training bot", lambda e: e["event"] == "spawn" and e.get("name") != "Player", 20, m)
    time.sleep(0.5)
    g.screenshot("tutorial-fight")
    fight_until(g, "the training bot knocked out", checkpoint(1, 1), 90, m, bot["x"])
    # Stage three: each booster button as it lights up.
    for number, booster in enumerate(("heal", "shield", "buff", "weapon"), start=1):
        g.button(f"booster.{booster}", timeout=30)
        g.tap(f"booster.{booster}")
        if booster != "weapon":
            g.wait(f"the {booster} lesson", checkpoint(2, number), 20, m)
    # The last lesson ends when the sparring bot is knocked out.
    fight_until(g, "the sparring bot knocked out", checkpoint(2, 4), 120, m, 0)
    i, done = g.wait("the tutorial's end", lambda e: e["event"] == "tutorialDone", 20, m)
    expect(done.get("reward", 0) > 0, f"a first tutorial pays its reward ({done.get('reward')})")
    time.sleep(0.5)
    expect(g.coins() >= done["reward"], f"the reward is in the balance ({g.coins()})")
    g.wait_top("tutorial.done", 20, i)
    g.screenshot("tutorial-done")

    # The tutorial leads into the campaign.
    m = g.tap("tutorial.continue")
    start_match(g, m)
    i, result = wait_result(g, "the first match's result", 240, m)
    g.wait_top("result", 30, i)

    # The world menu offers a hero to a player who has done the tutorial (after the day's reward).
    m = g.tap("result.worlds")
    dismiss_interstitial(g, m)
    g.wait_scene("menu", 30, m)
    u = g.wait_top({"offer", "daily"}, 20, m)
    if u["top"] == "daily":
        close_top(g, "daily", "daily.close")
    g.wait_top("offer", 20, m)
    g.screenshot("hero-offer")
    names = {b["name"] for b in g.last_ui()["buttons"]}
    expect({"offer.buy", "offer.close"} <= names, f"the menu offers a hero ({sorted(names)})")
    close_top(g, "offer", "offer.close")
    clear_menu(g)

    # Every fifth finished match brings the hero sale offer over its result.
    m = g.tap("menu.continue")
    for match in range(2, 6):
        start_match(g, m)
        i, result = wait_result(g, f"match {match}'s result", 240, m)
        if match == 5:
            break
        answer_over_result(g, i)
        m = g.tap("result.next" if result.get("win") else "result.restart")
        dismiss_interstitial(g, m)
    g.wait_top("offer", 30, i)
    g.screenshot("sale-offer")
    names = {b["name"] for b in g.last_ui()["buttons"]}
    expect("offer.close" in names, f"the sale offer shows over the fifth result ({sorted(names)})")
    answer_over_result(g, i)
    g.is_top("result")


FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def tour_gift(g, restart):
    """Home's gift: its countdown runs on while the game is closed; a player back 25 minutes later
    finds it ready, opens it and claims it. The clock is moved with libfaketime."""
    at_home(g)
    gift = next(b for b in g.last_ui()["buttons"] if b["name"] == "gift")
    expect(not gift["enabled"], "the gift waits for its countdown on a fresh save")
    time.sleep(1)
    g.quit()
    g = restart()
    # Skipped, the tutorial is offered again at the next start.
    at_home(g)
    g.button("gift", timeout=20)
    g.screenshot("home-gift-ready")
    m = g.tap("gift")
    g.wait_top("gift", 20, m)
    time.sleep(1.0)
    g.screenshot("gift")
    before = g.coins()
    m = g.tap("gift.claim")
    _, paid = g.wait("the gift paid", lambda e: e["event"] == "gift", 20, m)
    time.sleep(0.3)
    expect(paid["coins"] > 0 and g.coins() - before == paid["coins"], f"the gift paid {paid['coins']} coins")
    g.wait("the gift window to close", lambda e: e["event"] == "ui" and e["top"] != "gift", 20, m)
    g.is_top("Home")
    gift = next(b for b in g.last_ui()["buttons"] if b["name"] == "gift")
    expect(not gift["enabled"], "the next gift waits for a new countdown")


def tour_endless(g):
    """endless -> death -> continue offer seen -> declined -> result -> Home."""
    at_home(g)
    m = g.tap("endless")
    g.wait_scene("SelectPlayer", since=m)
    m = g.tap("letsgo")
    start_match(g, m)
    # The fighter stands still and is knocked out.
    g.wait("the continue offer", lambda e: e["event"] == "continue_offer", 120, m)
    g.wait_top("continue", 20, m)
    # One way on (coins when they suffice, else a video); the decline comes a moment later.
    g.button("continue.decline", timeout=20)
    names = {b["name"] for b in g.last_ui()["buttons"]}
    expect(bool({"continue.coins", "continue.video"} & names) and "continue.decline" in names,
           f"the continue offer shows its choices {sorted(names)}")
    g.screenshot("continue")
    m = g.tap("continue.decline")
    g.wait("the decline", lambda e: e["event"] == "continue_declined", 20, m)
    i, result = g.wait("the game-over result", lambda e: e["event"] == "result_panel", 30, m)
    expect(result.get("mode") == "endless", "the endless result shows")
    g.wait_top({"result", "gameover"}, 20, i)
    # The run's kills may still be paid; nothing may be taken.
    charges = [e for e in g.events_since(m, "coins") if e["change"] < 0]
    expect(not charges, f"declining the continue cost nothing ({charges})")
    g.screenshot("gameover")
    u = g.last_ui()
    home = next((n for n in ("result.home", "result.menu") if n in {b["name"] for b in u["buttons"]}), "result.home")
    m = g.tap(home)
    dismiss_interstitial(g, m)
    g.wait_scene("Home", 30, m)


def tour_windows(g):
    """Home's settings and shop; matches in a row until the rating request comes over a won result
    (and the hero offer over every fifth, once the tutorial is done: never on a fresh save); the
    campaign's way back through the chapter select to Home."""
    at_home(g)
    visit(g, "settings", "settings", "settings.close")
    visit(g, "shop", "shop.home", "shop.close", picture="shop-home")
    g.is_top("Home")
    m = g.tap("campaign")
    g.wait_scene("SelectPlayer", since=m)
    m = g.tap("letsgo")
    seen = set()
    for match in range(1, 9):
        start_match(g, m)
        i, result = wait_result(g, "the match result", 180, m)
        # Whatever comes over the result is looked at and answered.
        deadline = time.time() + 6
        while time.time() < deadline:
            top = g.top()
            if top == "rating" and "rating" not in seen:
                seen.add("rating")
                g.screenshot("rating")
                time.sleep(2.5)  # its buttons take presses after two seconds
                close_top(g, "rating", "rating.later")
            elif top == "offer" and "offer" not in seen:
                seen.add("offer")
                g.screenshot("offer")
                close_top(g, "offer", "offer.close")
            time.sleep(0.3)
        print(f"  match {match}: {'won' if result.get('win') else 'lost'}; seen {sorted(seen)}", flush=True)
        if "rating" in seen:
            break
        g.is_top("result")
        m = g.tap("result.restart")
        dismiss_interstitial(g, m)
    expect("rating" in seen, "the rating request came over a won result")
    g.is_top("result")
    m = g.tap("result.home")
    dismiss_interstitial(g, m)
    g.wait_scene("SelectLv", 30, m)
    g.wait_top("SelectLv", 20, m)
    g.screenshot("chapters")
    m = g.tap("back")
    g.wait_scene("Home", 30, m)


def tour_monkey(g, seconds, seed, restart):
    """Random taps, drags and keys for a while: the game must neither crash nor stall."""
    rnd = random.Random(seed)
    g.wait_scene("Home")
    w, h = g.size
    keys = ["Escape", "space", "Left", "Right", "Up", "j", "k", "p", "q", "Return", "1", "2", "3", "4"]
    end = time.time() + seconds
    n = 0
    last_seen = time.time()
    while time.time() < end:
        kind = rnd.random()
        u = g.last_ui()
        # Anything but Exit, which quits the game as it should.
        exits = [b for b in (u["buttons"] if u else []) if b["name"] == "options.exit"]
        buttons = [b for b in (u["buttons"] if u else []) if b["name"] != "options.exit"]
        if kind < 0.55 and buttons and rnd.random() < 0.8:
            b = rnd.choice(buttons)
            x, y = b["x"] + b["w"] // 2, b["y"] + b["h"] // 2
        else:
            x, y = rnd.randrange(w), rnd.randrange(h)
            if any(b["x"] <= x < b["x"] + b["w"] and b["y"] <= y < b["y"] + b["h"] for b in exits):
                continue
        if kind < 0.7:
            g.xdo("mousemove", "--window", g.window, str(x), str(y), "click", "1")
        elif kind < 0.85:
            x2, y2 = rnd.randrange(w), rnd.randrange(h)
            g.xdo("mousemove", "--window", g.window, str(x), str(y), "mousedown", "1",
                  "mousemove", "--window", g.window, str((x + x2) // 2), str((y + y2) // 2),
                  "mousemove", "--window", g.window, str(x2), str(y2), "mouseup", "1")
        else:
            g.xdo("key", "--window", g.window, rnd.choice(keys))
        n += 1
        time.sleep(rnd.uniform(0.05, 0.35))
        if not g.alive():
            g.reader.join(5)
            if g.proc.returncode == 0 and g.events_since(0, "quit"):
                # A tap reached Exit before its window was reported: the player quit; start again.
                print(f"  the game quit by its Exit button after {n} inputs; starting it again", flush=True)
                g = restart()
                g.wait_scene("Home")
                last_seen = time.time()
                continue
            raise TourFailed(f"the game exited {g.proc.returncode} after {n} random inputs")
        # A live game keeps writing its trace (scene loads, ui changes, fights).
        count = g.mark()
        if count != getattr(g, "_count", -1):
            g._count, last_seen = count, time.time()
        elif time.time() - last_seen > 30:
            raise TourFailed(f"the game wrote nothing for 30 s after {n} random inputs (stalled?)")
    expect(g.alive(), f"the game took {n} random inputs over {seconds} s")
    return g


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("tour", choices=["campaign", "meta", "endless", "windows", "tutorial", "gift", "monkey"])
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("--out")
    ap.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    ap.add_argument("--display", type=int, default=0)
    ap.add_argument("--seconds", type=float, default=180, help="how long the monkey tour runs")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"tour: {tool} is not installed; skipping")
            return 0
    out = a.out or tempfile.mkdtemp(prefix=f"tour-{a.tour}-")
    os.makedirs(out, exist_ok=True)
    size = tuple(int(v) for v in a.size.split("x"))
    display = a.display
    if a.tour == "gift" and not os.path.exists(FAKETIME_LIB):
        print("tour: libfaketime is not installed; skipping")
        return 0
    print(f"tour {a.tour} at {a.size}: {out}", flush=True)
    extra = ["--autopilot", "--autoplay-difficulty", "3"] if a.tour != "monkey" else []
    g = None

    def restart(env=None):
        """The same game on the same save, started again (the last one is closed)."""
        nonlocal g
        g.close()
        g = Game(a.binary, os.path.abspath(a.content), out, size, display, extra, keep_data=True, env=env)
        g.size = size
        return g

    try:
        g = Game(a.binary, os.path.abspath(a.content), out, size, display, extra)
        g.size = size
        if a.tour == "campaign":
            tour_campaign(g)
        elif a.tour == "meta":
            tour_meta(g)
        elif a.tour == "endless":
            tour_endless(g)
        elif a.tour == "windows":
            tour_windows(g)
        elif a.tour == "tutorial":
            tour_tutorial(g)
        elif a.tour == "gift":
            tour_gift(g, lambda: restart({"LD_PRELOAD": FAKETIME_LIB, "FAKETIME": "+25m", "DONT_FAKE_MONOTONIC": "1",
                                          "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "detect_leaks=0")
                                          + ":verify_asan_link_order=0"}))
        else:
            tour_monkey(g, a.seconds, a.seed, restart)
        if not g.alive():
            raise TourFailed(f"the game exited {g.proc.returncode}")
        print(f"tour {a.tour}: passed", flush=True)
        return 0
    except TourFailed as e:
        print(f"tour {a.tour}: FAILED: {e}", flush=True)
        if g:
            g.screenshot("failure")
        log = os.path.join(out, "game.log")
        if os.path.exists(log):
            print("".join(open(log).readlines()[-15:]))
        return 1
    finally:
        if g:
            g.close()


if __name__ == "__main__":
    sys.exit(main())
