#!/usr/bin/env bash
# Checks the Debian package that scripts/package.sh made, as a player's machine and Debian's tools
# would see it: unpacked into a scratch folder (dpkg-deb -x), the installed game is started from a
# folder elsewhere, headless, to its title screen and out again; the installed server answers
# --version and --help; the desktop entry, the AppStream file, the icons, the manual pages and the
# server's unit are validated; lintian looks at the package.  Each failure is named; the exit
# status is 1 when any check failed.
# Usage: check_package.sh [PACKAGE.deb]   (default: the one in the build folder)
# Needs what `setup.sh test` installs (lintian, desktop-file-utils, appstream, man-db, systemd,
# xvfb, x11-utils).
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"
deb="${1:-$(ls "$build"/quarrant_*.deb 2>/dev/null | head -n 1)}"
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "check_package.sh: no package (run scripts/package.sh first)" >&2
  exit 1
fi
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"

failed=0
fail() { echo "FAILED: $*"; failed=1; }
ok() { echo "ok: $*"; }

tmp="$(mktemp -d)"
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
root="$tmp/root"
dpkg-deb -x "$deb" "$root" || { echo "FAILED: dpkg-deb -x $deb"; exit 1; }
version="$(dpkg-deb -f "$deb" Version)"
echo "== $deb: version $version"

# ---- the name, the file name and the places ------------------------------------------------------
[ "$(basename "$deb")" = "quarrant_${version}_amd64.deb" ] || fail "the package's file name $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section is not games"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2 libopenal libespeak-ng libc6; do
  [[ "$depends" == *"$lib"* ]] || fail "the dependencies found from the programs lack $lib: $depends"
done
for f in usr/games/quarrant usr/games/quarrant_server; do
  [ -x "$root/$f" ] || fail "$f is not in the package or not executable"
done
[ -d "$root/usr/share/games/quarrant/Quarrant Resources/planets" ] || fail "the resources are not in /usr/share/games/quarrant"
[ -e "$root/usr/share/games/quarrant/Quarrant Resources/saved games" ] && fail "the package carries saved games"
games="$root/usr/games"

# ---- the versions ---------------------------------------------------------------------------------
[ "$("$games/quarrant" --version)" = "quarrant $version" ] || fail "quarrant --version: $("$games/quarrant" --version 2>&1)"
[ "$("$games/quarrant_server" --version)" = "quarrant_server $version" ] \
  || fail "quarrant_server --version: $("$games/quarrant_server" --version 2>&1)"
server_help="$("$games/quarrant_server" --help)" || fail "quarrant_server --help did not end well"
[[ "$server_help" == "usage: quarrant_server"* ]] || fail "quarrant_server --help: $server_help"
game_help="$("$games/quarrant" --help)" || fail "quarrant --help did not end well"
[[ "$game_help" == "usage: quarrant"* ]] || fail "quarrant --help: $game_help"
[ "$(zcat "$root/usr/share/doc/quarrant/changelog.gz" | head -n 1 | cut -d' ' -f2)" = "($version)" ] \
  || fail "the changelog's last entry is not of version $version"
[ -s "$root/usr/share/doc/quarrant/copyright" ] || fail "no copyright file"
ok "versions, places and dependencies"

# ---- the installed game, headless, from a folder elsewhere ------------------------------------------
# A player of its own (a fresh home, no settings of the tests): the settings, saves and log must go
# to its XDG folders, nothing into the folder it starts in or the installed ones.
work="$tmp/elsewhere"
home="$tmp/home"
mkdir -p "$work" "$home"
touch "$tmp/before-run"
sleep 1  # the installed files' times are older than anything written now
player_env=(env -u QUARRANT_PREFS_DIR -u QUARRANT_DATA_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME
            HOME="$home" SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy)
(cd "$work" && "${player_env[@]}" QUARRANT_TEST_FRAMES=60 timeout -k 5 120 "$games/quarrant") \
  > "$tmp/game.out" 2> "$tmp/game.err"
rc=$?
log="$home/.local/state/quarrant/Error.out"
if [ $rc -ne 0 ]; then
  fail "the installed game ended with status $rc"; cat "$tmp/game.err"
fi
if [ ! -f "$log" ]; then
  fail "the installed game wrote no log to ~/.local/state/quarrant/Error.out"
