#!/usr/bin/env bash
# Bad values are refused with one short message and exit code 2; --help documents every option;
# a screenshot that cannot be written fails the run whenever it is due.
set -uo pipefail
bin="$1"; src="$2"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
fail=0
help=$("$bin" --help) || { echo "--help failed"; exit 1; }
for opt in --headless --scene --seconds --seed --trace --start --screenshot --at --data-dir --content-dir \
           --mode --world --level --hero --autoplay --autoplay-difficulty --max-seconds --check-content \
           --frame-dt --soak; do
  grep -q -- "$opt" <<<"$help" || { echo "--help does not document $opt"; fail=1; }
done

# The campaign's last world and level, read from the content.
read -r last_world last_level < <(python3 -c "
import json, sys
d = json.load(open(sys.argv[1]))
print(len(d) - 1, len(d[-1]) - 1)" "$src/content/MapData.json")
mkdir -p "$tmp/nolevels" && cp -r "$src/content/." "$tmp/nolevels/" && echo '[]' > "$tmp/nolevels/MapData.json"
long=$(printf '9%.0s' $(seq 300))

# expect CODE PATTERN -- ARGS...: the run exits CODE and what it prints matches PATTERN (an extended
# regular expression; empty: anything). Every run keeps its saves in a fresh folder unless the case
# names --data-dir itself, and reads the repository's content unless it names --content-dir.
n=0
expect() {
  local code="$1" pattern="$2"; shift 3
  n=$((n + 1))
  local extra=()
  [[ " $* " == *" --data-dir "* ]] || extra+=(--data-dir "$tmp/data$n")
  [[ " $* " == *" --content-dir "* ]] || extra+=(--content-dir "$src/content")
  local out got
  out=$(timeout 120 "$bin" --headless "${extra[@]}" "$@" 2>&1 >/dev/null); got=$?
  if [ "$got" -ne "$code" ]; then echo "[$*] exited $got, not $code: $out"; fail=1; return; fi
  if [ "$code" -eq 2 ]; then
    [ -n "$out" ] || { echo "[$*] printed no message"; fail=1; }
    # A refusal is a line or two, never the whole of a long value.
    if [ "${#out}" -gt 220 ] || grep -qE '[0-9]{30}' <<<"$out"; then echo "[$*] message too long: $out"; fail=1; fi
  fi
  if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
    echo "[$*] message does not say /$pattern/: $out"; fail=1
  fi
}

#      code pattern                                    arguments
expect 2 "--seconds: '-1' is not 0 or more"        -- --seconds -1
expect 2 "--seconds: 'inf' is not a finite"        -- --seconds inf
expect 2 "--frame-dt: 'nan' is not a finite"       -- --frame-dt nan
expect 2 "--frame-dt: 'inf' is not a finite"       -- --frame-dt inf
expect 2 "--frame-dt: '1e300' is not from 0.001 to 0.1" -- --frame-dt 1e300
expect 2 "--frame-dt: '9{24}\.\.\.' \(300 characters\) is not from 0.001 to 0.1" -- --frame-dt "$long"
expect 2 "--frame-dt: '0' is not from 0.001"       -- --frame-dt 0
expect 2 "--frame-dt: 'fast' is not a number"      -- --frame-dt fast
expect 2 "--max-seconds: 'nan' is not a finite"    -- --max-seconds nan
expect 2 "--max-seconds: '-inf' is not a finite"   -- --max-seconds -inf
expect 2 "--max-seconds: '0' is not above 0"       -- --max-seconds 0
expect 2 "--at: 'NaN' is not a finite"             -- --at NaN --screenshot "$tmp/x.png"
expect 2 "--width: '9{24}\.\.\.' \(300 characters\) is not from 64 to 8192" -- --width "$long"
expect 2 "--width: '1e300' is not a whole number"  -- --width 1e300
expect 2 "--height: '63' is not from 64 to 8192"   -- --height 63
expect 2 "--seed: '-1' is not a whole number"      -- --seed -1
expect 2 "--seed: '18446744073709551616' is not"   -- --seed 18446744073709551616
expect 2 "--seed: 'nope'"                          -- --seed nope
expect 2 "--data-dir: must not be empty"           -- --data-dir ""
expect 2 "--content-dir: must not be empty"        -- --content-dir ""
expect 2 "--screenshot: must not be empty"         -- --screenshot ""
expect 2 "--mode"                                  -- --mode sideways
expect 2 "no-such-option"                          -- --no-such-option
expect 2 "--world: 'x' is not a whole number"      -- --world x
expect 2 "--world: '-1' is not from 0"             -- --world -1
expect 2 "--hero: '8' is not from -1 to 7"         -- --hero 8
expect 2 "--autoplay-difficulty: '4'"              -- --autoplay-difficulty 4
expect 2 "--world 99: not a world of the content .* \(it has (only world 0|worlds 0 to $last_world)\)" -- --world 99
expect 2 "--world $((last_world + 1)): not a world" -- --world $((last_world + 1))
expect 2 "--level 99: not a level of world 0 \(it has levels 0 to [0-9]+\)" -- --level 99
expect 2 "--level $((last_level + 1)): not a level of world $last_world" -- --world "$last_world" --level $((last_level + 1))
expect 2 "--world 0: not a world .* \(it has no worlds\)" -- --content-dir "$tmp/nolevels" --world 0
expect 2 "--soak: '0' is not from 1"               -- --soak 0
expect 2 "--safe-area: '1,2,3': four numbers"     -- --safe-area 1,2,3
expect 2 "--safe-area: .*'x' is not a whole number" -- --safe-area 1,2,3,x
expect 2 "--safe-area: .*'-4' is not a whole"       -- --safe-area 0,0,0,-4
expect 2 "--safe-area: '9{24}\.\.\.'"                -- --safe-area "$long"
# Values at the edges are taken.
expect 0 ""                                        -- --seconds 0.1 --world "$last_world" --level "$last_level"
expect 0 ""                                        -- --seconds 0.1 --seed 18446744073709551615 --frame-dt 0.1
expect 0 ""                                        -- --seconds 0.1 --seed 010 --hero -1
expect 0 ""                                        -- --seconds 0.1 --safe-area 88,0,88,24
# A screenshot that cannot be written fails the run, early in the run or at its end.
expect 1 "could not write the screenshot"          -- --seconds 0.5 --screenshot "$tmp/no/such/dir/a.png" --at 0.1
expect 1 "could not write the screenshot"          -- --seconds 0.5 --screenshot "$tmp/no/such/dir/b.png" --at 9

# --soak without --data-dir would write its matches into the player's saves.
out=$("$bin" --soak 3 --content-dir "$src/content" 2>&1 >/dev/null); code=$?
[ "$code" -eq 2 ] && grep -q -- "--soak needs --data-dir" <<<"$out" || { echo "--soak without --data-dir: $code $out"; fail=1; }

[ "$fail" -eq 0 ] && echo "options ok ($n cases)"
exit $fail
