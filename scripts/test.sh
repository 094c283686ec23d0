#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs every check headless, in these parts:
#   1. the normal build (what players get, warnings as errors);
#   2. its test suite: every test in its own process, except the walk-throughs that run in a real
#      X window (label in_window, tests/CMakeLists.txt), which run there, and the tests of
#      copies_programs below (they start copies of the game), which the sanitizer build runs;
#      beside it, at a low priority, the sanitizer build is made and the format check and
#      clang-tidy run;
#   2b. the Debian package made from the normal build (scripts/package.sh) and checked as a
#      player's machine would take it (scripts/check_package.sh), beside the sanitizer build;
#   3. the same sources and tests built by clang with the address and undefined-behaviour
#      sanitizers and warnings as errors (build/asan-build, scripts/sanitizer_build.sh), where any
#      memory fault or undefined behaviour fails its test: every test program once whole, in a
#      shuffled order (held_programs below), and the tests of no program (the layering check,
#      what play.sh builds);
#   4. short fuzzing runs of the readers of outside files (scripts/fuzz.sh), built in the
#      sanitizer build;
#   5. the format check's and clang-tidy's results (scripts/check_format.sh, scripts/tidy.sh);
#   6. every benchmark and the soak once in its short mode (scripts/bench_short.sh), alone: their
#      aims are printed, not held; a benchmark that fails to run or fails fails the part.
# The shuffled runs take one seed drawn per run and printed; QUARRANT_TEST_SEED=N repeats it, and a
# failed run prints the command that repeats its program's run alone (scripts/test_program.sh).
# QUARRANT_FORMAT_CHECK=off leaves the format check out.  No test is run again after a failure.
# Every part runs even when an earlier one failed and prints its time at its end; the exit status
# is the failure of any.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy QUARRANT_TEST=1
jobs="$(nproc)"
status=0
# Every test program runs whole and shuffled in the sanitizer build, the longest first so that the
# runs side by side end together: test_netplay's tests start copies of the game (four or five
# minutes on two processors), then come the walk-throughs' programs.
held_programs=(${QUARRANT_HELD_PROGRAMS:-test_netplay test_render test_quickarm test_campaign test_shell test_gfx test_battle test_world test_net test_ataw test_sound test_frame_detail test_util test_platform test_netserver test_records})
seed="${QUARRANT_TEST_SEED:-$(( (RANDOM << 15 | RANDOM) % 100000 + 1 ))}"
echo "== Shuffle seed $seed (QUARRANT_TEST_SEED=$seed bash scripts/test.sh runs the same orders)"

part_start=0
part() { echo "== $1"; part_start=$SECONDS; }
part_end() { echo "== $1 took $(( SECONDS - part_start )) s"; }

