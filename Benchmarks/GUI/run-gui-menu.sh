#!/bin/bash
# The GUI demo menu's frame in the release player on the test bundle's GUIMenu scene
# (GUIMenuBenchmark.dll): GUILayout against fixed rectangles, and the managed bytes per frame.
# Usage: Benchmarks/GUI/run-gui-menu.sh   (from the source tree, cwd build/release)
set -euo pipefail
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
./QuarnPlayer --headless --data TestData --scene GUIMenu --run-tests GUIMenuBenchmark.dll 2>/dev/null \
  | grep -E '^(gui menu|\[FAIL\])' || true
