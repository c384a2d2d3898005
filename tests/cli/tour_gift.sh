#!/usr/bin/env bash
# The real game in a window under Xvfb: Home's gift, whose countdown runs on while the game is
# closed; the game is started again 25 minutes later (libfaketime) and the gift claimed by taps
# (skips without Xvfb, xdotool or libfaketime).
set -uo pipefail
bin="$1"; src="$2"
out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
exec env ASAN_OPTIONS=detect_leaks=0 python3 "$src/tools/tour.py" "$bin" gift --size 1024x768 --out "$out"
