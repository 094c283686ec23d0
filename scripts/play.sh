#!/usr/bin/env bash
# Builds everything (installing what is missing) and starts the game on the generated resources.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
build="${QUARRANT_BUILD_DIR:-$here/build}"
cd "$build/bin"
exec ./quarrant "$@"
