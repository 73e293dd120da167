#!/bin/sh
# The online services end to end against the stand-in server as a process of its own:
#   RunSocialProcessTests.sh PLAYER DATA MONO GAME_SERVER BUNDLE_BUILDER WORK
# Starts the server with a seed (the player's copy at level 30, three friends with results and
# pictures, a pack named ../x), builds a data folder that is DATA but for its settings and
# social network script (written with the server's address), runs SocialProcessTests.dll
# there, ends the server and checks the upload that followed the restore.
set -eu
player=$1 data=$2 mono=$3 server=$4 builder=$5 work=$6
rm -rf "$work"
mkdir -p "$work/descriptions" "$work/data"
cat > "$work/seed" <<'SEED'
user me summary_name:quarn3;summary_user:me;summary_level:30;summary_coins:77|[{level:0,score:500,stars:3}]|level:30;coins:77;language:xx;|1
user ann summary_name:x;summary_user:ann;summary_level:5;summary_coins:0|[{level:0,score:100,stars:1};{level:4,score:200,stars:2}]|level:5;|1
user bob summary_name:x;summary_user:bob;summary_level:3;summary_coins:0|[{level:2,score:300,stars:3}]|level:3;|1
user cy summary_name:x;summary_user:cy;summary_level:2;summary_coins:0|[{level:1,score:50,stars:1}]|level:2;|1
picture ann AB
picture bob BC
picture cy CY
pack ../x
packfile level5.bytes five
SEED
. "$(dirname "$0")/ServerProcess.sh"
start_server "$mono" "$server" "$work" --app quarn3 --signing process-signing --seed "$work/seed"
overlay_data "$data" "$work" settings.assets socialsdk.assets
cat > "$work/descriptions/settings.assets.json" <<JSON
{"objects": [{"class": "TextAsset", "name": "Settings",
  "fields": {"m_Name": "settings", "m_Script": "server.base1 = $base\nserver.signingText = process-signing\nsocial.picturePrefix = ${base}pictures/\nsocial.pictureSuffix = /picture\nscene.map = Placement\n"}}]}
JSON
cat > "$work/descriptions/socialsdk.assets.json" <<'JSON'
{"objects": [{"class": "TextAsset", "name": "Social Sdk Script",
  "fields": {"m_Name": "socialsdk", "m_Script": "user = me Me Player\nlogin = ok\ntoken = process-token\nfriend = ann Ann Berg\nfriend = bob Bob Carr\nfriend = cy Cy Young\n"}}]}
JSON
build_overlay "$builder" "$work"
run_player "$player" "$work" SocialProcessTests.dll
stop_server "$work"
if [ $status -ne 0 ]; then
  tail -n 60 "$work/player.out"
  exit 1
fi
grep -q '^1 passed, 0 failed$' "$work/player.out"
# Nothing was refused, and an upload (request 2) reached the server after the restore.
! grep -q 'refused' "$work/server.out"
grep -q '^request 2 answered$' "$work/server.out"
