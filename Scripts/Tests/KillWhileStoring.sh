#!/bin/sh
# Kills the player with SIGKILL while it stores results and preferences, several times at
# different moments, and checks after each kill that the results file is whole: 1131 bytes,
# version 1, 225 entries. Usage: KillWhileStoring.sh PLAYER DATA HOME
player=$1 data=$2 home=$3
rm -rf "$home"
mkdir -p "$home"
for delay in 0.3 0.7 1.1 1.6 2.2; do
  XDG_DATA_HOME="$home" "$player" --run-tests GameStateKillFixture.dll --data "$data" > "$home/out.txt" 2>&1 &
  pid=$!
  tries=0
  until grep -q storing "$home/out.txt" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 600 ] || ! kill -0 $pid 2>/dev/null; then
      echo "the player did not start storing"; cat "$home/out.txt"; kill -9 $pid 2>/dev/null; exit 1
    fi
    sleep 0.1
  done
  sleep $delay
  kill -9 $pid
  wait $pid 2>/dev/null
  file=$(find "$home" -name levelresults.dat | head -n 1)
  if [ -z "$file" ]; then echo "no results file after a kill at $delay s"; exit 1; fi
  size=$(wc -c < "$file")
  head=$(od -A n -t u1 -N 6 "$file" | tr -s ' ')
  if [ "$size" -ne 1131 ] || [ "$head" != " 1 0 0 0 225 0" ]; then
    echo "torn results file after a kill at $delay s: $size bytes, header$head"; exit 1
  fi
  echo "whole after a kill at $delay s"
done
