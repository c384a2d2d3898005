#!/usr/bin/env bash
# Fails if any given executable was linked with SDL: a needed SDL, SDL_ttf, SDL_mixer or fontconfig
# library, or an SDL_/TTF_/Mix_/Fc symbol, defined or wanted.
#   tools/check_no_sdl.sh EXECUTABLE...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 EXECUTABLE..." >&2; exit 2; }
status=0
for exe in "$@"; do
  if [ ! -f "$exe" ]; then
    echo "$exe: no such file" >&2
    status=1
    continue
  fi
  libs=$(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -Ei '^lib(SDL2|fontconfig)' || true)
  syms=$(nm -D "$exe" 2>/dev/null; nm "$exe" 2>/dev/null) || true
  syms=$(printf '%s\n' "$syms" | awk '{print $NF}' | grep -E '^(SDL_|TTF_|Mix_|Fc[A-Z])' | sort -u | head -5 || true)
  if [ -n "$libs" ] || [ -n "$syms" ]; then
    echo "$exe links SDL:" $libs $syms
    status=1
  else
    echo "$exe: no SDL"
  fi
done
exit $status
