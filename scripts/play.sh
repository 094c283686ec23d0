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
"$here/scripts/setup.sh"
build="${QUARRANT_BUILD_DIR:-$here/build}"
cd "$build/bin"

# --choose-language: the game asks for its language at this start (and keeps the choice), as it
# does when the display settings hold no language.  Only the language field of the file changes.
if [ "${1:-}" = "--choose-language" ]; then
  shift
  prefs="${QUARRANT_PREFS_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/quarrant}"
  file="$prefs/Quarrant Resolution.prf"
  mkdir -p "$prefs"
  if [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -ne 25 ] || [ "$(head -c 1 "$file")" != "i" ]; then
    # A fresh file: byte order 'i', version 3, 1024 x 768 x 16, resolution switching on.
    printf 'i\x03\x00\x00\x00\x00\x00\x80\x44\x00\x00\x40\x44\x00\x00\x80\x41\x01\x00\x00\x00' > "$file"
    printf '\xff\xff\xff\xff' >> "$file"
  else
    printf '\xff\xff\xff\xff' | dd of="$file" bs=1 seek=21 conv=notrunc status=none
  fi
fi

exec ./quarrant "$@"
