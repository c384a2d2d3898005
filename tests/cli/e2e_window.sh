#!/usr/bin/env bash
# The real game in a window under Xvfb, driven by real input events (skips without Xvfb).
set -uo pipefail
bin="$1"; src="$2"
out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
exec env ASAN_OPTIONS=detect_leaks=0 "$src/tools/e2e_window.sh" "$bin" "$out"
