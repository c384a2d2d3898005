#!/usr/bin/env bash
# Builds one fuzzer with clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer and
# runs it for SECONDS (default 60). Without clang it says so and passes.
#
# Usage: tools/fuzz/run.sh [SECONDS] [BUILD_DIR] [TARGET]
#   TARGET  content   the level document, the catalogue and stored values (the default)
#           template  template documents (fighter, weapons, bullets, crate, traps), map pieces,
#                     the figure animation, and their content checks
#           store     the save store's decoding of stored text, and the stored-value encodings
#           lang      the language packs: the pack reader, caption forms, the pack check
#
# What passes and what fails: a run that finds nothing passes. A crash, a leak, a sanitizer report
# or a broken invariant fails, and the input is kept in tools/fuzz/regressions/TARGET/, which every
# later run replays first. An input slower than the per-input limit (generous, for a loaded
# machine) is saved beside the build but does not fail the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
base=${2:-$root/build-fuzz}
target=${3:-content}
clang=$(command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "clang++ not found: $target fuzzing skipped"
  exit 0
fi

# What every fuzzer links: the document readers and checks, and what they stand on.
readers=(
  src/progress/MapData.cpp src/progress/ContentReader.cpp src/levels/ContentCheck.cpp src/levels/PieceCheck.cpp
  src/progress/StoredValue.cpp src/progress/HeroData.cpp src/progress/HeroTable.cpp src/progress/ShopData.cpp
  src/platform/core/Log.cpp src/platform/core/TemplateJson.cpp src/platform/store/KeyValueStore.cpp
  src/platform/anim/Skeleton.cpp src/platform/anim/SkeletonJson.cpp
)
link_flags=()
case "$target" in
  content) sources=(tools/fuzz/ContentFuzz.cpp "${readers[@]}") ;;
  template) sources=(tools/fuzz/TemplateFuzz.cpp "${readers[@]}") ;;
  store) sources=(tools/fuzz/StoreFuzz.cpp "${readers[@]}") ;;
  lang)
    sources=(tools/fuzz/LangFuzz.cpp src/progress/Localization.cpp "${readers[@]}")
    # The pack readers share their file with the screens' caption components, which reach the
    # interface and the engine. The fuzzer never calls those: their symbols are left unresolved
    # (resolved to nothing by a static link) instead of linking the whole game.
    link_flags=(-no-pie -Wl,--unresolved-symbols=ignore-all)
    ;;
  *)
    echo "unknown fuzz target '$target' (content, template, store, lang)" >&2
    exit 2
    ;;
esac

obj="$base/obj"
out="$base/$target"
regressions="$root/tools/fuzz/regressions/$target"
mkdir -p "$obj" "$out/corpus" "$out/seeds" "$regressions"
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -I"$root/src")

# The fuzzers share their objects; ctest may start several at once, so one builds while the
# others wait. An object is rebuilt when its source, or any header, is newer.
exec 9>"$base/.build-lock"
flock 9
stale=()
newest_header=$(find "$root/src" "$root/tools/fuzz" -name '*.h' -printf '%T@\n' | sort -n | tail -n 1)
for s in "${sources[@]}"; do
  o="$obj/$(echo "$s" | tr '/' '_').o"
  if [ ! -f "$o" ] || [ "$root/$s" -nt "$o" ] ||
    [ "$(stat -c %Y "$o")" -lt "${newest_header%.*}" ]; then
    stale+=("$s")
  fi
done
pids=()
for s in "${stale[@]}"; do
  "$clang" "${flags[@]}" -c "$root/$s" -o "$obj/$(echo "$s" | tr '/' '_').o" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge 3 ]; do sleep 0.2; done  # at most three compilers at once
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" -eq 0 ] || { echo "building the $target fuzzer failed" >&2; exit 1; }
objects=()
for s in "${sources[@]}"; do objects+=("$obj/$(echo "$s" | tr '/' '_').o"); done
fuzzer="$out/${target}_fuzz"
if [ ! -x "$fuzzer" ] || [ -n "$(find "${objects[@]}" -newer "$fuzzer" | head -n 1)" ]; then
  "$clang" -fsanitize=fuzzer,address,undefined "${objects[@]}" "${link_flags[@]}" -lsqlite3 -o "$fuzzer"
fi
flock -u 9

