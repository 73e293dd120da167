#!/bin/bash
# The level editor's play-tester series speed in the Editor scene of the test bundle: runs/s of
# a series on the editor's own board (a run a frame), a worker's start-up, and a series of
# RUNS runs on one worker process against one worker per CPU of the affinity mask (ratio to
# that many times one worker's rate; goal >= 0.8). Run it pinned to the CPUs to measure on:
#   flock /tmp/quarn-bench-core14.lock taskset -c 14 Benchmarks/Board/editor-series.sh build/release
# REPS (default 0) adds that many side-by-side pairs, the editor's frames paced while its
# workers compute against unpaced frames, with the ratios' medians and spread.
# Usage: editor-series.sh BUILD [RUNS [REPS]]
set -euo pipefail
build=$1 runs=${2:-400} reps=${3:-0}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
run() {
  rm -rf "$home"/*
  XDG_DATA_HOME="$home" QUARN_SERIES_RUNS="$runs" "$@" "$build/QuarnPlayer" --run-tests EditorSeriesBenchmark.dll --data "$build/TestData" \
    --scene Editor --screen 640x1136 --headless 2>/dev/null
}
if [ "$reps" -eq 0 ]; then
  run env | grep -E "runs/s|start-up|passed|FAIL"
  exit
fi
for i in $(seq "$reps"); do run env QUARN_SERIES_PAIR=1 | grep "^pair"; done | tee "$home.pairs"
# Median and spread of each column.
for column in 14 16; do
  name=$(awk -v c=$((column - 1)) 'NR == 1 {print $c}' "$home.pairs")
  awk -v c=$column '{print $c}' "$home.pairs" | sort -n | awk -v name="$name" '{v[NR] = $1} END {printf "%s median %s (%s-%s) of %d\n", name, v[int((NR + 1) / 2)], v[1], v[NR], NR}'
done
rm -f "$home.pairs"
