#!/usr/bin/env bash
# Checks C++ files against the repository's .clang-format and prints each file that differs.
#   tools/format_check.sh [--fix] [FILES...]
# FILES default to every .h/.cpp under src/, tests/ and bench/. --fix rewrites the files instead.
# Exit 0 when every file is formatted (or was fixed), 1 when some differ, 2 when a named file is
# missing, 77 (ctest's skip) when clang-format is not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fix=0
if [ "${1:-}" = "--fix" ]; then fix=1; shift; fi
case "${1:-}" in -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;; esac
# The tree is formatted with clang-format 14 (Debian 12); another major version may lay code out
# differently, so the pinned one is preferred when both are installed.
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then echo "clang-format is not installed (Debian package clang-format)" >&2; exit 77; fi
case "$("$format" --version)" in
  *"version 14."*) ;;
  *) echo "warning: $("$format" --version) is not clang-format 14: its output may differ" >&2 ;;
esac
cd "$root"
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(find src tests bench -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
fi
differ=0 missing=0
for f in "${files[@]}"; do
  if [ ! -f "$f" ]; then echo "$f: no such file" >&2; missing=1; continue; fi
  if [ $fix -eq 1 ]; then
    "$format" -i --style=file "$f"
  elif ! "$format" --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "$f"
    differ=1
  fi
done
if [ $differ -eq 1 ] && [ $fix -eq 0 ]; then
  echo "These files differ from .clang-format ($("$format" --version | sed 's/.*version //')); fix with tools/format_check.sh --fix FILE..." >&2
fi
[ $missing -eq 1 ] && exit 2
exit $differ
