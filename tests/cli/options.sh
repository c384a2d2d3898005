#!/usr/bin/env bash
# Bad values give a clear message and exit code 2; --help documents every option.
set -uo pipefail
bin="$1"
fail=0
help=$("$bin" --help) || { echo "--help failed"; exit 1; }
for opt in --headless --scene --seconds --seed --trace --start --screenshot --at --data-dir --content-dir \
           --mode --world --level --hero --autoplay --autoplay-difficulty --max-seconds --check-content; do
  grep -q -- "$opt" <<<"$help" || { echo "--help does not document $opt"; fail=1; }
done
for args in "--seconds -1" "--mode sideways" "--seed nope" "--no-such-option" "--world x" "--hero 8"; do
  # shellcheck disable=SC2086
  out=$("$bin" --headless $args 2>&1); code=$?
  if [ "$code" -ne 2 ]; then echo "'$args' exited $code, not 2"; fail=1; fi
  [ -n "$out" ] || { echo "'$args' printed no message"; fail=1; }
done
exit $fail
