#!/bin/bash
# The instructions one seeded run of a level takes on two builds of the game, counted by
# valgrind: unlike the timings, the count does not move with the machine's load, so a change
# of a few per cent shows. BEFORE and AFTER are bundle folders (<build>/Data); LEVELS are
# level numbers of the benchmark (0 plain6, 1 specials, 2 obstacles, 3 goalpieces, 4 timed).
# Each side plays seeds 0 to RUNS-1 and, apart, seed 0 alone; the difference, over RUNS-1 runs,
# leaves out the start-up and the first run's compiling. BEFORE's bundle must hold benchmark
# loops built against its game assembly (a bundle of a build of this benchmark does).
# Usage: instructions.sh BEFORE AFTER [RUNS] [LEVELS...]
# Run from build/release/Benchmarks/ (the benchmark program is ./BoardBenchmark).
set -euo pipefail
before=$1 after=$2 runs=${3:-20}
shift $(( $# < 3 ? $# : 3 ))
levels=${*:-0 1 2 4}
bench=${BOARD_BENCHMARK:-./BoardBenchmark}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() { # bundle runs level -> instructions
  QUARN_DATA=$1 valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$bench" --runs-only \
    --runs="$2" --benchmark_filter="BM_HeadlessRunsFixed/$3/" 2>&1 >/dev/null | sed -n 's/.*I *refs: *//p' | tr -d ,
}

for level in $levels; do
  for side in before after; do
    data=$before
    [[ $side == after ]] && data=$after
    count "$data" 1 "$level" > "$work/$side.$level.1" &
    count "$data" "$runs" "$level" > "$work/$side.$level.n" &
  done
  wait
  b=$(( ($(cat "$work/before.$level.n") - $(cat "$work/before.$level.1")) / (runs - 1) ))
  a=$(( ($(cat "$work/after.$level.n") - $(cat "$work/after.$level.1")) / (runs - 1) ))
  awk -v l="$level" -v b="$b" -v a="$a" \
    'BEGIN { printf "level %s: %.3f M instructions per run before, %.3f M after: %.4fx\n", l, b / 1e6, a / 1e6, a / b }'
done
