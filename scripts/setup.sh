#!/usr/bin/env bash
# Installs what is missing (Debian packages), configures and builds the game, the tests and the
# default "Quarrant Resources".  Used by play.sh and test.sh; safe to run again at any time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"

packages=(build-essential cmake pkg-config
          libsdl2-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libopenal-dev libopenal1
          libespeak-ng-dev espeak-ng-data libfreetype-dev fonts-dejavu-core fonts-nanum
          libgtest-dev libbenchmark-dev imagemagick sox xvfb xauth clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

mkdir -p "$build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)"
