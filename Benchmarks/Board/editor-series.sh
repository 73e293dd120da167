#!/bin/bash
# The level editor's play-tester series speed in the Editor scene of the test bundle: runs/s of
# a series on the editor's own board (a run a frame), a worker's start-up, and a series of
# RUNS runs on one worker process against one worker per CPU of the affinity mask (ratio to
# that many times one worker's rate; goal >= 0.8). Run it pinned to the CPUs to measure on:
#   flock /tmp/quarn-bench-core14.lock taskset -c 14 Benchmarks/Board/editor-series.sh build/release
# REPS (default 0) measures, that many times side by side, the ratio as the series runs
# (frames paced while its workers compute, a finished worker taking over the tail of a busy
# one's block; "cuts": how many blocks were cut), with unpaced frames, with no block cut, with
# workers started anew for each series ("cold", where the player keeps its workers), and of
# bare --board-sim processes split the same way, and prints each one's median and spread.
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
# The same split in bare --board-sim processes, no editor: the floor that process start-up and
# the machine leave to any series over worker processes.
bare() {
  local n=$1 per=$(( (runs + $1 - 1) / $1 )) start end
  start=$(date +%s.%N)
  for ((k = 0; k < n; k++)); do
    XDG_DATA_HOME="$home" "$build/QuarnPlayer" --data "$build/TestData" --headless --board-sim plain6 --first-seed $((k * per)) \
      --runs $per --moves 30 >/dev/null 2>&1 &
  done
  wait
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
cpus=$(nproc)
for i in $(seq "$reps"); do
  pair=$(run env QUARN_SERIES_PAIR=1 | grep "^pair")
  one=$(bare 1) all=$(bare "$cpus")
  echo "$pair bare $(echo "scale=3; $one / ($cpus * $all)" | bc)"
done | tee "$home.pairs"
# Median and spread of each column.
for column in $(awk 'NR == 1 {for (c = 14; c <= NF; c += 2) printf "%d ", c}' "$home.pairs"); do
  name=$(awk -v c=$((column - 1)) 'NR == 1 {print $c}' "$home.pairs")
  awk -v c=$column '{print $c}' "$home.pairs" | sort -n | awk -v name="$name" '{v[NR] = $1} END {printf "%s median %s (%s-%s) of %d\n", name, v[int((NR + 1) / 2)], v[1], v[NR], NR}'
done
rm -f "$home.pairs"
