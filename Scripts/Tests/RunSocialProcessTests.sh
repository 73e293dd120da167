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
mkfifo "$work/input"
"$mono" "$server" --app quarn3 --signing process-signing --seed "$work/seed" < "$work/input" > "$work/server.out" 2>&1 &
server_pid=$!
exec 3> "$work/input"
trap 'exec 3>&-; wait $server_pid 2>/dev/null || true' EXIT
for i in $(seq 1 100); do
  grep -q '^listening ' "$work/server.out" 2>/dev/null && break
  sleep 0.1
done
base=$(sed -n 's/^listening //p' "$work/server.out")
[ -n "$base" ] || { cat "$work/server.out"; echo "the server did not start"; exit 1; }
for entry in "$data"/*; do
  [ -e "$entry" ] || continue
  case "$(basename "$entry")" in settings.assets|socialsdk.assets) continue ;; esac
  ln -s "$entry" "$work/data/"
done
cat > "$work/descriptions/settings.assets.json" <<JSON
{"objects": [{"class": "TextAsset", "name": "Settings",
  "fields": {"m_Name": "settings", "m_Script": "server.base1 = $base\nserver.signingText = process-signing\nsocial.picturePrefix = ${base}pictures/\nsocial.pictureSuffix = /picture\nscene.map = Placement\n"}}]}
JSON
cat > "$work/descriptions/socialsdk.assets.json" <<'JSON'
{"objects": [{"class": "TextAsset", "name": "Social Sdk Script",
  "fields": {"m_Name": "socialsdk", "m_Script": "user = me Me Player\nlogin = ok\ntoken = process-token\nfriend = ann Ann Berg\nfriend = bob Bob Carr\nfriend = cy Cy Young\n"}}]}
JSON
"$builder" "$work/descriptions" "$work/data" > "$work/builder.out" 2>&1 || { cat "$work/builder.out"; exit 1; }
status=0
env XDG_DATA_HOME="$work/home" "$player" --run-tests SocialProcessTests.dll --data "$work/data" > "$work/player.out" 2>&1 || status=$?
grep -E '^\[(PASS|FAIL)\]|passed, |Log-in to friends' "$work/player.out" || true
exec 3>&-
wait $server_pid
trap - EXIT
cat "$work/server.out"
if [ $status -ne 0 ]; then
  tail -n 60 "$work/player.out"
  exit 1
fi
grep -q '^1 passed, 0 failed$' "$work/player.out"
# Nothing was refused, and an upload (request 2) reached the server after the restore.
! grep -q 'refused' "$work/server.out"
grep -q '^request 2 answered$' "$work/server.out"
