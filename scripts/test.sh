#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs the whole test suite headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" test
build="${QUARRANT_BUILD_DIR:-$here/build}"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
cd "$build"
status=0
ctest --output-on-failure -j"$(nproc)" || status=$?
# Short fuzzing runs of the readers of outside files.
bash "$here/scripts/fuzz.sh" || status=1
exit $status
