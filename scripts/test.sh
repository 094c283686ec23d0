#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs the whole test suite headless, three ways:
#   1. the normal build (what players get) and its test suite;
#   2. the same sources and tests built with the address and undefined-behaviour sanitizers
#      (build/asan-build), where any memory fault, undefined behaviour or leak fails its test;
#   3. short fuzzing runs of the readers of outside files (scripts/fuzz.sh).
# Every part runs even when an earlier one failed; the exit status is the failure of any.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Any compiler warning fails the build here.
QUARRANT_CMAKE_OPTIONS="-DQR_WERROR=ON ${QUARRANT_CMAKE_OPTIONS:-}" "$here/scripts/setup.sh" test
build="${QUARRANT_BUILD_DIR:-$here/build}"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
jobs="$(nproc)"
status=0

echo "== Test suite (normal build)"
(cd "$build" && ctest --output-on-failure -j"$jobs") || status=$?

echo "== Test suite (sanitizer build)"
. "$here/scripts/sanitizer_env.sh"
asan="$build/asan-build"
mkdir -p "$asan"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if ! cmake -S "$here" -B "$asan" -DQR_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
       > "$asan/configure.log" 2>&1; then
  cat "$asan/configure.log"; status=1
elif ! cmake --build "$asan" -j"$jobs" > "$asan/build.log" 2>&1; then
  grep -E "error|Error" "$asan/build.log" | head -40; status=1
else
  # Every test but the battle-view player run (off screen and in an X window): it judges pictures
  # of the live game a set number of frames after each click, and the checked code, several times
  # slower, changes what those frames show (the drawing code itself is run by the other render
  # tests here).  For the same reason a failed test runs a second time, but any sanitizer report
  # in either run fails the suite.
  (cd "$asan" && ctest --output-on-failure -j"$jobs" --repeat until-pass:2 \
       -E '^battle_view_in_a_window$|^BattleViewPlayer[.]') \
    > "$asan/ctest.log" 2>&1 || status=1
  tail -n 25 "$asan/ctest.log"
  if grep -qE "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$asan/ctest.log"; then
    echo "Sanitizer reports:"; grep -E -A12 "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$asan/ctest.log" | head -80
    status=1
  fi
fi

echo "== Fuzzing"
bash "$here/scripts/fuzz.sh" || status=1
exit $status
