#!/usr/bin/env bash
# Checks that every C and C++ file of the tree is formatted as .clang-format says: runs
# `clang-format --dry-run -Werror` on each, prints the files that are not formatted, and fails
# when there is any.  The arguments are the files to check, else every tracked source file (the
# build folders and what the build generates are never tracked, so never checked).
#   bash scripts/check_format.sh                 the whole tree
#   bash scripts/check_format.sh gfx/text.cpp    one file
# To format a file: clang-format -i FILE.  The style is clang-format 14's reading of .clang-format
# (scripts/setup.sh test installs it); CLANG_FORMAT names another binary.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
clang_format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$clang_format" >/dev/null; then
  echo "check_format: $clang_format is not installed (Debian: apt-get install clang-format)" >&2
  exit 2
fi
[ -f .clang-format ] || { echo "check_format: no .clang-format in $here" >&2; exit 2; }
# A broken .clang-format would make every file look unformatted: say so instead.
"$clang_format" --style=file --dump-config >/dev/null 2>&1 < /dev/null \
  || { echo "check_format: .clang-format cannot be read:" >&2; "$clang_format" --style=file --dump-config < /dev/null >/dev/null; exit 2; }
# Another major version may lay out some lines differently from the one the tree was formatted with.
major="$("$clang_format" --version | sed -nE 's/.*version ([0-9]+).*/\1/p')"
[ "$major" = 14 ] || echo "check_format: $clang_format is version ${major:-unknown}; the tree is formatted with 14" >&2

files=()
if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' f; do files+=("$f"); done \
    < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else
  while IFS= read -r -d '' f; do files+=("${f#./}"); done \
    < <(find . \( -path './build*' -o -path './.git' \) -prune -o -type f \
          \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0)
fi
[ ${#files[@]} -eq 0 ] && { echo "check_format: no files"; exit 0; }

# clang-format on batches of files, as many batches at a time as there are processors.  A batch
# that fails names its files that are not formatted (their "code should be clang-formatted"
# lines); its other files are run again one by one, and one that still fails is a fault (a file
# clang-format cannot read), shown with clang-format's first line.
report="$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 24 sh -c '
  tool="$0"
  out="$("$tool" --dry-run -Werror --ferror-limit=1 "$@" 2>&1 >/dev/null)" && exit 0
  for f in "$@"; do
    if printf "%s\n" "$out" | awk -v f="$f:" "index(\$0, f) == 1 && /: error: code should be clang-formatted/ \
         { found = 1 } END { exit !found }"; then
      echo "file $f"
    elif ! one="$("$tool" --dry-run -Werror --ferror-limit=1 "$f" 2>&1 >/dev/null)"; then
      echo "fault $f: $(printf "%s\n" "$one" | head -n 1)"
    fi
  done' "$clang_format" | sort || true)"
unformatted="$(echo "$report" | sed -n 's/^file //p')"
faults="$(echo "$report" | sed -n 's/^fault //p')"
if [ -n "$faults" ]; then
  echo "check_format: clang-format failed on:"
  echo "$faults" | sed 's/^/  /'
  exit 2
fi
if [ -n "$unformatted" ]; then
  echo "Not formatted ($(echo "$unformatted" | wc -l) of ${#files[@]} files; clang-format -i FILE formats one):"
  echo "$unformatted" | sed 's/^/  /'
  exit 1
fi
echo "All ${#files[@]} files formatted."
