#!/bin/sh
# The store's crash table: the player is stopped by the store kit (its script, a text asset of
# the test bundle) after the kit records the charge, after the game has stored the grant (as it
# asks the kit to finish) and after the finish; each restart must have the purchase granted
# exactly once. Usage: RunStoreCrashTests.sh PLAYER DATA BUNDLE_BUILDER WORK
set -eu
player=$1 data=$2 builder=$3 work=$4
rm -rf "$work"
mkdir -p "$work/descriptions" "$work/data" "$work/home"
. "$(dirname "$0")/ServerProcess.sh"
overlay_data "$data" "$work" storekit.assets
run() {
  status=0
  env XDG_DATA_HOME="$work/home" STORE_CRASH_PHASE=$1 "$player" --run-tests StoreCrashTests.dll --data "$work/data" > "$work/player.out" 2>&1 || status=$?
  grep -E '^\[(PASS|FAIL)\]|^checked:|store kit: stopped' "$work/player.out" || true
}
for step in charged finishing finished; do
  cat > "$work/descriptions/storekit.assets.json" <<JSON
{"objects": [{"class": "TextAsset", "name": "Store Kit Script", "fields": {"m_Name": "storekit", "m_Script": "stop $step\n"}}]}
JSON
  build_overlay "$builder" "$work"
  for phase in pack upgrade; do
    # The kit forgets the upgrade as the game does, so that buying it is charged again (an
    # owned one-time product is restored free, with no charge to stop at).
    [ $phase = upgrade ] && [ -f "$work/home/quarn-storekit/state" ] && sed -i '/^owned /d' "$work/home/quarn-storekit/state"
    run $phase
    if [ $status -ne 137 ] || ! grep -q '^store kit: stopped' "$work/player.out"; then
      echo "the $phase purchase was not stopped $step (exit $status)"; tail -n 40 "$work/player.out"; exit 1
    fi
  done
done
run check
if [ $status -ne 0 ] || ! grep -q '^1 passed, 0 failed$' "$work/player.out"; then
  tail -n 40 "$work/player.out"; exit 1
fi
# The last run's deliveries finished everything.
state="$work/home/quarn-storekit/state"
! grep -q '^unfinished' "$state" || { cat "$state"; exit 1; }
grep -q '^checked: coins [0-9]*, upgrade 1$' "$work/player.out"
