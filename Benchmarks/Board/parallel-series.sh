#!/bin/bash
# A series of seeded headless runs split by seed over one player process per core, the way the
# play-tester runs its series: each process plays a contiguous block of seeds (one runtime and
# one random generator per process), the blocks are merged in seed order and compared with
# the same series played by one process. Prints runs/s of both and the ratio of the
# aggregate rate to cores x the single-process rate (goal >= 0.8).
# Usage: parallel-series.sh PLAYER DATA [LEVEL] [RUNS] [CORES]
set -euo pipefail
player=$1 data=$2 level=${3:-plain6} runs=${4:-400} cores=${5:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs_of() { grep -E '^(run|move|result|board)' "$1"; }

start=$(date +%s.%N)
"$player" --data "$data" --board-sim "$level" --first-seed 0 --runs "$runs" > "$work/single.out" 2> "$work/single.err"
single=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { print a - b }')

per=$(( (runs + cores - 1) / cores ))
start=$(date +%s.%N)
pids=()
for ((c = 0; c < cores; c++)); do
  first=$((c * per))
  count=$(( first + per > runs ? runs - first : per ))
  (( count > 0 )) || continue
  "$player" --data "$data" --board-sim "$level" --first-seed "$first" --runs "$count" > "$work/part$c.out" 2> "$work/part$c.err" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
parallel=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN { print a - b }')

runs_of "$work/single.out" > "$work/single.runs"
: > "$work/merged.runs"
for ((c = 0; c < cores; c++)); do
  [[ -f "$work/part$c.out" ]] && runs_of "$work/part$c.out" >> "$work/merged.runs"
done
if cmp -s "$work/single.runs" "$work/merged.runs"; then same=yes; else same=NO; fi
echo "level $level, $runs runs, $cores processes; merged series equal to the single-process series: $same"
awk -v r="$runs" -v s="$single" -v p="$parallel" -v c="$cores" 'BEGIN {
  printf "single process: %.1f runs/s; %d processes: %.1f runs/s\n", r / s, c, r / p
  printf "aggregate / (cores x single): %.3f (goal >= 0.8)\n", s / (p * c) }' 
[[ $same == yes ]]
