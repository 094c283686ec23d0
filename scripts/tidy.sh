#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of the tree (the game, its
# tools, the tests, the fuzz targets and the benchmarks), as many files at a time as there are
# processors, and fails on any finding.  The tree's own headers are checked through the sources
# that include them, each finding shown once.  The arguments are the files to check, else all.
#   bash scripts/tidy.sh                       the whole tree
#   bash scripts/tidy.sh battle/damage.cpp     one file (and the headers it includes)
# The compile commands come from a build folder of their own (build/tidy): configured with clang
# (as the sanitizer build is, so the fuzz targets are in) and without precompiled headers, and
# never built, so making it takes seconds.  A source whose preprocessed text, compile options,
# checks and clang-tidy are as at an earlier run is not checked again: its findings are taken
# from the cache (QUARRANT_TIDY_CACHE, by default ~/.cache/quarrant-tidy; "off" checks every
# source).  QUARRANT_TIDY_JOBS sets the number of clang-tidy runs at a time, CLANG_TIDY another
# binary.  The whole output stays in build/tidy/tidy.log.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUARRANT_BUILD_DIR:-$here/build}"
db="$build/tidy"
out="$db/out"
clang_tidy="${CLANG_TIDY:-clang-tidy}"
cache="${QUARRANT_TIDY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarrant-tidy}"

# One source (run by the whole run below, as many at a time as it asks for): its findings into
# out/NAME.log, from the cache when its key is there.  The key hashes the source's preprocessed
# text and its compile options (the tree's own folder written as @ROOT@, also in __FILE__, so a
# clone elsewhere finds the same), with $TIDY_COMMON (clang-tidy's version, the .clang-tidy files, the filter).
if [ "${1:-}" = --one ]; then
  f="$2"
  log="$out/$(echo "$f" | tr / _).log"
  entry="$(awk -F '\t' -v f="$f" '$1 == f { print; exit }' "$db/commands.tsv")"
  key=""
  if [ "$cache" != off ] && [ -n "$entry" ]; then
    dir="$(echo "$entry" | cut -f 2)" cmd="$(echo "$entry" | cut -f 3)"
    pp="$(echo "$cmd" | sed -E 's/ -o [^ ]+ / -o - /; s/ -c / /') -E -P -fmacro-prefix-map=$here=@ROOT@"
    key="$( { echo "$TIDY_COMMON"; echo "$cmd" | sed -E "s| -o [^ ]+ | |; s|$here|@ROOT@|g";
              cd "$dir" && eval "$pp" 2>/dev/null; } | sha256sum | cut -c 1-64)" || key=""
  fi
  if [ -n "$key" ] && [ -f "$cache/$key" ]; then
    sed "s|@ROOT@|$here|g" "$cache/$key" > "$log"
    exit 0
  fi
  if "$clang_tidy" -p "$db" --quiet --header-filter="$TIDY_FILTER" "$f" > "$log" 2>&1; then
    if [ -n "$key" ]; then
      mkdir -p "$cache"
      sed "s|$here|@ROOT@|g" "$log" > "$cache/$key.$$" && mv "$cache/$key.$$" "$cache/$key"
    fi
  else
    echo "$f" >> "$out/failed"
  fi
  exit 0
fi

jobs="${QUARRANT_TIDY_JOBS:-$(nproc)}"
if ! command -v "$clang_tidy" >/dev/null; then
  echo "tidy: $clang_tidy is not installed (Debian: apt-get install clang-tidy)" >&2
  exit 2
fi

# The compile commands: configured anew each time (CMake only rewrites what changed), so a new
# source file is in.
mkdir -p "$db"
cc=()
command -v clang++ >/dev/null && command -v clang >/dev/null && cc=(env CC=clang CXX=clang++)
if [ -f "$db/CMakeCache.txt" ] && [ ${#cc[@]} -gt 0 ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++' "$db/CMakeCache.txt"; then
  rm -rf "$db" && mkdir -p "$db"
fi
generator=()
[ ! -f "$db/CMakeCache.txt" ] && command -v ninja >/dev/null && generator=(-G Ninja)
sanitize=()
[ ${#cc[@]} -gt 0 ] && sanitize=(-DQR_SANITIZE=ON)
"${cc[@]}" cmake -S "$here" -B "$db" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${sanitize[@]}" \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON > "$db/configure.log" 2>&1 \
  || { cat "$db/configure.log"; exit 1; }
# Each source with its folder and command, a line each (CMake writes the three keys in this order).
awk -v OFS='\t' '
  function value(s) { sub(/^ *"[a-z]+": "/, "", s); sub(/",?$/, "", s); gsub(/\\"/, "\"", s); gsub(/\\\\/, "\\", s); return s }
  /^ *"directory": / { d = value($0) }
  /^ *"command": / { c = value($0) }
  /^ *"file": / { print value($0), d, c }' "$db/compile_commands.json" > "$db/commands.tsv"

files=()
if [ $# -gt 0 ]; then
  for f in "$@"; do files+=("$(cd "$(dirname "$f")" && pwd)/$(basename "$f")"); done
else
  while IFS= read -r f; do files+=("$f"); done < <(cut -f 1 "$db/commands.tsv" | grep "^$here/" | grep -v "^$build/" | sort -u)
fi
[ ${#files[@]} -eq 0 ] && { echo "tidy: no files"; exit 0; }

# Findings in the tree's own headers are shown (system headers and the build folder's are not).
folders="$(git -C "$here" ls-files | sed -n 's|/.*||p' | sort -u | paste -sd'|')"
export TIDY_FILTER="^$here/($folders)/"
export TIDY_COMMON="$("$clang_tidy" --version; echo "$TIDY_FILTER" | sed "s|$here|@ROOT@|g";
  cd "$here" && git ls-files -z -- '.clang-tidy' '*/.clang-tidy' | xargs -0 -r sha256sum)"

rm -rf "$out" && mkdir -p "$out"
start=$SECONDS
status=0
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} bash "${BASH_SOURCE[0]}" --one {} || status=1
cat "$out"/*.log > "$db/tidy.log" 2>/dev/null || true

# Each finding once (a header's are reported by every source that includes it), with its check.
findings="$(grep -E '^/.*:[0-9]+:[0-9]+: (warning|error): ' "$db/tidy.log" | sed "s|^$here/||" | sort -u || true)"
if [ -n "$findings" ]; then
  echo "$findings"
  echo
  echo "Findings by check:"
  echo "$findings" | sed -nE 's/.*\[([^]]+)\]$/\1/p' | sort | uniq -c | sort -rn
  status=1
fi
if [ -f "$out/failed" ]; then
  echo "clang-tidy failed on $(sort -u "$out/failed" | wc -l) of ${#files[@]} files (build/tidy/tidy.log has its output)"
  status=1
fi
echo "tidy: ${#files[@]} files, $(echo -n "$findings" | grep -c . || true) findings, $(( SECONDS - start )) s"
exit $status
