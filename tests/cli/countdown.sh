#!/usr/bin/env bash
# The headless match prints its states, beats and release as JSON lines at the right game times.
set -euo pipefail
bin="$1"; src="$2"
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
"$bin" --headless --scene gameplay --trace --seconds 6 --seed 1 --start \
  --data-dir "$data" --content-dir "$src/content" > "$data/out.jsonl"
python3 - "$data/out.jsonl" <<'PY'
import json, sys
events = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
states = [e["state"] for e in events if e["event"] == "state"]
assert states[:2] == ["PREGAME", "PLAYING"], states
beats = [(e["label"], e["t"]) for e in events if e["event"] == "beat"]
want = [("3", 0.0), ("2", 0.75), ("1", 1.5), ("FIGHT!", 2.25), ("FIGHT!", 3.0)]
assert len(beats) == 5, beats
for (label, t), (wl, wt) in zip(beats, want):
    assert label == wl and abs(t - wt) <= 0.02 + 1e-6, (beats, want)
release = [e["t"] for e in events if e["event"] == "release"]
assert len(release) == 1 and abs(release[0] - 3.0) <= 0.02 + 1e-6, release
assert all("t" in e and "event" in e for e in events)
print("countdown ok:", beats, release)
PY
