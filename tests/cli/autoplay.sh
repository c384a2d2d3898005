#!/usr/bin/env bash
# Autoplayed campaign matches end in a win or a loss with one result line; the same seed gives the
# same line; no fighter stands stuck or leaves the numbers (the pit of level 4 and the long last
# level included). A few seeds here; tools/balance.py runs the full sweep.
set -euo pipefail
bin="$1"; src="$2"
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
run() {  # level seed name
  local d="$data/$3"; mkdir -p "$d"
  "$bin" --headless --mode normal --world 0 --level "$1" --autoplay --seed "$2" --max-seconds 300 \
    --data-dir "$d" --content-dir "$src/content" > "$d/out" 2> "$d/err"
  if grep -E "stuck near|left the numbers" "$d/err"; then echo "level $1 seed $2: fault in the log"; exit 1; fi
  grep '"result"' "$d/out" | tail -1
}
for case in "0 1" "1 1" "2 1" "3 1" "4 1" "9 1"; do
  set -- $case
  line=$(run "$1" "$2" "l$1s$2")
  echo "$line"
  python3 - "$line" "$1" "$2" <<'PY'
import json, sys
r = json.loads(sys.argv[1])
assert set(r) == {"result", "world", "level", "seed", "seconds", "kills", "stars", "coins", "steps"}, r
assert r["result"] in ("win", "lose"), r
assert (r["world"], r["level"], r["seed"]) == (0, int(sys.argv[2]), int(sys.argv[3])), r
assert 0 <= r["stars"] <= 3 and r["kills"] >= 0 and r["coins"] >= 0 and r["steps"] > 0, r
assert r["result"] == "win" or r["stars"] == 0, r
PY
done
a=$(run 1 1 again)
b=$(grep '"result"' "$data/l1s1/out" | tail -1)
[ "$a" = "$b" ] || { echo "seed 1 of level 1 replayed differently:"; echo "$a"; echo "$b"; exit 1; }
echo "autoplay ok"