else
  # The driver's report, then nothing: any line after it is an alert or a problem logged.
  after="$(awk 'seen && NF; /^num_tex_units/ { seen = 1 }' "$log")"
  grep -q '^num_tex_units' "$log" || fail "the log holds no driver report"
  [ -z "$after" ] || fail "the installed game logged: $after"
fi
[ -f "$home/.config/quarrant/Quarrant1.prf" ] || fail "the settings are not in ~/.config/quarrant/"
[ -d "$home/.local/share/quarrant/saved games" ] || fail "the saved games' folder is not in ~/.local/share/quarrant/"
[ -z "$(ls -A "$work")" ] || fail "the game wrote into the folder it started in: $(ls -A "$work")"
written="$(find "$root" -newer "$tmp/before-run" | head -n 5)"
[ -z "$written" ] || fail "the game wrote into its installed folders: $written"
ok "the installed game ran to its title screen and out, from another folder"

# No display: said at once, and nothing is written.
nohome="$tmp/nohome"
mkdir -p "$nohome" "$tmp/runtime"
start=$SECONDS
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME="$nohome" XDG_RUNTIME_DIR="$tmp/runtime" \
  ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy timeout -k 5 30 "$games/quarrant") > /dev/null 2> "$tmp/nodisplay.err"
rc=$?
[ $rc -ne 0 ] && [ $rc -ne 124 ] || fail "without a display the game ended with status $rc"
grep -q "no display" "$tmp/nodisplay.err" || fail "without a display the game did not say so: $(cat "$tmp/nodisplay.err")"
[ $((SECONDS - start)) -le 10 ] || fail "without a display the game took $((SECONDS - start)) s to end"
[ -z "$(ls -A "$nohome")" ] || fail "without a display the game wrote $(ls -A "$nohome")"
ok "without a display the game says so and ends"

