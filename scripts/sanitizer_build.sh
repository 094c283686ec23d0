#!/usr/bin/env bash
# Configures and builds the sanitizer build (build/asan-build): the game, its tools, its tests and
# the fuzz targets with the address and undefined-behaviour sanitizers, made by clang (which also
# builds the fuzz targets; without clang, the default compiler makes it without them).  With clang
# any warning is an error.  The arguments are the targets to build, else everything.  Run by
# scripts/test.sh and scripts/fuzz.sh; on failure it shows the errors; the whole log stays in
# build/asan-build/build.log (build-targets.log when targets were named).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"
asan="$build/asan-build"
clang=0
command -v clang++ >/dev/null && command -v clang >/dev/null && clang=1
# A tree configured earlier with another compiler is made afresh (its compiler cannot change).
if [ $clang = 1 ] && [ -f "$asan/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++' "$asan/CMakeCache.txt"; then
  echo "sanitizer build: made afresh with clang"
  rm -rf "$asan"
fi
mkdir -p "$asan"
generator=()
[ ! -f "$asan/CMakeCache.txt" ] && command -v ninja >/dev/null && generator=(-G Ninja)
# ccache's hits hold across checkouts in other folders: paths under the checkout are hashed
# relative to it, and the build folder's own path is left out of the hash.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# clang's build is held to no warnings, as the normal build is; gcc's stand-in is not (its manual
# advises against -Werror with its sanitizers, which bring false warnings of uninitialised values).
cc=() werror=(-DQR_WERROR=OFF)
[ $clang = 1 ] && cc=(env CC=clang CXX=clang++) werror=(-DQR_WERROR=ON)
"${cc[@]}" cmake -S "$here" -B "$asan" "${generator[@]}" -DQR_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${werror[@]}" "${launcher[@]}" > "$asan/configure.log" 2>&1 || { cat "$asan/configure.log"; exit 1; }
targets=() log="$asan/build.log"
[ $# -gt 0 ] && targets=(--target "$@") log="$asan/build-targets.log"
cmake --build "$asan" -j"$(nproc)" "${targets[@]}" > "$log" 2>&1 \
  || { grep -E -B2 -A6 "error|Error" "$log" | head -60; exit 1; }
