#!/usr/bin/env bash
# Fifty autoplayed matches in one process (campaign, endless and try-free, levels and heroes drawn
# from the seed, each capped at 60 s of game time): each leaves nothing behind, no position stops
# being a number, memory does not grow, and the run says so in one line per match and a summary.
set -uo pipefail
bin="$1"; src="$2"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# AddressSanitizer keeps freed memory in a quarantine (256 MB by default); a small one keeps the
# memory figures close to the game's own (the soak allows for whatever size is set).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
"$bin" --soak 50 --seed 1 --max-seconds 60 --data-dir "$tmp/data" --content-dir "$src/content" \
  > "$tmp/out" 2> "$tmp/err"
code=$?
python3 - "$tmp/out" "$code" <<'PY' || { grep -E "error|soak" "$tmp/err" | tail -20; exit 1; }
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
matches, summary = lines[:-1], lines[-1]
assert [m["soak"] for m in matches] == list(range(1, 51)), [m["soak"] for m in matches]
for m in matches:
    assert "findings" not in m, m
    assert m["result"] in ("win", "lose", "capped"), m
    assert m["mode"] in ("normal", "endless", "tryfree") and -1 <= m["hero"] <= 7, m
    assert m["steps"] > 0 and m["bodies"] == summary["bodies"] and m["objects"] == summary["objects"], m
# The draw covers every mode.
assert {m["mode"] for m in matches} == {"normal", "endless", "tryfree"}, {m["mode"] for m in matches}
assert summary["soak"] == "summary" and summary["matches"] == 50, summary
assert summary["findings"] == 0 and summary["unbuilt"] == 0, summary
assert summary["win"] + summary["lose"] + summary["capped"] == 50, summary
assert summary["rss_end_mb"] > 0 and "rss_tolerance_mb" in summary, summary
assert int(sys.argv[2]) == 0, "exit code " + sys.argv[2]
print("soak ok:", json.dumps(summary))
PY

# A finding fails the run: with no map pieces no match can be built.
mkdir -p "$tmp/nomaps" && cp -r "$src/content/." "$tmp/nomaps/" && rm "$tmp/nomaps"/maps/*.json
"$bin" --soak 2 --seed 1 --data-dir "$tmp/data2" --content-dir "$tmp/nomaps" > "$tmp/out2" 2> "$tmp/err2"
code=$?
[ "$code" -eq 1 ] || { echo "a soak of unbuildable matches exited $code, not 1"; exit 1; }
python3 - "$tmp/out2" <<'PY' || exit 1
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
assert [m["result"] for m in lines[:-1]] == ["unbuilt", "unbuilt"], lines
assert "there are no map pieces" in lines[0]["findings"][0], lines[0]
assert lines[-1]["findings"] == 2 and lines[-1]["unbuilt"] == 2, lines[-1]
PY
echo "soak of unbuildable matches refused ok"
