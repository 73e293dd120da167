#!/bin/sh
# The game-server client against the stand-in server as a process of its own:
#   RunServerProcessTests.sh PLAYER DATA MONO GAME_SERVER BUNDLE_BUILDER WORK
# Starts the server on a free loopback port with a seed and scripted faults, builds a data
# folder that is DATA but for its settings asset (written with the server's address), runs
# ServerProcessTests.dll there, then ends the server and checks that it answered or refused
# what the tests sent.
set -eu
player=$1 data=$2 mono=$3 server=$4 builder=$5 work=$6
rm -rf "$work"
mkdir -p "$work/descriptions" "$work/data"
cat > "$work/seed" <<'SEED'
user ann name:Ann;id:ann;level:12;coins:40;|index:11,score:900,stars:3;|level:12;coins:40;|3
request bob ann 12
helper bob ann 15
gift WELCOME 1 50 coins
pack quarn3v2
packfile level5.bytes five
packfile level6.bytes six
SEED
. "$(dirname "$0")/ServerProcess.sh"
start_server "$mono" "$server" "$work" --app quarn3 --signing process-signing --seed "$work/seed" \
  --fault 9:no-reply --fault 6:cut --fault 8:bad-checksum --fault 2:negative --fault 5:stall:400 --fault 4:truncate:1
overlay_data "$data" "$work" settings.assets
cat > "$work/descriptions/settings.assets.json" <<JSON
{"objects": [{"class": "TextAsset", "name": "Settings",
  "fields": {"m_Name": "settings", "m_Script": "server.base1 = $base\nserver.signingText = process-signing\n"}}]}
JSON
build_overlay "$builder" "$work"
run_player "$player" "$work" ServerProcessTests.dll
stop_server "$work"
if [ $status -ne 0 ]; then
  tail -n 60 "$work/player.out"
  exit 1
fi
grep -q '^1 passed, 0 failed$' "$work/player.out"
# Every request the tests sent was answered (none refused), 14 in all.
[ "$(grep -c '^request .* answered$' "$work/server.out")" -eq 14 ]
! grep -q 'refused' "$work/server.out"
