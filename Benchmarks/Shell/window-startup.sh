#!/usr/bin/env bash
# Start to first presented frame of the release player in a window (a fresh Xvfb display)
# against headless, the two alternating run by run so that a drift of the shared machine
# reaches both alike; prints each run's figure and the medians. The figure is the player's
# own (--timings: "first frame N ms after the process started").
#
#   Benchmarks/Shell/window-startup.sh [RUNS] [PLAYER] [DATA]
set -euo pipefail
runs=${1:-10}
player=${2:-build/release/QuarnPlayer}
data=${3:-$(dirname "$player")/Data}
options=(--frames 3 --screen 640x1136 --data "$data" --screenshot /dev/null --timings)

number=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x1136x24 3>"$number" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$number"' EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
display=":$(cat "$number")"

first_frame() { sed -n 's/.*first frame \([0-9.]*\) ms after.*/\1/p'; }
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

headless=()
window=()
for i in $(seq "$runs"); do
    h=$(env -u DISPLAY -u WAYLAND_DISPLAY "$player" --headless "${options[@]}" 2>/dev/null | first_frame)
    w=$(env -u WAYLAND_DISPLAY DISPLAY="$display" "$player" "${options[@]}" 2>/dev/null | first_frame)
    echo "run $i: headless $h ms, window $w ms"
    headless+=("$h")
    window+=("$w")
done
echo "median headless: $(printf '%s\n' "${headless[@]}" | median) ms"
echo "median window:   $(printf '%s\n' "${window[@]}" | median) ms"
