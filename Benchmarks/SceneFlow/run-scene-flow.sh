#!/bin/bash
# The scene flow's costs against their baselines, in the release player on the game bundle
# (SceneFlowBenchmark.dll), with a data home of its own. Run from build/release/.
# Usage: ../../Benchmarks/SceneFlow/run-scene-flow.sh
set -euo pipefail
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
XDG_DATA_HOME="$home" ./QuarnPlayer --headless --data Data --screen 640x1136 --run-tests SceneFlowBenchmark.dll 2>/dev/null \
  | grep -E '^(scene change|request 04|\[FAIL\]|[0-9]+ passed)' || true
