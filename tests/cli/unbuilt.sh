#!/usr/bin/env bash
# A match that cannot be built (no levels, a broken fighter, no map pieces) is not played as an
# empty arena: headless it ends at once with exit code 3 and one line saying why, the autoplay
# result says so too, and the screen shows the message with the way home.
set -uo pipefail
bin="$1"; src="$2"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
fail=0

content() {  # name: a copy of the content to break
  mkdir -p "$tmp/$1" && cp -r "$src/content/." "$tmp/$1/"
  echo "$tmp/$1"
}
nolevels=$(content nolevels); echo '[]' > "$nolevels/MapData.json"
nodoc=$(content nodoc); rm "$nodoc/MapData.json"
badfighter=$(content badfighter); echo '{"name": "Stickman", "components": [' > "$badfighter/fighter.json"
nobody=$(content nobody); echo '{"name": "Stickman", "components": []}' > "$nobody/fighter.json"
nomaps=$(content nomaps); rm "$nomaps"/maps/*.json

n=0
# expect CONTENT REASON -- ARGS...: exit 3, the last line of the log says REASON, and with --autoplay
# the one result line is an "error" carrying the same reason.
expect() {
  local dir="$1" reason="$2"; shift 3
  n=$((n + 1))
  local d="$tmp/run$n"; mkdir -p "$d"
  timeout 120 "$bin" --headless --data-dir "$d/data" --content-dir "$dir" --seed 1 --max-seconds 30 "$@" \
    > "$d/out" 2> "$d/err"
  local code=$?
  if [ "$code" -ne 3 ]; then echo "[$(basename "$dir") $*] exited $code, not 3"; cat "$d/err"; fail=1; return; fi
  local last; last=$(tail -1 "$d/err")
  if ! grep -qE -- "the match cannot be built: $reason" <<<"$last"; then
    echo "[$(basename "$dir") $*] last line does not say /$reason/: $last"; fail=1
  fi
  if [ "$(grep -c 'the match cannot be built' "$d/err")" -ne 1 ]; then
    echo "[$(basename "$dir") $*] said it more than once:"; cat "$d/err"; fail=1
  fi
  if [[ " $* " == *" --autoplay "* ]]; then
    python3 - "$d/out" "$reason" <<'PY' || fail=1
import json, re, sys
lines = [l for l in open(sys.argv[1]) if l.startswith("{")]
assert len(lines) == 1, lines
r = json.loads(lines[0])
assert r["result"] == "error" and re.search(sys.argv[2], r["error"]), r
assert r["seconds"] == 0 and r["kills"] == 0, r
PY
  fi
}

#      content       reason                                               arguments
expect "$nolevels"   "no level 0:0 in the level document \(the level document holds no worlds\)" -- --mode normal --autoplay
expect "$nolevels"   "no level 0:0 in the level document"                 -- --mode tryfree --autoplay
expect "$nolevels"   "no level 0:0"                                       -- --seconds 5
expect "$nodoc"      "no level 0:0 in the level document \(the level document is missing" -- --world 0 --autoplay
expect "$badfighter" "the player's fighter could not be built"            -- --mode normal --autoplay
expect "$badfighter" "the player's fighter could not be built"            -- --mode endless --autoplay
expect "$nobody"     "the player's fighter could not be built"            -- --mode normal --start --seconds 5
expect "$nomaps"     "there are no map pieces"                            -- --mode normal --autoplay
expect "$nomaps"     "there are no map pieces"                            -- --mode endless --autoplay

# On screen: the message window with its one button home, and the button goes home.
d="$tmp/screen"; mkdir -p "$d"
"$bin" --headless --data-dir "$d/data" --content-dir "$nolevels" --trace --seconds 1 \
  --screenshot "$d/shot.png" --at 0.5 > "$d/out" 2> "$d/err"
code=$?
[ "$code" -eq 3 ] || { echo "screen run exited $code, not 3"; fail=1; }
python3 - "$d/out" <<'PY' || fail=1
import json, sys
events = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
ui = [e for e in events if e.get("event") == "ui" and e.get("top") == "unbuilt"]
assert ui, "no ui line for the unbuilt window"
names = [b["name"] for b in ui[-1]["buttons"]]
assert names == ["unbuilt.home"], names
assert ui[-1]["buttons"][0]["reachable"], ui[-1]
assert any(e.get("event") == "unbuilt" for e in events), "no unbuilt trace line"
assert not any(e.get("event") == "state" and e.get("state") == "PREGAME" for e in events), "the match went on"
PY
[ -s "$d/shot.png" ] || { echo "no screenshot of the unbuilt screen"; fail=1; }

[ "$fail" -eq 0 ] && echo "unbuilt ok ($n cases)"
exit $fail
