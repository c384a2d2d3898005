#!/usr/bin/env bash
# Runs clang-tidy (the repository's .clang-tidy) over the game's sources, in parallel, and prints each
# finding once (a header's finding comes from every file that includes it) with a count per check.
#   tools/tidy_check.sh [-p BUILD_DIR] [-j JOBS] [FILES...]
# BUILD_DIR holds compile_commands.json (default build-test; any CMake build of the game writes one).
# FILES default to every .cpp under src/ outside src/platform/. Exit 0 with no finding, 1 with some,
# 2 when clang-tidy or the compile commands are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"; jobs=$(nproc 2>/dev/null || echo 2)
while getopts "p:j:h" opt; do
  case $opt in
    p) build=$(realpath "$OPTARG") ;;
    j) jobs=$OPTARG ;;
    *) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
tidy=$(command -v clang-tidy || true)
if [ -z "$tidy" ]; then echo "clang-tidy is not installed (Debian package clang-tidy)" >&2; exit 2; fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "$build/compile_commands.json is missing: configure a build first (cmake -S . -B build-test)" >&2
  exit 2
fi
cd "$root"
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(find src -name '*.cpp' -not -path 'src/platform/*' | sort)
fi
out=$(mktemp -d); trap 'rm -rf "$out"' EXIT
printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -I{} sh -c \
  '"$1" -p "$2" --quiet "$3" > "$4/$(echo "$3" | tr / _).txt" 2>/dev/null || true' _ "$tidy" "$build" {} "$out"
# Keep the warning lines (with the check name) and drop repeats; print them relative to the root.
cat "$out"/*.txt 2>/dev/null | grep -E '^[^ ].*: warning: .*\[[a-z0-9.,-]+\]$' | sed "s|^$root/||" | sort -u \
  > "$out/findings" || true
cat "$out/findings"
count=$(wc -l < "$out/findings")
if [ "$count" -gt 0 ]; then
  echo "--- $count findings in ${#files[@]} files, by check:"
  sed -E 's/.*\[([^]]+)\]$/\1/' "$out/findings" | sort | uniq -c | sort -rn
  exit 1
fi
echo "no findings in ${#files[@]} files"
