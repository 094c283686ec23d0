#!/usr/bin/env bash
# Keeps ctest's record of how long each test took true: ctest_costs.sh BUILD_DIR
# ctest starts the tests it knows to be long first, by the times of earlier runs that it keeps in
# BUILD_DIR/Testing/Temporary/CTestCostData.txt ("NAME RUNS SECONDS" a line, then "---" and the
# tests that failed last).  A run with --schedule-random writes random numbers there instead (about
# a thousand million); later runs would follow them, and the window runs (COST 1000,
# tests/CMakeLists.txt) would start last, one after another.  Every entry of more than an hour
# (longer than any test's time limit) goes; the file stays as it was otherwise.  scripts/test.sh
# runs this before each ctest run.
set -euo pipefail
costs="$1/Testing/Temporary/CTestCostData.txt"
[ -f "$costs" ] || exit 0
awk '$0 == "---" { failed = 1 } failed || NF != 3 || $3 + 0 <= 3600 { print }' "$costs" > "$costs.new"
mv "$costs.new" "$costs"
