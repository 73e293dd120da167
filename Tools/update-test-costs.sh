#!/usr/bin/env bash
# Writes cmake/TestCosts.txt, the running times CTest starts a fresh build's first run from,
# out of a build's measured times (Testing/Temporary/CTestCostData.txt, written by every
# ctest run): every test of 2 s or more, longest first. CTest starts the costliest tests
# first, so that the long ones do not begin last and leave the other cores idle at the end;
# without measured times a fresh build would start them in the order they were declared.
#
#   Tools/update-test-costs.sh [build folder]     (default: build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/test}
data="$dir/Testing/Temporary/CTestCostData.txt"
if [ ! -f "$data" ]; then
  echo "update-test-costs: $data: no measured times (run the tests first)" >&2
  exit 1
fi
awk '$0 == "---" { exit } NF == 3 && $3 >= 2 { printf "%s 1 %.1f\n", $1, $3 }' "$data" | sort -k3,3 -rn > cmake/TestCosts.txt
echo "update-test-costs: $(wc -l < cmake/TestCosts.txt) tests in cmake/TestCosts.txt"