# run_programs BUILD_DIR LOG_DIR MODE...: each held test program of BUILD_DIR/bin once per MODE
# ("whole" or "shuffled"), $jobs at a time, from the build folder as ctest runs them.  A failed
# run shows its failed tests and the end of its output.
run_programs() {
  local dir="$1" logs="$2"; shift 2
  local runs=() p m
  for m in "$@"; do
    for p in "${held_programs[@]}"; do [ -x "$dir/bin/$p" ] && runs+=("$p:$m"); done
  done
  [ ${#runs[@]} -eq 0 ] && return 0
  printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash "$here/scripts/test_program.sh" "$dir" "$logs" {} "$seed" \
    || status=1
}

# The programs whose every test starts copies of the game or its server, each in a process of its
# own: the test process itself holds next to nothing, and each test takes the processors whole
# (tests/lobby/netplay/ctest_properties.cmake).  They run once, in the sanitizer build, where
# their shuffled run is their run of each test alone too.
copies_programs=(test_netplay)

# held_labels: the held programs' ctest labels (each test carries its program's name) as one
# regular expression.
held_labels() { local IFS='|'; echo "^(${held_programs[*]})\$"; }

part "Build (normal)"
# Any compiler warning fails the build here.
QUARRANT_CMAKE_OPTIONS="-DQR_WERROR=ON ${QUARRANT_CMAKE_OPTIONS:-}" "$here/scripts/setup.sh" test || status=1
part_end "Build (normal)"

# Beside the normal build's suite, at low priorities, so that they take only the processor time the
# tests leave (tests that wait, window runs starting) and hardly slow them: the sanitizer build
# (nice 10: its suite comes next), and the format check and clang-tidy (nice 19: wanted only at the
# end), their output kept for the part that shows it.
asan="$build/asan-build"
asan_start=$SECONDS
mkdir -p "$build"
nice -n 10 bash "$here/scripts/sanitizer_build.sh" > "$build/sanitizer-build.out" 2>&1 &
asan_pid=$!
checks_start=$SECONDS
if [ "${QUARRANT_FORMAT_CHECK:-on}" = off ]; then
  echo "QUARRANT_FORMAT_CHECK=off: the format check is left out" > "$build/format.out"
  format_pid=""
else
  nice -n 19 bash "$here/scripts/check_format.sh" > "$build/format.out" 2>&1 &
  format_pid=$!
fi
nice -n 19 bash "$here/scripts/tidy.sh" > "$build/tidy.out" 2>&1 &
tidy_pid=$!

part "Test suite (normal build)"
# The walk-throughs that run in a real X window (label in_window) run there, not twice; the
# copies' programs run in the sanitizer build.
once_labels="in_window"
for p in "${copies_programs[@]}"; do
  [[ " ${held_programs[*]} " == *" $p "* ]] && once_labels="$once_labels|$p"
done
once_labels="^($once_labels)\$"
bash "$here/scripts/ctest_costs.sh" "$build"
(cd "$build" && ctest --output-on-failure -j"$jobs" -LE "$once_labels") || status=1
part_end "Test suite (normal build)"

part "Package"
# From the normal build, while the sanitizer build goes on: installed into a scratch folder, the
# game run from elsewhere, its desktop files, manual pages and unit validated, lintian.
{ bash "$here/scripts/package.sh" && bash "$here/scripts/check_package.sh"; } || status=1
part_end "Package"

part "Build (sanitizer)"
asan_built=1
wait $asan_pid || { status=1; asan_built=0; }
cat "$build/sanitizer-build.out"
echo "== Build (sanitizer) took $(( SECONDS - asan_start )) s from its start beside the normal suite"
part_end "Build (sanitizer), after the normal suite,"

part "Test suite (sanitizer build)"
if [ $asan_built = 1 ]; then
  # The sanitizers' settings hold for this part only (the fuzz targets keep leak checking).
  saved_asan="${ASAN_OPTIONS-}" saved_ubsan="${UBSAN_OPTIONS-}"
  . "$here/scripts/sanitizer_env.sh"
  # Every test once, the as-a-player runs among them; a sanitizer report ends its test and fails
  # it.  The held programs run whole, one process each, in the order drawn from the seed (their
  # runs of each test alone are the normal build's), the tests of any other program each in its
  # own process.  The runs in a real X window are the normal build's: their tests run here
  # whole, in the offscreen window.
  bash "$here/scripts/ctest_costs.sh" "$asan"
  (cd "$asan" && ctest --output-on-failure -j"$jobs" -LE "$(held_labels)|^window_run\$") > "$asan/ctest.log" 2>&1 || status=1
  tail -n 25 "$asan/ctest.log"
  run_programs "$asan" "$asan/test-logs" shuffled
  if cat "$asan/ctest.log" "$asan"/test-logs/*.log 2>/dev/null \
       | grep -qE "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer"; then
    echo "Sanitizer reports:"
    cat "$asan/ctest.log" "$asan"/test-logs/*.log 2>/dev/null \
      | grep -E -A12 "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" | head -80
    status=1
  fi
  export ASAN_OPTIONS="$saved_asan" UBSAN_OPTIONS="$saved_ubsan"
  [ -z "$saved_asan" ] && unset ASAN_OPTIONS
  [ -z "$saved_ubsan" ] && unset UBSAN_OPTIONS
fi
part_end "Test suite (sanitizer build)"

part "Fuzzing"
# 10 s a target here (fuzz.sh's own default is 20).
QUARRANT_FUZZ_SECONDS="${QUARRANT_FUZZ_SECONDS:-10}" bash "$here/scripts/fuzz.sh" || status=1
part_end "Fuzzing"

part "Format and clang-tidy"
# Their runs started after the normal build; what is left of them now has the processors alone.
if [ -n "$format_pid" ]; then
  wait $format_pid || status=1
fi
head -n 40 "$build/format.out"  # the count, and the first files it names
wait $tidy_pid || status=1
tail -n 60 "$build/tidy.out"
echo "== Format and clang-tidy took $(( SECONDS - checks_start )) s from their start beside the normal suite"
part_end "Format and clang-tidy, after the fuzzing,"

part "Benchmarks (short)"
# Alone, last: each measures, however briefly.  The whole output stays in build/bench-short.log.
bash "$here/scripts/bench_short.sh" > "$build/bench-short.log" 2>&1 \
  || { status=1; tail -n 40 "$build/bench-short.log"; }
grep -E '^== .* took|FAILED|aim|NOT MET|identical|fingerprint|problems' "$build/bench-short.log" || true
part_end "Benchmarks (short)"
exit $status
