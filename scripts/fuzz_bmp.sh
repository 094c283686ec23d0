#!/usr/bin/env bash
# Short fuzzing run of the BMP reader (libFuzzer with AddressSanitizer), about 20 seconds.
# Needs the normal build first (it links the game's core library); run by scripts/test.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"
seconds="${QUARRANT_FUZZ_SECONDS:-20}"
work="$build/fuzz_bmp"
mkdir -p "$work/corpus"

if ! command -v clang++ >/dev/null; then
  echo "fuzz_bmp: clang++ is missing (scripts/setup.sh installs it)"; exit 1
fi
[ -f "$build/libqcore.a" ] || { echo "fuzz_bmp: build the game first ($build/libqcore.a)"; exit 1; }

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address -I"$here" \
  "$here/tests/fuzz/fuzz_bmp.cpp" "$here/gfx/kv_bitmap.cpp" \
  "$build/libqcore.a" $(pkg-config --libs sdl2 openal freetype2) -lGL -lespeak-ng -lpthread \
  -o "$work/fuzz_bmp"

# seeds: a generated water frame and a small hand-made bitmap in each mode
water="$build/bin/Quarrant Resources/bitmaps/t_water/sea01.BMP"
[ -f "$water" ] && { printf '\x00\x05\x05\x01' | cat - "$water" > "$work/corpus/water_texture"; }
bmp4() {  # 4 x 2, 24-bit
  printf 'BM\x00\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00'
  printf '\x04\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\xff\x00\xff\x10\x20\x30\x40\x50\x60\xff\x00\xff'
  printf '\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c'
}
{ printf '\x00\x05\x00\x01'; bmp4; } > "$work/corpus/small_texture"
{ printf '\x05\x05\x00\x01'; bmp4; } > "$work/corpus/small_canvas"
{ printf '\x00\x00\x00\x00'; bmp4; } > "$work/corpus/small_land"

cd "$work"
"$work/fuzz_bmp" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=70000 "$work/corpus" 2>&1 | tail -5
echo "fuzz_bmp: no crash in ${seconds} s"
