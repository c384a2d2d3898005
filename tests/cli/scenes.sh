#!/usr/bin/env bash
# Every scene the game loads by name exists and runs headless for a moment.
set -euo pipefail
bin="$1"; src="$2"
data=$(mktemp -d); trap 'rm -rf "$data"' EXIT
for scene in Home SelectLv SelectPlayer menu tutorial gameplay sandbox; do
  if ! out=$("$bin" --headless --scene "$scene" --seconds 0.5 --data-dir "$data" --content-dir "$src/content" 2>&1); then
    echo "scene '$scene' failed:"; echo "$out" | tail -5; exit 1
  fi
  if grep -q "no scene named" <<<"$out"; then echo "scene '$scene' is missing"; exit 1; fi
done
echo "scenes ok"
