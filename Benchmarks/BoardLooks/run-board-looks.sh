#!/bin/bash
# The board's looks and frames at 640x1136 in the release player on the test bundle's Board
# scene (BoardLooksBenchmark.dll), and in the same sitting the sample play-scene frame of
# PlaySceneBenchmark as the yardstick. Run from build/release/.
# Usage: Benchmarks/BoardLooks/run-board-looks.sh   (from the source tree, cwd build/release)
set -euo pipefail
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
./QuarnPlayer --headless --data TestData --scene Board --screen 640x1136 --run-tests BoardLooksBenchmark.dll 2>/dev/null \
  | grep -E '^(board looks|ResetVisuals|of a reset|settled frames|colour bomb|\[FAIL\])' || true
./Benchmarks/PlaySceneBenchmark --benchmark_filter='BM_PlaySceneFrame/batching:1' 2>/dev/null \
  | grep -E 'BM_PlaySceneFrame' || true
