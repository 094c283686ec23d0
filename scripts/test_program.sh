#!/usr/bin/env bash
# One run of one test program, for scripts/test.sh: test_program.sh BUILD_DIR LOG_DIR PROGRAM:MODE SEED
# MODE "whole" runs all its tests in one process in declared order, "shuffled" in the order
# --gtest_shuffle draws from SEED.  Runs from the build folder, as ctest does; prints one line,
# and on failure the failed tests and the end of the output.
set -uo pipefail
dir="$1" logs="$2" run="$3" seed="$4"
prog="${run%%:*}" mode="${run##*:}"
args=()
[ "$mode" = shuffled ] && args=(--gtest_shuffle --gtest_random_seed="$seed")
mkdir -p "$logs"
log="$logs/$prog.$mode.log"
start=$SECONDS
cd "$dir" && timeout -k 10 1500 "./bin/$prog" "${args[@]}" > "$log" 2>&1
rc=$?
took=$(( SECONDS - start ))
if [ $rc -eq 0 ]; then
  echo "$prog ($mode): passed in $took s"
  exit 0
fi
echo "$prog ($mode${args:+, seed $seed}): FAILED (exit $rc) after $took s; the whole output is in $log"
grep -E '^\[  FAILED  \]|Failure$' "$log" | head -30
tail -n 40 "$log"
exit 1
