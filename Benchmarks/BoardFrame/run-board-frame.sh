#!/bin/bash
# A board frame's presentation against empty Updates on as many components, in the release
# player on the test bundle (BoardFrameBenchmark.dll). Run from build/release/.
# Usage: Benchmarks/BoardFrame/run-board-frame.sh   (from the source tree, cwd build/release)
set -euo pipefail
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
./QuarnPlayer --headless --data TestData --run-tests BoardFrameBenchmark.dll 2>/dev/null \
  | grep -E '^(board frame|empty Update|ratio|managed bytes|breakdown|\[FAIL\])' || true
