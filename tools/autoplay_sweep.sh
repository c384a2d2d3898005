#!/usr/bin/env bash
# Plays every campaign level and the endless run with bots for a range of seeds, each from a fresh
# save, and prints one sorted line per match: its result line and a digest of its trace (less the
# `ui` lines, whose frame can slip by one on a loaded machine). Two
# builds that behave the same print the same file, so a refactor is checked with
#   diff <(tools/autoplay_sweep.sh old/ragbrawl) <(tools/autoplay_sweep.sh new/ragbrawl)
#   tools/autoplay_sweep.sh BINARY [SEEDS] [CONTENT_DIR]   (SEEDS defaults to 20)
set -euo pipefail
bin=$(realpath "$1"); seeds="${2:-20}"
content="${3:-$(cd "$(dirname "$0")/.." && pwd)/content}"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
levels=$(python3 - "$content/MapData.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
worlds = doc["worlds"] if isinstance(doc, dict) and "worlds" in doc else doc
for w, world in enumerate(worlds):
    levels = world.get("levels", world) if isinstance(world, dict) else world
    for l in range(len(levels)):
        print(w, l)
PY
)
{
  while read -r w l; do
    for s in $(seq 1 "$seeds"); do echo "normal $w $l $s"; done
  done <<< "$levels"
  for s in $(seq 1 "$seeds"); do echo "endless 0 0 $s"; done
} | xargs -P "$(nproc)" -L 1 bash -c '
  mode=$0 w=$1 l=$2 s=$3; d="'"$work"'/$mode-$w-$l-$s"; mkdir -p "$d"
  args=(--headless --mode "$mode" --autoplay --trace --seed "$s" --max-seconds 300 --data-dir "$d"
        --content-dir "'"$content"'")
  [ "$mode" = normal ] && args+=(--world "$w" --level "$l")
  "'"$bin"'" "${args[@]}" > "$d/trace" 2>/dev/null || true
  line=$(grep "^{\"coins\"" "$d/trace" | tail -1 || true)
  digest=$(grep -v -e "^{\"coins\"" -e "\"event\":\"ui\"" "$d/trace" | md5sum | cut -c1-12)
  echo "$mode $w $l $s ${line:-no result} trace:$digest"' | sort -k1,1 -k2,2n -k3,3n -k4,4n
