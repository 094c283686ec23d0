#!/usr/bin/env bash
# Installs what is missing (Debian packages), configures and builds.  Safe to run again at any time.
#   setup.sh play   what playing needs: the compiler, the libraries, the game, its resources and
#                   the online world's server
#   setup.sh package  what playing needs, the desktop's icons and the tools that make the Debian
#                   package (scripts/package.sh)
#   setup.sh test   (the default) all of that, plus the test, benchmark and fuzzing tools,
#                   clang-format and clang-tidy (of the same release as clang) and the checkers of
#                   the package and its files, and builds everything
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"
what="${1:-test}"
case "$what" in play|package|test) ;; *) echo "usage: setup.sh [play|package|test]" >&2; exit 2 ;; esac

packages=(build-essential cmake ninja-build pkg-config
          libsdl2-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libopenal-dev libopenal1
          libespeak-ng-dev espeak-ng-data libfreetype-dev fonts-dejavu-core fonts-nanum)
# CPack's Debian package: dpkg-shlibdeps (dpkg-dev) finds the dependencies, `file` the programs.
packaging=(dpkg-dev file)
if [ "$what" = package ]; then
  packages+=("${packaging[@]}")
fi
if [ "$what" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev imagemagick sox xvfb xauth clang clang-format clang-tidy ccache)
  # The package's checks (scripts/check_package.sh): lintian, the desktop entry's and the AppStream
  # file's validators, man and lexgrog for the manual pages, systemd-analyze for the unit, and
  # xwininfo for the window's title and class.
  packages+=("${packaging[@]}" lintian desktop-file-utils appstream man-db systemd x11-utils)
fi

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
updated=0
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ $updated -eq 0 ]; then $sudo_cmd apt-get update -qq; updated=1; fi
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
}
install_missing "${packages[@]}"

# The fuzzing runtime that goes with the default clang: the unversioned libclang-rt-dev follows
# it where the release has one, else the libclang-rt-N-dev of the clang -dumpversion major N.
if [ "$what" = test ]; then
  if apt-cache show libclang-rt-dev >/dev/null 2>&1; then
    install_missing libclang-rt-dev
  else
    major="$(clang -dumpversion 2>/dev/null | cut -d. -f1)"
    if [ -n "$major" ] && apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1; then
      install_missing "libclang-rt-$major-dev"
    fi
  fi
fi

mkdir -p "$build"
# The player's build leaves the test suite out unless GoogleTest is there (a developer's build
# keeps its tests when play.sh runs in it).
tests=ON
if [ "$what" != test ] && ! dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q "install ok installed"; then
  tests=OFF
fi
# ccache, when present, keeps the objects of earlier builds; QUARRANT_CMAKE_OPTIONS adds options
# (scripts/test.sh: -DQR_WERROR=ON).
# ccache's hits hold across checkouts in other folders: paths under the checkout are hashed
# relative to it, and the build folder's own path is left out of the hash.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
read -r -a extra <<< "${QUARRANT_CMAKE_OPTIONS:-}"
# A new build folder is made for Ninja, which schedules the whole build at once; one configured
# earlier keeps its generator.
generator=()
[ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQR_TESTS=$tests "${launcher[@]}" "${extra[@]}" \
  > "$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }
if [ "$what" = play ]; then
  cmake --build "$build" -j"$(nproc)" --target quarrant resources quarrant_server
elif [ "$what" = package ]; then
  cmake --build "$build" -j"$(nproc)" --target quarrant resources quarrant_server icons
else
  cmake --build "$build" -j"$(nproc)"
fi
