#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source file of the tree (the game, its
# tools, the tests, the fuzz targets and the benchmarks), as many files at a time as there are
# processors, and fails on any finding.  The tree's own headers are checked through the sources
# that include them, each finding shown once.  The arguments are the files to check, else all.
#   bash scripts/tidy.sh                       the whole tree
#   bash scripts/tidy.sh battle/damage.cpp     one file (and the headers it includes)
# The compile commands come from a build folder of their own (build/tidy): configured with clang
# (as the sanitizer build is, so the fuzz targets are in) and without precompiled headers, and
# never built, so making it takes seconds.  A source whose text, included files, compile options,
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
# out/NAME.log, from the cache when its key is there.  The cache keeps, for each source and compile
# command, the files its last check read (clang writes them as it parses: no extra pass) and, under
# a key that hashes those files' contents, the findings.  So a source is checked again when it, a
# header it includes (the tree's, the system's, GoogleTest's), its compile options, the .clang-tidy
# files or clang-tidy change.  The tree's own folder is written as @ROOT@, so a clone elsewhere
# finds the same entries.
if [ "${1:-}" = --one ]; then
  f="$2"
  name="$(echo "$f" | tr / _)"
  log="$out/$name.log"
  entry="$(awk -F '\t' -v f="$f" '$1 == f { print; exit }' "$db/commands.tsv")"
  # The key of the findings: the source's entry and the files listed in $1, the tree's by their
  # contents, the system's (whose packages set their times) by size and time, which is quicker.
  result_key() {
    { echo "$base"
      sed -n "s|^@ROOT@/|$here/|p" "$1" | tr '\n' '\0' | xargs -0 -r sha256sum | sed "s|$here|@ROOT@|g" || exit 1
      sed -n '/^@ROOT@\//!p' "$1" | tr '\n' '\0' | xargs -0 -r stat -c '%n %s %Y' || exit 1
    } | sha256sum | cut -c 1-64
  }
  base=""
  if [ "$cache" != off ] && [ -n "$entry" ]; then
    base="$( { echo "$TIDY_COMMON"; echo "$f" | sed "s|$here|@ROOT@|";
               echo "$entry" | cut -f 3 | sed -E "s| -o [^ ]+ | |; s|$here|@ROOT@|g"; } | sha256sum | cut -c 1-64)"
    if [ -f "$cache/$base.deps" ] && key="$(set -o pipefail; result_key "$cache/$base.deps" 2>/dev/null)" \
       && [ -f "$cache/$key" ]; then
      sed "s|@ROOT@|$here|g" "$cache/$key" > "$log"
      exit 0
    fi
  fi
  deps="$out/$name.d"
  before="$(sha256sum < "$f")"
  if "$clang_tidy" -p "$db" --quiet --header-filter="$TIDY_FILTER" --extra-arg="-Wp,-MD,$deps" "$f" > "$log" 2>&1; then
    # The files read, one a line (the make rule's target and line ends dropped), kept when the
    # source did not change while it was checked.
    if [ -n "$base" ] && [ -f "$deps" ] && [ "$(sha256sum < "$f")" = "$before" ]; then
      mkdir -p "$cache"
      sed -E '1s/^[^:]*: *//; s/ *\\$//' "$deps" | tr -s ' ' '\n' | grep . | sort -u \
        | sed "s|^$here/|@ROOT@/|" > "$cache/$base.deps.$$"
      if key="$(set -o pipefail; result_key "$cache/$base.deps.$$")"; then
        sed "s|$here|@ROOT@|g" "$log" > "$cache/$key.$$" && mv "$cache/$key.$$" "$cache/$key"
        mv "$cache/$base.deps.$$" "$cache/$base.deps"
      fi
      rm -f "$cache/$base.deps.$$"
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
  while IFS= read -r f; do files+=("$f"); done < <(realpath -m -s -- "$@")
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
