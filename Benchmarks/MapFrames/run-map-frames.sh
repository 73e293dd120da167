#!/bin/bash
# The map's worst moving frame against its median resting frame, in the release player on the
# game bundle (MapFramesBenchmark.dll). Run from build/release/.
# Usage: Benchmarks/MapFrames/run-map-frames.sh   (from the source tree, cwd build/release)
set -euo pipefail
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
XDG_DATA_HOME="$home" ./QuarnPlayer --headless --data Data --screen 640x1136 --run-tests MapFramesBenchmark.dll 2>/dev/null \
  | grep -E '^(episode turns|page flips|\[FAIL\]|[0-9]+ passed)' || true
