#!/bin/bash
# The board benchmark on two builds of the game in one sitting: BEFORE and AFTER are bundle
# folders (<build>/Data) whose game assemblies are compared. This build's benchmark loops are
# compiled against BEFORE's game assembly into a scratch bundle, then the benchmark runs on
# the two bundles in turn, REPS times each (best kept, so a busy moment spoils neither side).
# Prints per built-in level the runs/s of both by processor time and their ratio, the bytes
# allocated per move of both and their ratio, whether both played the same games (the
# digests of ten seeded runs' scores and end boards agree), and AFTER's run / (50 x move).
# Usage: before-after.sh BEFORE AFTER [REPS] [extra benchmark flags]
# Run from build/release/Benchmarks/ (the benchmark program is ./BoardBenchmark).
set -euo pipefail
before=$1 after=$2 reps=${3:-3}
shift $(( $# < 3 ? $# : 3 ))
here=$(cd "$(dirname "$0")" && pwd)
bench=${BOARD_BENCHMARK:-./BoardBenchmark}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# BEFORE's game (every assembly of its bundle: the game assembly may need others beside the
# engine's) with this build's loops.
mkdir -p "$work/before/Managed"
cp "$before"/Managed/*.dll "$work/before/Managed/"
cp -r "$before/Levels" "$work/before/"
mcs -sdk:2 -target:library -nologo -out:"$work/before/Managed/BoardBenchmarkLoops.dll" \
  -r:"$work/before/Managed/QuarnEngine.dll" -r:"$work/before/Managed/Assembly-CSharp.dll" "$here/BoardBenchmarkLoops.cs"

for ((r = 0; r < reps; r++)); do
  for side in before after; do
    data=$work/before
    [[ $side == after ]] && data=$after
    QUARN_DATA=$data "$bench" --benchmark_min_time=1 "$@" 2>/dev/null | grep -E '^(level|stats|[a-z0-9]+: us per move)' \
      > "$work/$side.$r" || true
  done
done

awk -v reps="$reps" -v work="$work" '
  function best(side, key,    r, f, line, v, m) {
    m = -1
    for (r = 0; r < reps; r++) {
      f = work "/" side "." r
      while ((getline line < f) > 0)
        if (line ~ "^level " key ":") { split(line, p, " "); v = p[3] + 0; if (v > m) m = v }
      close(f)
    }
    return m
  }
  function bytes(side, key,    f, line, p) {
    f = work "/" side ".0"
    while ((getline line < f) > 0)
      if (line ~ "^stats " key ":") { split(line, p, ","); sub(/ bytes allocated/, "", p[3]); close(f); return p[3] + 0 }
    close(f)
    return -1
  }
  function digest(side, key,    f, line, p, k) {
    f = work "/" side ".0"
    while ((getline line < f) > 0)
      if (line ~ "^stats " key ":") { k = split(line, p, "play digest "); close(f); return k > 1 ? p[2] : "?" }
    close(f)
    return "?"
  }
  BEGIN {
    n = split("plain6 specials obstacles goalpieces timed", levels, " ")
    printf "%-11s %12s %12s %8s %14s %14s %8s %s\n", "level", "runs/s before", "runs/s after", "ratio", "bytes/move bef", "bytes/move aft", "ratio", "same play"
    for (i = 1; i <= n; i++) {
      l = levels[i]; b = best("before", l); a = best("after", l); bb = bytes("before", l); ba = bytes("after", l)
      db = digest("before", l); da = digest("after", l)
      printf "%-11s %12.2f %12.2f %7.2fx %14.0f %14.0f %7.1fx %s\n", l, b, a, (b > 0 ? a / b : 0), bb, ba, (ba > 0 ? bb / ba : 0),
        (db == "?" || da == "?" ? "?" : db == da ? "yes" : "NO (" db " " da ")")
    }
    f = work "/after.0"
    while ((getline line < f) > 0) if (line ~ /us per move/) print "after " line
  }'
