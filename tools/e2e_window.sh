#!/usr/bin/env bash
# End-to-end run of the real game in a window under Xvfb: real input events from xdotool (hold
# right, then attack), screenshots at two screen sizes, and a check that the player's fighter
# moved and struck. Usage: tools/e2e_window.sh [BINARY] [OUT_DIR]
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build/ragbrawl}"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed; skipping"; exit 0; }
done

run_size() {
  local w=$1 h=$2 disp=""
  # Xvfb picks a free display and writes its number once it accepts clients: runs side by side
  # never share one.
  local dfile="$out/display-$w"
  : > "$dfile"
  Xvfb -displayfd 3 -screen 0 "${w}x${h}x24" -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
  local xpid=$!
  trap 'kill $xpid 2>/dev/null' RETURN
  for _ in $(seq 200); do disp=$(tr -dc 0-9 < "$dfile"); [ -n "$disp" ] && grep -q . "$dfile" && break; sleep 0.1; done
  [ -n "$disp" ] || { echo "e2e: Xvfb did not start"; return 1; }
  local data="$out/data-$w"
  rm -rf "$data"; mkdir -p "$data"
  DISPLAY=":$disp" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$bin" --start --seed 5 --seconds 14 --width "$w" --height "$h" \
    --data-dir "$data" --content-dir "$here/content" --trace \
    --screenshot "$out/game-${w}x${h}.png" --at 12 > "$out/trace-$w.jsonl" 2> "$out/log-$w.txt" &
  local gpid=$!
  local win=""
  for _ in $(seq 100); do
    win=$(DISPLAY=":$disp" xdotool search --name Ragbrawl 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  if [ -z "$win" ]; then echo "e2e: no game window at ${w}x${h}"; kill $gpid 2>/dev/null; return 1; fi
  DISPLAY=":$disp" xdotool windowactivate --sync "$win" >/dev/null 2>&1 || DISPLAY=":$disp" xdotool windowfocus "$win"
  # Keys count once the fighters are let go after the countdown; a loaded machine gets there late.
  for _ in $(seq 600); do grep -q '"event":"defreeze"' "$out/trace-$w.jsonl" && break; sleep 0.1; done
  sleep 0.5
  DISPLAY=":$disp" xdotool keydown --window "$win" Right; sleep 2.5; DISPLAY=":$disp" xdotool keyup --window "$win" Right
  DISPLAY=":$disp" xdotool keydown --window "$win" j; sleep 3; DISPLAY=":$disp" xdotool keyup --window "$win" j
  command -v import >/dev/null && DISPLAY=":$disp" import -window root "$out/screen-${w}x${h}.png" 2>/dev/null
  wait $gpid
  local code=$?
  [ $code -eq 0 ] || { echo "e2e: the game exited $code at ${w}x${h}"; tail -5 "$out/log-$w.txt"; return 1; }
  python3 - "$out/trace-$w.jsonl" "$w" <<'PY'
import json, sys
events = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
spawn = [e for e in events if e["event"] == "spawn" and e["name"] == "Player"]
final = [e for e in events if e["event"] == "final"]
assert spawn, "no player spawned"
assert final, "no final positions"
player = [p for p in final[-1]["players"] if p["name"] == "Player"]
assert player, "the player's fighter is gone"
moved = player[0]["x"] - spawn[0]["x"]
swings = [e for e in events if e["event"] == "attack" and e.get("name") == "Player"]
hits = [e for e in events if e["event"] == "damage" and e.get("attacker") == "Player"]
print(f"e2e {sys.argv[2]}: moved {moved:.1f} units right, {len(swings)} strikes, {len(hits)} hits landed")
assert moved > 3, "the player's fighter did not move right"
assert swings or hits, "the player's fighter did not strike"
PY
}

fail=0
run_size 1280 720 || fail=1
run_size 2340 1080 || fail=1
echo "e2e: pictures in $out"
exit $fail
