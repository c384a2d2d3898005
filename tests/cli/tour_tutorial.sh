#!/usr/bin/env bash
# The real game in a window under Xvfb: the tutorial tour (every lesson by keys and taps from the
# first start's offer, its reward, the world menu's hero offer, the sale offer over the fifth
# result), buttons found by name in the ui trace, from a fresh save (skips without Xvfb or xdotool).
set -uo pipefail
bin="$1"; src="$2"
out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
exec env ASAN_OPTIONS=detect_leaks=0 python3 "$src/tools/tour.py" "$bin" tutorial --size 1280x720 --out "$out"
