#!/usr/bin/env bash
# Short fuzzing run of the WAV reader (libFuzzer with the address sanitiser), about 20 seconds.
# FUZZ_SECONDS changes the length of the run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"
out="$build/fuzz"
mkdir -p "$out/wav_corpus"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$here" "$here/tests/fuzz/fuzz_wav.cpp" "$here/sound/wav_reader.cpp" -o "$out/fuzz_wav"

# Seeds: the generated sounds when they are there, and a few small crafted files.
res="$build/bin/Quarrant Resources/sounds"
if [ -d "$res" ]; then
  for f in "$res/click.wav" "$res/weapons/w_plas.wav" "$res/weapons/w_glas_hit.wav"; do
    [ -f "$f" ] && head -c 4096 "$f" > "$out/wav_corpus/$(basename "$f")"
  done
fi
printf 'RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00data\x04\x00\x00\x00\x01\x00\x02\x00' \
  > "$out/wav_corpus/tiny.wav"
printf 'RIFF\x00\x00\x00\x00WAVEfmt \x28\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00\x16\x00\x10\x00xxxxxxxxxxxxxxxxxxxxLIST\x04\x00\x00\x00datadata\x02\x00\x00\x00\x05\x00' \
  > "$out/wav_corpus/long_fmt.wav"

echo "Fuzzing the WAV reader for ${FUZZ_SECONDS:-20} s"
"$out/fuzz_wav" -max_total_time="${FUZZ_SECONDS:-20}" -max_len=8192 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/wav_corpus" 2> "$out/fuzz_wav.log" || { tail -40 "$out/fuzz_wav.log"; exit 1; }
tail -3 "$out/fuzz_wav.log"
