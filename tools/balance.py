#!/usr/bin/env python3
"""Balance report: plays every level of a world with --autoplay over N seeds and prints, per
level, the win rate and the median fight length (match clock seconds) of all matches and of the
won ones, plus timeouts and the fighters the match log reported stuck.

    tools/balance.py [--bin build/ragbrawl] [--world 0] [--seeds 20] [--jobs 8] [--difficulty 2]
                     [--check]

--check exits 1 when a match timed out, a fighter stood stuck for 10 s or left the numbers, all
results of the world are the same, or a repeated seed gave another result line.
"""
import argparse
import concurrent.futures as cf
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def level_count(world):
    with open(os.path.join(ROOT, "content", "MapData.json")) as f:
        data = json.load(f)
    return len(data[world]) if 0 <= world < len(data) else 0


def play(binary, world, level, seed, difficulty, max_seconds):
    data = tempfile.mkdtemp(prefix="ragbrawl-balance-")
    try:
        cmd = [binary, "--headless", "--mode", "normal", "--world", str(world), "--level", str(level),
               "--autoplay", "--autoplay-difficulty", str(difficulty), "--seed", str(seed),
               "--max-seconds", str(max_seconds), "--data-dir", data,
               "--content-dir", os.path.join(ROOT, "content")]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=max_seconds * 4 + 120)
        lines = [l for l in p.stdout.splitlines() if l.startswith("{") and '"result"' in l]
        result = json.loads(lines[-1]) if lines else {"result": "crash", "seconds": 0}
        result["line"] = lines[-1] if lines else ""
        result["exit"] = p.returncode
        result["stuck"] = p.stderr.count("stuck near")
        result["nan"] = p.stderr.count("left the numbers")
        return level, seed, result
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "ragbrawl"))
    ap.add_argument("--world", type=int, default=0)
    ap.add_argument("--levels", default="", help="comma-separated levels (default: all)")
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1))
    ap.add_argument("--difficulty", type=int, default=2)
    ap.add_argument("--max-seconds", type=int, default=300)
    ap.add_argument("--check", action="store_true")
    a = ap.parse_args()
    if not os.path.exists(a.bin):
        print(f"no game binary at {a.bin} (build it, or pass --bin)", file=sys.stderr)
        return 2
    levels = [int(x) for x in a.levels.split(",") if x] or list(range(level_count(a.world)))
    jobs = [(l, s) for l in levels for s in range(1, a.seeds + 1)]
    if a.check:  # the first seed of every level once more, for the replay check
        jobs += [(l, -1) for l in levels]
    results, replays = {}, {}
    with cf.ThreadPoolExecutor(max_workers=a.jobs) as ex:
        futs = [ex.submit(play, a.bin, a.world, l, s if s > 0 else 1, a.difficulty, a.max_seconds) for l, s in jobs]
        for (l, s), f in zip(jobs, futs):
            level, seed, r = f.result()
            (replays if s < 0 else results)[(level, seed)] = r

    problems = []
    print(f"world {a.world}, {a.seeds} seeds per level, autoplay difficulty {a.difficulty}")
    print(f"{'level':>5} {'win%':>6} {'wins':>5} {'loses':>6} {'tmout':>6} {'median s':>9} {'win s':>6} {'stuck':>6}")
    for l in levels:
        rs = [results[(l, s)] for s in range(1, a.seeds + 1)]
        wins = sum(r["result"] == "win" for r in rs)
        loses = sum(r["result"] == "lose" for r in rs)
        touts = sum(r["result"] not in ("win", "lose") for r in rs)
        med = statistics.median(r.get("seconds", 0) for r in rs)
        # How long a won fight takes; lost ones end whenever the player falls.
        won = [r.get("seconds", 0) for r in rs if r["result"] == "win"]
        win_med = f"{statistics.median(won):>6.1f}" if won else f"{'-':>6}"
        stuck = sum(r["stuck"] for r in rs)
        print(f"{l:>5} {100.0 * wins / len(rs):>5.0f}% {wins:>5} {loses:>6} {touts:>6} {med:>9.1f} {win_med} {stuck:>6}")
        for s, r in zip(range(1, a.seeds + 1), rs):
            if r["result"] not in ("win", "lose") or r["exit"] != 0:
                problems.append(f"level {l} seed {s}: {r['result']} (exit {r['exit']})")
            if r["stuck"] or r["nan"]:
                problems.append(f"level {l} seed {s}: {r['stuck']} stuck, {r['nan']} out of the numbers")
        if a.check and replays[(l, 1)]["line"] != results[(l, 1)]["line"]:
            problems.append(f"level {l} seed 1 replayed differently:\n  {results[(l, 1)]['line']}\n  "
                            f"{replays[(l, 1)]['line']}")
    if len({r["line"].replace(f'"seed":{s}', "") for (l, s), r in results.items()}) <= 1:
        problems.append("every match gave the same result line")
    for p in problems:
        print("problem:", p)
    return 1 if a.check and problems else 0


if __name__ == "__main__":
    sys.exit(main())
