#!/usr/bin/env bash
# Pictures of every level of a world, as the match shows it before the start button.
# The arena slides in from the right for 1.8 s when a match is built, so the default moment is 2 s.
# Usage: tools/level_gallery.sh [WORLD] [OUT_DIR] [AT_SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
world="${1:-0}"; out="${2:-$here/build/gallery}"; at="${3:-2}"
bin="$here/build/ragbrawl"
mkdir -p "$out"
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
levels=$(python3 -c "import json,sys; d=json.load(open('$here/content/MapData.json')); print(len(d[$world]))")
for ((l = 0; l < levels; l++)); do
  "$bin" --headless --mode normal --world "$world" --level "$l" --seed 1 --data-dir "$data" \
    --content-dir "$here/content" --screenshot "$out/lv$l.png" --at "$at" --seconds "$at" 2>/dev/null
  echo "$out/lv$l.png"
done
