#!/usr/bin/env bash
# The real game in a window under Xvfb: the windows tour (Home's settings and shop, the rating
# request over a result, the chapter select), buttons found by name in the ui trace and pressed
# with xdotool, from a fresh save (skips without Xvfb or xdotool).
set -uo pipefail
bin="$1"; src="$2"
out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
exec env ASAN_OPTIONS=detect_leaks=0 python3 "$src/tools/tour.py" "$bin" windows --size 1280x720 --out "$out"
