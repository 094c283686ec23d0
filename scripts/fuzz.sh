#!/usr/bin/env bash
# Short fuzzing runs of the readers of outside files and of the server's receive path: every
# libFuzzer target of tests/fuzz, built in the sanitizer build (build/asan-build,
# scripts/sanitizer_build.sh: clang, the address and undefined-behaviour sanitizers, libFuzzer's
# coverage), each run for QUARRANT_FUZZ_SECONDS seconds (20 by default).  Seeds come partly from
# the generated resources of the normal build.
# Run by scripts/test.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"
seconds="${QUARRANT_FUZZ_SECONDS:-20}"
fuzz_build="$build/asan-build"
work="$build/fuzz"

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/setup.sh test installs it)"; exit 1; }
# The targets named on the command line, else every one.
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for s in "$here"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$s" .cpp)"); done
fi
bash "$here/scripts/sanitizer_build.sh" "${targets[@]}"

res="$build/bin/Quarrant Resources"
bmp4() {  # 4 x 2, 24-bit
  printf 'BM\x00\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00'
  printf '\x04\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00'
  printf '\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\xff\x00\xff\x10\x20\x30\x40\x50\x60\xff\x00\xff'
  printf '\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c'
}
# Seeds of each target, written into the corpus folder $1.  The BMP target's four leading bytes
# choose how the file is read.
seeds_fuzz_bmp() {
  local water="$res/bitmaps/t_water/sea01.BMP"
  [ -f "$water" ] && { printf '\x00\x05\x05\x01' | cat - "$water" > "$1/water_texture"; }
  { printf '\x00\x05\x00\x01'; bmp4; } > "$1/small_texture"
  { printf '\x05\x05\x00\x01'; bmp4; } > "$1/small_canvas"
  { printf '\x00\x00\x00\x00'; bmp4; } > "$1/small_land"
}
seeds_fuzz_wav() {
  local f
  for f in "$res/sounds/click.wav" "$res/sounds/weapons/w_plas.wav" "$res/sounds/weapons/w_glas_hit.wav"; do
    [ -f "$f" ] && head -c 4096 "$f" > "$1/$(basename "$f")"
  done
  printf 'RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00data\x04\x00\x00\x00\x01\x00\x02\x00' \
    > "$1/tiny.wav"
  printf 'RIFF\x00\x00\x00\x00WAVEfmt \x28\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00\x16\x00\x10\x00xxxxxxxxxxxxxxxxxxxxLIST\x04\x00\x00\x00datadata\x02\x00\x00\x00\x05\x00' \
    > "$1/long_fmt.wav"
}
max_len_fuzz_bmp=70000
# The receive path: datagrams behind a control byte (tag, sender, byte order) and a two-byte
# length; the first byte sets the game type, link state and player slot.  dgram CONTROL LENGTH TEXT
dgram() {
  local c=$1 n=$2 text=${3:-}
  printf "\\x$(printf %02x "$c")\\x$(printf %02x $((n & 255)))\\x$(printf %02x $((n >> 8)))"
  { printf 'TAG_\x00\x30%s' "$text"; head -c "$n" /dev/zero; } | head -c "$n"
}
seeds_fuzz_net() {
  { printf '\x02'; dgram 0 38 'No response!   '; dgram 0 38 'I am receiving!'; dgram 5 60 'hello there'; } > "$1/handshake"
  { printf '\x0a'; dgram 1 195 'ter_h_highland'; dgram 2 107 '127.0.0.2'; dgram 3 59 '10'; dgram 4 43 '127.0.0.2'; } > "$1/two_machines"
  { printf '\x0a'; dgram 66 195 'ter_h_highland'; dgram 66 107 '127.0.0.2'; dgram 67 59 '3'; dgram 68 43 '127.0.0.1'; } > "$1/big_endian"
  { printf '\x0b'; dgram 1 195 'proving_grounds'; dgram 2 107 '127.0.0.7'; dgram 6 103; dgram 3 59 '127.0.0.7'; dgram 0 38 'Server denies! '; } > "$1/online"
  { printf '\x09'; dgram 9 2363; dgram 10 211; dgram 11 189; dgram 12 67; dgram 13 47; dgram 14 191; dgram 15 20; dgram 7 51; dgram 8 79; } > "$1/other_tags"
  { printf '\x0a'; dgram 130 2400; dgram 130 22; dgram 34 107; } > "$1/bad_framing"
  seeds_fuzz_net_hostile "$1"
}
# rec CONTROL INDEX, the payload on standard input: one datagram with its index byte.
rec() {
  local tmp; tmp=$(mktemp)
  cat > "$tmp"
  local n=$(( $(wc -c < "$tmp") + 23 ))
  printf "\\x$(printf %02x "$1")\\x$(printf %02x $((n & 255)))\\x$(printf %02x $((n >> 8)))"
  printf "TAG_\\x$(printf %02x "$2")0"; cat "$tmp"; printf '0'; head -c 16 /dev/zero
  rm -f "$tmp"
}
# An ATAW record: address text, class digits (4 bytes), place x y z, integrity (4-byte floats).
ata1_rec() {
  printf '%s' "$1"; head -c $((16 - ${#1})) /dev/zero; printf "$2"; printf '\x20\x27\xea\x01'; head -c 20 /dev/zero
  printf "$3$4$5"; head -c 4 /dev/zero; printf '\x00\x00\x61\x43'; head -c 8 /dev/zero; printf '\x00\x24\x74\x49'
  printf "$6"; head -c 4 /dev/zero
}
titanic='\x00\x38\x6a\x00' atlantic='\x00\x38\x07\x00'
f3100='\x00\xc0\x41\x45' f220='\x00\x00\x5c\x43' fm2900='\x00\x40\x35\xc5' f500='\x00\x00\xfa\x43'
fdead='\x9a\xf9\x79\xc4' fnan='\x00\x00\xc0\x7f' finf='\x00\x00\x80\x7f' fhuge='\xe6\xb1\x61\xff' fm1='\x00\x00\x80\xbf'
# A shot of slot 3 at slot 0 (a slot of ours) as the other machine sends it.
fire_rec() { printf '3'; head -c 15 /dev/zero; printf '0'; head -c 15 /dev/zero; printf '\x01\x00\x00\x00'; }
# A settings record: diamond at night, the fleet cap 105,000 kg.
sta1_rec() { printf 'metal_cobalt'; head -c 140 /dev/zero; printf '\x00\x14\xcd\x47\x03\x00\x00\x00\x05\x00\x00\x00'; head -c 8 /dev/zero; }
seeds_fuzz_net_hostile() {
  # outside the network games (quick game, campaign): settings, chat and heartbeats of anybody
  local g
  for g in 0 1; do
    { printf "\\x0$g"; sta1_rec | rec 1 0; sta1_rec | rec 33 0; printf 'Our mode is now' | rec 0 9; printf 'I am receiving!' | rec 32 0
      dgram 5 60 'you lose'; ata1_rec '' "$titanic" "$f3100" "$f220" "$fm2900" "$f500" | rec 2 10; } > "$1/outside_games_$g"
  done
  # two machines: the other machine's address from another port
  { printf '\x46'; sta1_rec | rec 33 0; ata1_rec '' "$titanic" "$f3100" "$f220" "$fm2900" "$fdead" | rec 34 10
    printf 'I am receiving!' | rec 32 0; sta1_rec | rec 1 0; } > "$1/peer_other_port"
  # records about the own fleet: on the Quick Game screen, then in battle (live, destroyed)
  { printf '\x8a'; ata1_rec '' "$titanic" "$f3100" "$f220" "$fm2900" "$f500" | rec 2 10
    ata1_rec '' "$titanic" "$f3100" "$f220" "$fm2900" "$fdead" | rec 2 11; fire_rec | rec 3 0; } > "$1/own_fleet_setup_screen"
  { printf '\x0a'; ata1_rec '' "$titanic" "$f3100" "$f220" "$fm2900" "$f500" | rec 2 10
    ata1_rec '' "$titanic" "$f3100" "$f220" "$fm2900" "$fdead" | rec 2 11; ata1_rec '' "$titanic" "$f3100" "$f220" "$fm2900" "$f500" | rec 2 127
    ata1_rec '' "$titanic" "$f3100" "$f220" "$fm2900" "$f500" | rec 2 128; } > "$1/own_fleet_battle"
  # online: a record in the own address, 200 m up and destroyed
  { printf '\x0b'; ata1_rec '127.0.0.1' "$titanic" "$f3100" "$f220" "$fm2900" "$fm1" | rec 2 0
    ata1_rec '127.0.0.5' "$titanic" "$f3100" "$f220" "$fm2900" "$fdead" | rec 2 0; } > "$1/online_own_address"
  # numbers that are no numbers or too large, the largest datagram, tags nobody knows
  { printf '\x0a'; ata1_rec '' "$atlantic" "$fnan" "$f220" "$fm2900" "$f500" | rec 2 0
    ata1_rec '' "$atlantic" "$f3100" "$finf" "$fm2900" "$f500" | rec 2 1; ata1_rec '' "$atlantic" "$f3100" "$f220" "$fhuge" "$fnan" | rec 2 2
    dgram 31 38 'I am receiving!'; dgram 130 2423
    # the largest datagram last: the input may end early, the rest of it stands for zeros
    printf '\x00\xe3\xffTAG_\x00\x30I am receiving!'; } > "$1/hostile_numbers_and_sizes"
}
max_len_fuzz_net=20000
max_len_fuzz_wav=8192
# The object files and the mission files of the generated set.
seeds_fuzz_objects() {
  local f
  for f in "$res"/objects/*; do [ -f "$f" ] && cp "$f" "$1/"; done
}
# Beside them, lines with numbers far outside what a planet holds and a flood of skipped lines.
seeds_fuzz_mission() {
  local f head k
  for f in "$res"/planets/*/*.MIS; do [ -f "$f" ] && cp "$f" "$1/"; done
  head='I\n3 version\nhostile\nA hostile planet.\n'
  printf "${head}1000\n0.2\n0\n0\n0\n1000\n20\nblock1 100 100 2e38 -1\n-1\n" > "$1/heading_2e38.MIS"
  printf "${head}1000\n0.2\n0\n0\n0\n1000\n20\nblock1 100 100 0 1e30\n-1\n" > "$1/height_1e30.MIS"
  printf "${head}1000\n0.2\n0\n0\n0\n1000\n20\nblock1 100 100 nan -1\n-1\n" > "$1/heading_nan.MIS"
  printf "${head}1000\n0.2\n3e38\n0\n0\n1000\n20\n-1\n" > "$1/wind_3e38.MIS"
  printf "${head}1000\n0.2\n0\n-600\n0\n1000\n20\n-1\n" > "$1/wind_up_600.MIS"
  printf "${head}1000\n0.2\n0\n0\n0\n1000\n20\n-1\n" > "$1/no_objects.MIS"
  printf "${head}1000\n0.2\n0\n0\n0\n3e38\n20\nauto_gen_city\n" > "$1/clouds_3e38.MIS"
  printf "${head}1000\n0.2\n0\n0\n0\n1000\n1e9\n-1\n" > "$1/storm_1e9.MIS"
  printf "${head}1000\n0.2\n500\n-500\n500\n100000\n1000\nblock1 100 100 3600 100000\nblock1 100 120 -3600 -100000\n-1\n" \
    > "$1/strongest_sane.MIS"
  { printf "${head}1000\n0.2\n0\n0\n0\n1000\n20\n"; for k in $(seq 1 600); do printf 'block1 -3 100 0 -1\n'; done
    printf -- '-1\n'; } > "$1/flood_off_grid.MIS"
}
max_len_fuzz_mission=16384
# The first byte chooses the file: 0 the general preferences, 1 the display preferences, 2 the
# Quick Game choices (one Agamemnon and four empty rows; then the same with a path for a planet).
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
quick_choices() {  # PLANET
  local r v
  printf '\x02i'; le32 1
  for v in 4 3 0 0 0 0 0 1 1 2 3 1; do le32 "$v"; done
  for r in 1 2 3 4; do le32 -1; for v in 0 0 0 0 0 0 0 0 0 0 0; do le32 "$v"; done; done
  le32 0; le32 2
  { printf '%s' "$1"; head -c 150 /dev/zero; } | head -c 150
}
seeds_fuzz_prefs() {
  { printf '\x00i\x80\x02\x00\x00'; head -c 544 /dev/zero; } > "$1/general"
  printf '\x01i\x03\x00\x00\x00\x00\x00\xa0\x44\x00\x00\x80\x44\x00\x00\x00\x42\x01\x00\x00\x00\x02\x00\x00\x00' \
    > "$1/display_1280x1024"
  quick_choices ter_h_highland > "$1/quick_choices"
  quick_choices ../planets/ter_h_highland > "$1/quick_choices_path"
}
max_len_fuzz_prefs=1024
# A saved game of a newly generated galaxy, written by the game's own writer.
seeds_fuzz_saved_game() {
  QUARRANT_FUZZ_MAKE_SEED="$1/campaign" "$fuzz_build/bin/fuzz_saved_game" > /dev/null 2>&1 || true
}
max_len_fuzz_saved_game=130000
# The first byte chooses the language (byte % 6) and the file (menus, or text when byte / 6 is odd).
seeds_fuzz_menus() {
  local langs=(english french german italian spanish korean) l w sub
  for l in 0 1 2 3 4 5; do
    for w in 0 1; do
      sub=menus; [ $w = 1 ] && sub=text
      [ -f "$res/$sub/${langs[$l]}/Quarrant.txt" ] || continue
      { printf "\\x$(printf %02x $((l + 6 * w)))"; cat "$res/$sub/${langs[$l]}/Quarrant.txt"; } > "$1/${sub}_${langs[$l]}"
    done
  done
}
max_len_fuzz_menus=16384
# The first byte chooses the listing type and the depth of the folder; then one name a line.
seeds_fuzz_dir() {
  printf '\x00Campaign one\nold saves/\nnotes.txt\n.hidden\n' > "$1/saves"
  printf '\x00Campaign one\nCampaign one.tmp\nCUT.TMP\nold.tmp/\n.tmp\n' > "$1/save_temporaries"
  printf '\x0dsounds/\nclick.wav\nLOUD.WAV\nreadme\n' > "$1/sounds"
}
max_len_fuzz_dir=4096
# The online world's server: three bytes of options, then steps (bits 0-3 the step, 4-7 the
# sender; see tests/fuzz/fuzz_server.cpp).  Two players join, fight, chat and shoot; a full server
# with a short hold and a player that leaves and joins again from its other port; forged echoes,
# records in another's name, a raw datagram.
seeds_fuzz_server() {
  printf '\x01\x5c\x04\x01\x03\x11\x13\x02\x1c\x12\x1c\x06\x05hello\x05\x41\x00\x32\x0a\x0b\x04spam\x0c' \
    > "$1/two_players"
  printf '\x00\x1c\x00\x01\x03\x02\x14\x11\x13\x00\xff\x0e\x11\x13\x81\x83\x82\x14\x8b\x04gg\n1\x00\xff\x81\x83\x0c' \
    > "$1/full_server_rejoin"
  printf '\x04\x5f\x07\x01\x03\x02\x1c\x14\x00\x12\x80\x17\x00\x19\x1c\x08\x1b\x00ATA1\x000xxxxxxxxxxxxxxxxxxxxx0\x0d\x00\x32' \
    > "$1/forged"
}
max_len_fuzz_server=4096
# The readers of the resources folder take the rest of the built set from here.
export QUARRANT_FUZZ_RESOURCES="$res"

# The targets run side by side, as many at a time as there are processors, each for its own
# $seconds.
fuzz_one() {
  local t="$1" corpus="$work/$1/corpus" len_var="max_len_$1"
  if (cd "$work/$t" && "$fuzz_build/bin/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 \
        -max_len="${!len_var:-65536}" -print_final_stats=1 -artifact_prefix="$work/$t/" "$corpus" \
        > "$work/$t/run.log" 2>&1); then
    echo "$t: no fault in $seconds s"
  else
    echo "$t: FAILED"; tail -40 "$work/$t/run.log"
    return 1
  fi
}
status=0
running=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus"
  if declare -F "seeds_$t" >/dev/null; then "seeds_$t" "$work/$t/corpus"; fi
  echo "Fuzzing $t for $seconds s"
  fuzz_one "$t" &
  running=$((running + 1))
  if [ $running -ge "$(nproc)" ]; then wait -n || status=1; running=$((running - 1)); fi
done
while [ $running -gt 0 ]; do wait -n || status=1; running=$((running - 1)); done
exit $status
