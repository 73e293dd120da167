#!/bin/sh
# Kills the player with SIGKILL while the level editor saves its level and state file, at
# moments drawn from a fixed seed, and checks after each kill that both read back whole: the
# level through a headless run of it, the state file as its four lines of name and numbers.
# Usage: KillWhileSavingLevels.sh PLAYER DATA HOME
player=$1 data=$2 home=$3
rm -rf "$home"
mkdir -p "$home"
for delay in $(awk 'BEGIN { srand(51); for (i = 0; i < 3; i++) printf "%.2f ", 0.05 + rand() * 1.5 }'); do
  XDG_DATA_HOME="$home" "$player" --run-tests EditorKillFixture.dll --data "$data" > "$home/out.txt" 2>&1 &
  pid=$!
  tries=0
  until grep -q saving "$home/out.txt" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
      echo "the player did not start saving"; cat "$home/out.txt"; kill -9 $pid 2>/dev/null; exit 1
    fi
    sleep 0.1
  done
  sleep "$delay"
  kill -9 $pid
  wait $pid 2>/dev/null
  level=$(find "$home" -name editor-level.bytes | head -n 1)
  state=$(find "$home" -name editor-state | head -n 1)
  if [ -z "$level" ] || [ -z "$state" ]; then echo "no level or state file after a kill at $delay s"; exit 1; fi
  if ! XDG_DATA_HOME="$home" "$player" --data "$data" --board-sim "$level" --sequence-seed 0 --moves 1 > "$home/sim.txt" 2>&1; then
    echo "the level does not read back after a kill at $delay s"; grep "failed" "$home/sim.txt"; exit 1
  fi
  if ! awk 'NR == 1 && $0 != "editor-level" { exit 1 } NR > 1 && $0 !~ /^-?[0-9.]+$/ { exit 1 } END { exit NR != 4 }' "$state"; then
    echo "a torn state file after a kill at $delay s:"; cat "$state"; exit 1
  fi
  echo "whole after a kill at $delay s"
done
