#!/usr/bin/env bash
# Builds everything (installing what is missing) and starts the game on the generated resources.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Without a display the game would run unseen on the off-screen driver, drawing as fast as it can
# until killed: say so and stop, unless that driver was asked for (SDL_VIDEODRIVER=offscreen).
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != "offscreen" ]; then
  echo "play.sh: no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Start it from a desktop session, under xvfb-run, or set SDL_VIDEODRIVER=offscreen to run it unseen." >&2
  exit 1
fi
"$here/scripts/setup.sh" play
build="${QUARRANT_BUILD_DIR:-$here/build}"
cd "$build/bin"

# The options go to the game itself (--choose-language: it asks for its language at this start
# and keeps the choice).
exec ./quarrant "$@"
