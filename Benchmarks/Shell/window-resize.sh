#!/usr/bin/env bash
# A resize of the release player's window, from the change of its size to the first frame
# presented at the new size with the screen re-laid: the game's title screen in a 640x1136
# window on a fresh Xvfb display turned to 1136x640 (a change of orientation on the desktop),
# the player's own figure (--timings), RUNS times; prints each and the median.
#
#   Benchmarks/Shell/window-resize.sh [RUNS] [PLAYER] [DATA]
set -euo pipefail
runs=${1:-10}
player=${2:-build/release/QuarnPlayer}
data=${3:-$(dirname "$player")/Data}

number=$(mktemp)
log=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1200x1200x24 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$number" "$log"' EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$number")"
unset WAYLAND_DISPLAY

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
figures=()
for i in $(seq "$runs"); do
    "$player" --frames 1000000 --screen 640x1136 --scene Title --data "$data" --timings >"$log" 2>&1 &
    pid=$!
    window=$(timeout 60 xdotool search --sync --name '^Quarn$' | head -n 1)
    sleep 3
    xdotool windowsize "$window" 1136 640
    sleep 1
    kill -TERM "$pid"
    wait "$pid" || true
    f=$(sed -n 's/.*presented \([0-9.]*\) ms after the window.*/\1/p' "$log")
    echo "run $i: $f ms"
    figures+=("$f")
done
echo "median: $(printf '%s\n' "${figures[@]}" | median) ms"