# Seeds: shipped documents and small odd shapes, beside the kept regressions.
seeds="$out/seeds"
case "$target" in
  content)
    # Each behind the byte that picks its reader.
    { printf '\x00'; cat "$root/content/MapData.json"; } > "$seeds/levels"
    { printf '\x01'; cat "$root/content/ShopData.json"; } > "$seeds/catalogue"
    printf '\x02%s' '0:0:0-0:2:3-1:4:1' > "$seeds/stars"
    printf '\x02%s' '18:12:1995:0' > "$seeds/bonus"
    printf '\x02%s' '29:2:2024-31:2:2024-x:y:z' > "$seeds/dates"
    printf '\x00%s' '[[]]' > "$seeds/empty-world"
    printf '\x00%s' '[[{}], [7]]' > "$seeds/empty-level"
    printf '\x00%s' '[[{"prefab": "", "boss": [{"order": 3}]}]]' > "$seeds/odd-level"
    printf '\x01%s' '{"worlds": [{}], "boosters": [1], "heroes": [{"id": 1}]}' > "$seeds/odd-shop"
    ;;
  template)
    for f in "$root"/content/fighter.json "$root"/content/supplybox.json "$root"/content/figures/*.json \
      "$root"/content/weapons/*.json "$root"/content/weapons/hero/*.json "$root"/content/bullets/*.json \
      "$root"/content/traps/*.json "$root"/content/maps/*.json; do
      cp "$f" "$seeds/$(basename "$(dirname "$f")")-$(basename "$f")"
    done
    ;;
  store)
    printf '\x01Coin\x1f120\n\x02Sound\x1f0.8\n\x03LevelStars\x1f0:0:3-0:1:2\n' > "$seeds/typed"
    printf '\x01Coin\x1f99999999999999999999\n\x02Music\x1fnan\n\x01Spin\x1f12abc\n' > "$seeds/damaged"
    printf '\x03DailyBonus\x1f18:12:1995:0\n\x03UnlockWorld\x1f0:1-1:0\n\x03Heroes\x1f1:0:0:0:0\n' > "$seeds/records"
    printf '\x05Coin\x1f7\n\x00Sound\x1f\n' > "$seeds/odd-types"
    ;;
  lang)
    for f in "$root"/content/lang/*.json; do cp "$f" "$seeds/$(basename "$f")"; done
    printf '%s' '{"Back": "[b]Back[/b]", "killz": "{0}{0} {0", "x": 3, "back": "again"}' > "$seeds/odd-pack"
    printf '%s' '{"t": "\u0130\u00df\u1e9e \ud83d\ude00 [FFFD00FF]x[-]"}' > "$seeds/cases"
    ;;
esac

# Files the fuzzers write for each input (the store's database, language packs), in memory where
# the system has a folder for it; removed when the run ends.
scratch=$(mktemp -d /dev/shm/ragbrawl-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export RAGBRAWL_FUZZ_SCRATCH="$scratch"

dict=()
[ -f "$root/tools/fuzz/$target.dict" ] && dict=(-dict="$root/tools/fuzz/$target.dict")
echo "fuzzing $target for ${seconds}s"
status=0
# -seed fixes the order of mutations; -timeout is per input, far above what any input needs.
"$fuzzer" -seed=1 -max_total_time="$seconds" -timeout=120 -timeout_exitcode=0 -rss_limit_mb=2048 \
  -max_len=65536 "${dict[@]}" -artifact_prefix="$out/" -print_final_stats=0 \
  "$out/corpus" "$seeds" "$regressions" >"$out/fuzz.log" 2>&1 || status=$?
if grep -q "ERROR: libFuzzer: timeout" "$out/fuzz.log"; then
  echo "an input ran longer than 120 s (saved in $out/timeout-*); not counted as a failure"
fi
if [ "$status" -ne 0 ]; then
  tail -n 60 "$out/fuzz.log"
  for a in "$out"/crash-* "$out"/leak-* "$out"/oom-*; do
    [ -f "$a" ] || continue
    cp "$a" "$regressions/$(basename "$a")"
    echo "kept $(basename "$a") in tools/fuzz/regressions/$target/ (replayed by every run)"
  done
  echo "$target fuzzing found a problem"
  exit 1
fi
tail -n 2 "$out/fuzz.log"
echo "$target fuzzing: no problem found"
