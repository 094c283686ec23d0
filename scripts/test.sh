#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs the whole test suite headless, three ways:
#   1. the normal build (what players get, warnings as errors) and its test suite: every test in
#      its own process, except the walk-throughs that run in a real X window (label in_window,
#      tests/CMakeLists.txt), which run there, and the tests of copies_programs below; then every
#      test program (held_programs below) once shuffled;
#   2. the same sources and tests built by clang with the address and undefined-behaviour
#      sanitizers (build/asan-build, scripts/sanitizer_build.sh), where any memory fault or
#      undefined behaviour fails its test: every test program once whole (all its tests in
#      declared order, one process each), and the tests of no program (the layering check, what play.sh builds);
#   3. short fuzzing runs of the readers of outside files (scripts/fuzz.sh), built in the
#      sanitizer build.
# The shuffled runs take one seed drawn per run and printed; QUARRANT_TEST_SEED=N repeats it.
# No test is run again after a failure.  Every part runs even when an earlier one failed and
# prints its time at its end; the exit status is the failure of any.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy QUARRANT_TEST=1
jobs="$(nproc)"
status=0
# Every test program runs shuffled in the normal build and whole in the sanitizer build, the
# longest first so that the runs side by side end together: test_netplay's tests start copies of
# the game (three or four minutes on two processors), then come the walk-throughs' programs.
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
# own: the test process itself holds next to nothing, so their shuffled run is their run of each
# test alone too, and they are not run a second time test by test.
copies_programs=(test_netplay)

# held_labels: the held programs' ctest labels (each test carries its program's name) as one
# regular expression.
held_labels() { local IFS='|'; echo "^(${held_programs[*]})\$"; }

part "Build (normal)"
# Any compiler warning fails the build here.
QUARRANT_CMAKE_OPTIONS="-DQR_WERROR=ON ${QUARRANT_CMAKE_OPTIONS:-}" "$here/scripts/setup.sh" test || status=1
part_end "Build (normal)"

# The sanitizer build is made beside the normal build's suite, at the lowest priority: it takes
# only the processor time the tests leave (those that run alone, copies of the game waiting on
# each other) and hardly slows them.
asan="$build/asan-build"
asan_start=$SECONDS
mkdir -p "$build"
nice -n 19 bash "$here/scripts/sanitizer_build.sh" > "$build/sanitizer-build.out" 2>&1 &
asan_pid=$!

part "Test suite (normal build)"
# The walk-throughs that run in a real X window (label in_window) run there, not twice; the
# copies' programs run in their shuffled runs.
once_labels="in_window"
for p in "${copies_programs[@]}"; do
  [[ " ${held_programs[*]} " == *" $p "* ]] && once_labels="$once_labels|$p"
done
once_labels="^($once_labels)\$"
(cd "$build" && ctest --output-on-failure -j"$jobs" -LE "$once_labels") || status=1
run_programs "$build" "$build/test-logs" shuffled
part_end "Test suite (normal build)"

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
  # it.  The held programs run whole, one process each (their other runs are the normal
  # build's), the tests of any other program each in its own process.  The runs in a real X
  # window are the normal build's: their tests run here whole, in the offscreen window.
  (cd "$asan" && ctest --output-on-failure -j"$jobs" -LE "$(held_labels)|^window_run\$") > "$asan/ctest.log" 2>&1 || status=1
  tail -n 25 "$asan/ctest.log"
  run_programs "$asan" "$asan/test-logs" whole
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
bash "$here/scripts/fuzz.sh" || status=1
part_end "Fuzzing"
exit $status
