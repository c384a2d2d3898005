#!/usr/bin/env bash
# Runs clang-tidy (the repository's .clang-tidy) over the game's sources, in parallel, and prints each
# finding once (a header's finding comes from every file that includes it) with a count per check.
#   tools/tidy_check.sh [-p BUILD_DIR] [-j JOBS] [-b | -u] [FILES...]
# BUILD_DIR holds compile_commands.json (default build-test; any CMake build of the game writes one).
# FILES default to every .cpp under src/ outside src/platform/.
# -b compares the findings with tools/tidy_baseline.txt, the findings the code had when the check
#    came in: it fails on a finding that is not listed, and on a listed one that is gone, so the list
#    only shrinks (ctest `tidy` runs this). -u rewrites the list from what the code has now.
# Exit 0 with no finding (with -b: nothing new and nothing stale), 1 otherwise, 2 when the compile
# commands are missing, 77 (ctest's skip) when clang-tidy is not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"; jobs=$(nproc 2>/dev/null || echo 2); mode=plain
baseline="$root/tools/tidy_baseline.txt"
while getopts "p:j:buh" opt; do
  case $opt in
    p) build=$(realpath "$OPTARG") ;;
    j) jobs=$OPTARG ;;
    b) mode=compare ;;
    u) mode=update ;;
    *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then echo "clang-tidy is not installed (Debian package clang-tidy)" >&2; exit 77; fi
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
count=$(wc -l < "$out/findings")
# The list is kept without line and column, so that an edit above a finding does not move it.
sed -E 's/^([^:]+):[0-9]+:[0-9]+: warning: /\1: /' "$out/findings" | LC_ALL=C sort > "$out/keyed"
case $mode in
  update)
    { echo "# clang-tidy findings the game's code still has (tools/tidy_check.sh -u rewrites this list)."
      cat "$out/keyed"; } > "$baseline"
    echo "$count findings written to ${baseline#"$root"/}"
    exit 0 ;;
  compare)
    grep -v '^#' "$baseline" | LC_ALL=C sort > "$out/listed" || true
    LC_ALL=C comm -13 "$out/listed" "$out/keyed" > "$out/new"
    LC_ALL=C comm -23 "$out/listed" "$out/keyed" > "$out/stale"
    if [ -s "$out/new" ]; then
      echo "New clang-tidy findings (fix them; the full lines follow):"
      grep -F -f <(sed -E 's/^[^:]+: //' "$out/new") "$out/findings" || cat "$out/new"
    fi
    if [ -s "$out/stale" ]; then
      echo "Fixed, but still listed in ${baseline#"$root"/} (run tools/tidy_check.sh -u to shorten it):"
      cat "$out/stale"
    fi
    [ -s "$out/new" ] || [ -s "$out/stale" ] && exit 1
    echo "$count findings in ${#files[@]} files, all of them listed; nothing new"
    exit 0 ;;
esac
cat "$out/findings"
if [ "$count" -gt 0 ]; then
  echo "--- $count findings in ${#files[@]} files, by check:"
  sed -E 's/.*\[([^]]+)\]$/\1/' "$out/findings" | sort | uniq -c | sort -rn
  exit 1
fi
echo "no findings in ${#files[@]} files"
