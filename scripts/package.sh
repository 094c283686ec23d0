#!/usr/bin/env bash
# Builds the Debian package of the game, quarrant_VERSION_amd64.deb, in the build folder (installing
# what is missing, as setup.sh does), and prints its path.  It is made by CPack from the build
# already there (dist/CMakeLists.txt), so a build that is up to date is not built again.
#   sudo apt install ./build/quarrant_VERSION_amd64.deb    installs it
#   sudo apt remove quarrant                               removes it (the players' files stay)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"

"$here/scripts/setup.sh" package
# The package's files alone are made anew (a package made earlier is replaced).
rm -rf "$build/package"
rm -f "$build"/quarrant_*.deb
(cd "$build" && cpack --config CPackConfig.cmake -B "$build/package" > "$build/package.log" 2>&1) \
  || { cat "$build/package.log"; exit 1; }
deb="$(ls "$build"/quarrant_*.deb 2>/dev/null | head -n 1)"
if [ -z "$deb" ]; then
  cat "$build/package.log"
  echo "package.sh: CPack made no package" >&2
  exit 1
fi
echo "$deb"
