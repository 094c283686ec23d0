#!/usr/bin/env bash
# What `scripts/play.sh` builds before it starts the game: the game, its resources and the online
# world's server, every program the README tells a player to start from build/bin.  The system's
# commands are stood in for by ones that only note how they were called (nothing is installed or
# built), and the game by one that only notes that it was started.
# Usage: play_build_test.sh SOURCE_FOLDER
set -euo pipefail
src="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/stand-ins" "$tmp/build/bin"
stand_in() {  # name, body
  printf '#!/usr/bin/env bash\n%s\n' "$2" > "$tmp/stand-ins/$1"
  chmod +x "$tmp/stand-ins/$1"
}
stand_in cmake 'echo "cmake $*" >> "$CALLS"'
stand_in dpkg-query 'printf "install ok installed"'
stand_in apt-get 'echo "apt-get $*" >> "$CALLS"; exit 1'
stand_in sudo 'echo "sudo $*" >> "$CALLS"; exit 1'
stand_in quarrant 'echo "game $*" >> "$CALLS"'
mv "$tmp/stand-ins/quarrant" "$tmp/build/bin/quarrant"

CALLS="$tmp/calls" PATH="$tmp/stand-ins:$PATH" QUARRANT_BUILD_DIR="$tmp/build" QUARRANT_CMAKE_OPTIONS="" \
  SDL_VIDEODRIVER=offscreen bash "$src/scripts/play.sh" --choose-language

fail=0
build_call="$(grep -E '^cmake --build ' "$tmp/calls" || true)"
if [ -z "$build_call" ]; then
  echo "play.sh built nothing; its calls were:"; cat "$tmp/calls"; exit 1
fi
targets=" $(sed -E 's/.* --target //' <<< "$build_call") "
for t in quarrant resources quarrant_server; do
  case "$targets" in
    *" $t "*) ;;
    *) echo "play.sh does not build $t: $build_call"; fail=1 ;;
  esac
done
grep -qx 'game --choose-language' "$tmp/calls" || { echo "play.sh did not start the game with its options"; fail=1; }
if grep -qE '^(apt-get|sudo) ' "$tmp/calls"; then echo "play.sh installed packages that are there"; fail=1; fi
exit $fail
