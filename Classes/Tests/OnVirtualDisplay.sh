#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb) and exits with the command's code.
#
#   OnVirtualDisplay.sh WxHxDEPTH COMMAND [ARGUMENTS...]
#
# The server picks a free display number itself and tells it (-displayfd), so that runs started
# at the same time never meet. (xvfb-run -a picks the number from the lock files before its
# server starts: runs started together pick the same one, and after ten such misses it runs the
# command on a display where no server listens and reports 1.) Exits with 125 when the server
# does not start.
set -u
screen=$1
shift
dir=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
i=0
until [ -s "$dir/display" ]; do
    i=$((i + 1))
    if [ $i -ge 1200 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "OnVirtualDisplay: Xvfb did not start:"
        cat "$dir/log"
        kill "$server" 2>/dev/null
        rm -rf "$dir"
        exit 125
    fi
    sleep 0.05
done
DISPLAY=:$(cat "$dir/display") "$@"
rc=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit $rc
