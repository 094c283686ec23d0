#!/usr/bin/env bash
# Runs every benchmark of the build once, briefly (each with --short), headless, one after
# another so that none measures beside another.  Prints what each prints (their aims are printed,
# not held) and its time; fails when one fails to run or exits with a failure (the benchmarks
# that compare two ways of stepping fail when the ways differ), and the soak's one pass, which
# fails on a broken invariant or an unexpected alert.
#   bash scripts/bench_short.sh        the build in build/ (QUARRANT_BUILD_DIR for another)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy QUARRANT_TEST=1
cd "$build/bin"
shopt -s nullglob
programs=(bench_*)
[ ${#programs[@]} -eq 0 ] && { echo "bench_short: no benchmarks in $build/bin (Google Benchmark missing?)"; exit 1; }
[ -x soak ] || { echo "bench_short: no soak in $build/bin"; exit 1; }
programs+=(soak)
status=0
for p in "${programs[@]}"; do
  case "$p" in
    bench_startup_floor) continue ;;  # bench_startup launches it
    *) args=(--short) ;;
  esac
  echo "== $p ${args[*]}"
  start=$SECONDS
  "./$p" "${args[@]}" || { echo "== $p FAILED"; status=1; }
  echo "== $p took $(( SECONDS - start )) s"
done
exit $status
