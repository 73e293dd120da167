#!/usr/bin/env bash
# Runs the player in a window under a small window manager (openbox) on the X display this
# script is started on (OnVirtualDisplay.sh gives it one) and works the window as a person would:
# minimise it, restore it, then end the run the way the first argument names.
#
#   WindowManagerRun.sh close|quit-key PLAYER [PLAYER OPTIONS...]
#
# Prints "step: ..." lines for each action, then the player's output; exits with the
# player's exit code (124 when a step timed out).
set -u
how=$1
shift
log=$(mktemp)
wm_pid=""
player_pid=""
finish() {
    [ -n "$player_pid" ] && kill -KILL "$player_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    echo "--- player output"
    cat "$log"
    rm -f "$log"
}
trap finish EXIT

# Waits (up to 60 s) until the player's output has the line, counting from the Nth match.
wait_for() {
    local line=$1 count=${2:-1} i=0
    until [ "$(grep -c -x -F -- "$line" "$log")" -ge "$count" ]; do
        i=$((i + 1))
        if [ $i -ge 600 ] || ! kill -0 "$player_pid" 2>/dev/null; then
            echo "step: timed out waiting for '$line' ($count)"
            exit 124
        fi
        sleep 0.1
    done
}

openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
"$@" >"$log" 2>&1 &
player_pid=$!
window=$(timeout 60 xdotool search --sync --name '^Quarn$' | head -n 1)
if [ -z "$window" ]; then
    echo "step: no window"
    exit 124
fi
wait_for "-> applicationDidFinishLaunching()"
# The engine is running once frames are presented; a short wait lets the display link tick.
sleep 1

echo "step: minimise"
xdotool windowminimize "$window"
wait_for "-> applicationDidEnterBackground()"
echo "step: restore"
xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
wait_for "-> applicationDidBecomeActive()"
sleep 0.5

case "$how" in
close)
    echo "step: close"
    wmctrl -i -c "$window"
    ;;
quit-key)
    echo "step: quit key"
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers ctrl+q
    ;;
esac
i=0
while kill -0 "$player_pid" 2>/dev/null; do
    i=$((i + 1))
    if [ $i -ge 600 ]; then
        echo "step: the player did not end"
        exit 124
    fi
    sleep 0.1
done
wait "$player_pid"
rc=$?
player_pid=""
exit $rc
