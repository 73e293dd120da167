#!/bin/bash
# A series of seeded headless runs split by seed over N player processes, the way the
# play-tester runs its series: each process plays a contiguous block of seeds (one runtime and
# one random generator per process), the blocks are merged in seed order and compared with
# the same series played by one process. For each N of the list (default 1, 2, 4 and the
# core count) prints runs/s of the N processes together and their ratio to N x the
# single-process rate (goal >= 0.85), and whether the merged series equals the single one.
# The player's start-up (the time of a one-run process) is shown, and the rates are given
# both with it and with it taken off every process.
# Usage: parallel-series.sh PLAYER DATA [LEVEL] [RUNS] [N...]
set -euo pipefail
player=$1 data=$2 level=${3:-plain6} runs=${4:-400}
shift $(( $# < 4 ? $# : 4 ))
cores=$(nproc)
counts=("$@")
if (( ${#counts[@]} == 0 )); then
  counts=(1 2 4)
  (( cores > 4 )) && counts+=("$cores")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

runs_of() { grep -E '^(run|move|result|board)' "$1"; }
now() { date +%s.%N; }
elapsed() { awk -v a="$(now)" -v b="$1" 'BEGIN { print a - b }'; }

start=$(now)
"$player" --data "$data" --board-sim "$level" --first-seed 0 --runs 1 > /dev/null 2>&1
startup=$(elapsed "$start")
start=$(now)
"$player" --data "$data" --board-sim "$level" --first-seed 0 --runs "$runs" > "$work/single.out" 2> "$work/single.err"
single=$(elapsed "$start")
runs_of "$work/single.out" > "$work/single.runs"
awk -v r="$runs" -v s="$single" -v u="$startup" -v l="$level" -v c="$cores" 'BEGIN {
  printf "level %s, %d runs, %d cores, start-up %.2f s; one process: %.1f runs/s, %.1f without start-up\n", l, r, c, u, r / s, r / (s - u) }'

failed=0
for n in "${counts[@]}"; do
  per=$(( (runs + n - 1) / n ))
  start=$(now)
  pids=()
  for ((c = 0; c < n; c++)); do
    first=$((c * per))
    count=$(( first + per > runs ? runs - first : per ))
    (( count > 0 )) || continue
    "$player" --data "$data" --board-sim "$level" --first-seed "$first" --runs "$count" > "$work/part$c.out" 2> "$work/part$c.err" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  parallel=$(elapsed "$start")
  : > "$work/merged.runs"
  for ((c = 0; c < n; c++)); do
    [[ -f "$work/part$c.out" ]] && runs_of "$work/part$c.out" >> "$work/merged.runs"
  done
  rm -f "$work"/part*.out
  if cmp -s "$work/single.runs" "$work/merged.runs"; then same=yes; else same=NO; failed=1; fi
  awk -v r="$runs" -v s="$single" -v p="$parallel" -v u="$startup" -v n="$n" -v same="$same" 'BEGIN {
    printf "N=%d: %.1f runs/s, aggregate / (N x one process) %.3f; without start-up %.1f runs/s, %.3f (goal >= 0.85); merged series equal: %s\n",
      n, r / p, s / (p * n), r / (p - u), (s - u) / ((p - u) * n), same }'
done
exit $failed
