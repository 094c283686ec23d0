#!/usr/bin/env bash
# scripts/ctest_costs.sh: the times of a run with --schedule-random (random numbers) go, true times
# and the list of the tests that failed last stay, and a build folder without the file is left so.
# Usage: ctest_costs_test.sh SOURCE_FOLDER
set -euo pipefail
src="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
bash "$src/scripts/ctest_costs.sh" "$tmp"  # no record yet
[ ! -e "$tmp/Testing" ] || { echo "a folder was made where there was no record"; exit 1; }
mkdir -p "$tmp/Testing/Temporary"
costs="$tmp/Testing/Temporary/CTestCostData.txt"
printf '%s\n' "Walk.Title 3 12.5" "Random.One 2 7.1921e+08" "Window.Run 1 190.25" "Random.Two 2 1.02647e+09" \
  "---" "Walk.Title" > "$costs"
bash "$src/scripts/ctest_costs.sh" "$tmp"
want="$(printf '%s\n' "Walk.Title 3 12.5" "Window.Run 1 190.25" "---" "Walk.Title")"
if [ "$(cat "$costs")" != "$want" ]; then
  echo "the record after ctest_costs.sh:"; cat "$costs"; echo "wanted:"; echo "$want"; exit 1
fi
