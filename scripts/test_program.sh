#!/usr/bin/env bash
# One run of one test program: test_program.sh BUILD_DIR LOG_DIR PROGRAM:MODE [SEED]
# MODE "whole" runs all its tests in one process in declared order, "shuffled" in the order
# --gtest_shuffle draws from SEED.  Runs from the build folder, as ctest does, headless, and in the
# sanitizer build with the sanitizers' settings (scripts/sanitizer_env.sh); prints one line, and on
# failure the failed tests, the end of the output and the command that runs the same order again.
# scripts/test.sh runs every held program so; by hand, say:
#   bash scripts/test_program.sh build/asan-build /tmp/logs test_campaign:shuffled 88783
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$(cd "$1" && pwd)" logs="$2" run="$3" seed="${4:-1}"
prog="${run%%:*}" mode="${run##*:}"
# The last guard: a test past its own limit (QUARRANT_TEST_LIMIT, tests/support/test_main.cpp)
# already ends the program naming it.
limit=1500
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" QUARRANT_TEST="${QUARRANT_TEST:-1}"
grep -qs '^QR_SANITIZE:BOOL=ON' "$dir/CMakeCache.txt" && . "$here/scripts/sanitizer_env.sh"
args=()
[ "$mode" = shuffled ] && args=(--gtest_shuffle --gtest_random_seed="$seed")
mkdir -p "$logs"
log="$(cd "$logs" && pwd)/$prog.$mode.log"
start=$SECONDS
cd "$dir" && timeout -k 10 $limit "./bin/$prog" "${args[@]}" > "$log" 2>&1
rc=$?
took=$(( SECONDS - start ))
if [ $rc -eq 0 ]; then
  echo "$prog ($mode): passed in $took s"
  exit 0
fi
why="exit $rc"
[ $rc -eq 124 ] && why="exit 124: a test past its limit, or the whole run past $limit s"
echo "$prog ($mode${args:+, seed $seed}): FAILED ($why) after $took s; the whole output is in $log"
echo "  the same run again: bash scripts/test_program.sh $dir $logs $prog:$mode${args:+ $seed}"
grep -E '^\[  FAILED  \]|^\[ TIMEOUT  \]|^\[   WALK   \]|Failure$' "$log" | head -30
tail -n 40 "$log"
exit 1