# ---- the desktop entry, its icons and the window ---------------------------------------------------
desktop=("$root"/usr/share/applications/*.desktop)
if [ ${#desktop[@]} -ne 1 ] || [ ! -f "${desktop[0]}" ]; then
  fail "not one desktop entry: ${desktop[*]}"
else
  id="$(basename "${desktop[0]}" .desktop)"
  desktop-file-validate "${desktop[0]}" || fail "desktop-file-validate ${desktop[0]}"
  key() { sed -n "s/^$1=//p" "${desktop[0]}" | head -n 1; }
  grep -q '^Categories=.*\bGame;' "${desktop[0]}" || fail "the desktop entry is not in the category Game"
  exe="$(key Exec)"
  [ -x "$root$exe" ] || fail "the desktop entry starts $exe, which is not installed"
  [ "$(key Icon)" = "$id" ] || fail "the desktop entry's icon $(key Icon) is not $id"
  [ "$(key StartupWMClass)" = "$id" ] || fail "the desktop entry's window class $(key StartupWMClass) is not $id"
  for s in 16 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${s}x${s}/apps/$id.png"
    if [ ! -f "$png" ]; then
      fail "no ${s}x${s} icon"
    else
      # The width and height of the PNG's header, big-endian at bytes 16 and 20.
      read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
      [ "$w $h" = "$s $s" ] || fail "the ${s}x${s} icon is $w x $h"
    fi
  done
  ok "the desktop entry $id.desktop and its icons"

  # The window's title and class, in a real X window.
  if command -v xvfb-run > /dev/null && command -v xwininfo > /dev/null; then
    cat > "$tmp/window.sh" <<'EOF'
#!/usr/bin/env bash
# In the virtual X server: the game's window as the window system knows it.
"$@" > /dev/null 2>&1 &
pid=$!
for _ in $(seq 1 150); do
  line="$(xwininfo -root -tree 2>/dev/null | grep -m1 '"Quarrant": (' || true)"
  [ -n "$line" ] && break
  sleep 0.2
done
echo "$line"
kill -TERM $pid 2>/dev/null
wait $pid
echo "status $?"
EOF
    window="$(cd "$work" && "${player_env[@]}" SDL_VIDEODRIVER=x11 timeout -k 5 120 \
      xvfb-run -a -s "-screen 0 1280x1024x24" bash "$tmp/window.sh" "$games/quarrant" 2>&1)"
    [[ "$window" == *"\"Quarrant\": (\"$id\" \"$id\")"* ]] \
      || fail "the window is not titled Quarrant with the class $id: $window"
    [[ "$window" == *"status 0" ]] || fail "the game in a window did not end well at SIGTERM: $window"
    ok "the window's title and class"
  else
    fail "xvfb-run or xwininfo is missing: the window's title and class are not checked"
  fi
fi

# ---- the AppStream file ----------------------------------------------------------------------------
meta="$root/usr/share/metainfo/${id:-none}.metainfo.xml"
if [ ! -f "$meta" ]; then
  fail "no AppStream file $meta"
else
  appstreamcli validate --no-net --strict --pedantic --explain "$meta" || fail "appstreamcli validate $meta"
  grep -q "<id>$id</id>" "$meta" || fail "the AppStream file's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || fail "the AppStream file launches no $id.desktop"
  grep -q "<release version=\"$version\"" "$meta" || fail "the AppStream file has no release $version"
  grep -q "<content_rating" "$meta" || fail "the AppStream file has no content rating"
  ok "the AppStream file"
fi

# ---- the manual pages -----------------------------------------------------------------------------
# A page as plain text, in lines long enough that no name is broken.
man_text() { zcat "$1" | groff -man -Tutf8 -rLL=250n -rHY=0 -P-cbou 2> /dev/null; }
for page in quarrant quarrant_server; do
  f="$root/usr/share/man/man6/$page.6.gz"
  if [ ! -f "$f" ]; then
    fail "no manual page $page(6)"
    continue
  fi
  lexgrog "$f" | grep -q ": \"$page - " || fail "lexgrog finds no name line in $page(6)"
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$f" 2>&1 > /dev/null)"
  [ -z "$warnings" ] || fail "man warns of $page(6): $warnings"
  zcat "$f" | grep -q "^\.TH .*\"Quarrant $version\"" || fail "$page(6) is not of version $version"
done
game_page="$(man_text "$root/usr/share/man/man6/quarrant.6.gz")"
server_page="$(man_text "$root/usr/share/man/man6/quarrant_server.6.gz")"
for opt in $(grep -oE -- '--[a-z-]+' <<< "$server_help" | sort -u); do
  grep -qF -- "$opt" <<< "$server_page" || fail "quarrant_server(6) does not tell of $opt, which --help prints"
done
for opt in $(grep -oE -- '--[a-z-]+' <<< "$game_help" | sort -u); do
  grep -qF -- "$opt" <<< "$game_page" || fail "quarrant(6) does not tell of $opt, which --help prints"
done
for var in $(grep -oE '\b(XDG|QUARRANT)_[A-Z_]+\b' "$here/README.md" | sort -u); do
  grep -qF -- "$var" <<< "$game_page" || fail "quarrant(6) does not tell of $var, which the README names"
done
for name in Error.out "Quarrant1.prf" "saved games" "Quarrant Resources"; do
  grep -qF -- "$name" <<< "$game_page" || fail "quarrant(6) does not name $name among its files"
done
ok "the manual pages"

# ---- the server's unit ---------------------------------------------------------------------------
unit="$root/usr/lib/systemd/system/quarrant_server.service"
if [ ! -f "$unit" ]; then
  fail "no unit quarrant_server.service"
else
  # Verified in the scratch folder as its root, where the unit's program is, with the system's
  # own units beside it (the targets it names).  The manual page it names is checked above.
  cp -a --no-clobber /usr/lib/systemd/system/. "$root/usr/lib/systemd/system/" 2>/dev/null
  verify="$(systemd-analyze verify --man=no --root="$root" /usr/lib/systemd/system/quarrant_server.service 2>&1)"
  rc=$?
  [ $rc -eq 0 ] && [ -z "$verify" ] || fail "systemd-analyze verify quarrant_server.service: $verify"
  for want in DynamicUser=yes ProtectHome=yes ProtectSystem=strict NoNewPrivileges=yes Restart=on-failure \
              StandardOutput=journal SocketBindDeny=any "Documentation=man:quarrant_server(6)"; do
    grep -qxF "$want" "$unit" || fail "the unit lacks $want"
  done
  grep -q "^ExecStart=/usr/games/quarrant_server " "$unit" || fail "the unit does not start /usr/games/quarrant_server"
  ok "the server's unit"
fi

# ---- lintian ----------------------------------------------------------------------------------------
if lintian --fail-on error,warning "$deb" > "$tmp/lintian.out" 2>&1; then
  ok "lintian: no error and no warning"
else
  fail "lintian:"; grep -E '^(E|W):' "$tmp/lintian.out" || cat "$tmp/lintian.out"
fi

[ $failed -eq 0 ] && echo "== the package holds" || echo "== the package has faults (above)"
exit $failed
