#!/usr/bin/env bash
# Autoplayed matches end with a result before their cap even when a window opens during them: the
# free booster shop of a broken crate (level 8, seed 19, hero 0 stalled to its cap once) and the
# endless continue offer. Levels 0 to 9 with a few seeds, four runs at a time.
set -euo pipefail
bin="$1"; src="$2"
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
run() {  # mode level seed
  local d="$data/$1-l$2-s$3"; mkdir -p "$d"
  local cap=300
  [ "$1" = endless ] && cap=120
  "$bin" --headless --mode "$1" --world 0 --level "$2" --autoplay --seed "$3" --hero 0 \
    --autoplay-difficulty 3 --max-seconds "$cap" --trace --data-dir "$d" --content-dir "$src/content" \
    > "$d/out" 2> "$d/err" || { echo "$1 level $2 seed $3: exit $?"; return 1; }
  local line
  line=$(grep '"result"' "$d/out" | tail -1)
  python3 - "$line" "$1 level $2 seed $3" <<'PY' || return 1
import json, sys
r = json.loads(sys.argv[1])
assert r["result"] in ("win", "lose"), (sys.argv[2], r)
print(sys.argv[2], r["result"], r["seconds"], "s")
PY
}
export -f run
export bin src data
cases=()
for level in 0 1 2 3 4 5 6 7 8 9; do
  for seed in 2 5 19; do cases+=("normal $level $seed"); done
done
cases+=("endless 0 1")
printf '%s\n' "${cases[@]}" | xargs -P 4 -L 1 bash -c 'run $0 $1 $2'
# The crate's shop of the run that once stalled was opened and closed by the autoplay.
grep -q '"event":"freeBoosterShop"' "$data/normal-l8-s19/out"
grep -q '"event":"autoplay_answer".*"window":"shop"' "$data/normal-l8-s19/out"
grep -q '"event":"autoplay_answer".*"window":"continue"' "$data/endless-l0-s1/out"
echo "autoplay windows ok"
