#!/usr/bin/env bash
# Builds the content fuzzer with clang's libFuzzer and runs it for SECONDS (default 60).
# Without clang it says so and passes. Usage: tools/fuzz/run.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
out=${2:-$root/build-fuzz}
clang=$(command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "clang++ not found: content fuzzing skipped"
  exit 0
fi
mkdir -p "$out/corpus" "$out/seeds"
sources=(
  "$root/tools/fuzz/ContentFuzz.cpp"
  "$root/src/levels/MapData.cpp" "$root/src/levels/ContentCheck.cpp" "$root/src/levels/PieceCheck.cpp"
  "$root/src/progress/StoredValue.cpp" "$root/src/progress/HeroData.cpp" "$root/src/progress/ShopData.cpp"
  "$root/src/platform/core/Log.cpp" "$root/src/platform/store/KeyValueStore.cpp"
)
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I"$root/src")
# Rebuilt only when a source or header is newer than the fuzzer; the sources compile side by side.
if [ ! -x "$out/content_fuzz" ] || [ -n "$(find "$root/src" "$root/tools/fuzz" -newer "$out/content_fuzz" -name '*.[ch]*' | head -n 1)" ]; then
  pids=()
  for s in "${sources[@]}"; do
    "$clang" "${flags[@]}" -c "$s" -o "$out/$(basename "$s").o" & pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
  objects=()
  for s in "${sources[@]}"; do objects+=("$out/$(basename "$s").o"); done
  "$clang" -fsanitize=fuzzer,address,undefined "${objects[@]}" -lsqlite3 -o "$out/content_fuzz"
fi

# Seeds: the shipped documents and a few stored values, each behind the byte that picks its reader.
{ printf '\x00'; cat "$root/content/MapData.json"; } > "$out/seeds/levels"
{ printf '\x01'; cat "$root/content/ShopData.json"; } > "$out/seeds/catalogue"
printf '\x02%s' '0:0:0-0:2:3-1:4:1' > "$out/seeds/stars"
printf '\x02%s' '18:12:1995:0' > "$out/seeds/bonus"
printf '\x02%s' '29:2:2024-31:2:2024-x:y:z' > "$out/seeds/dates"
printf '\x00%s' '[[]]' > "$out/seeds/empty-world"
printf '\x00%s' '[[{}], [7]]' > "$out/seeds/empty-level"
printf '\x00%s' '[[{"prefab": "", "boss": [{"order": 3}]}]]' > "$out/seeds/odd-level"
printf '\x01%s' '{"worlds": [{}], "boosters": [1], "heroes": [{"id": 1}]}' > "$out/seeds/odd-shop"
# Found by the fuzzer: a wave order near the top of the range once froze the wave change.
printf '\x00%s' '[[{"prefab": "", "boss": [{"order": 2147483641}]}]]' > "$out/seeds/huge-order"

echo "fuzzing the content and stored-value readers for ${seconds}s"
"$out/content_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -dict="$root/tools/fuzz/content.dict" \
  -artifact_prefix="$out/" "$out/corpus" "$out/seeds" 2>"$out/fuzz.log" || {
  tail -n 60 "$out/fuzz.log"
  echo "content fuzzing found a problem; the input is saved in $out/"
  exit 1
}
tail -n 2 "$out/fuzz.log"
echo "content fuzzing: no problem found"
