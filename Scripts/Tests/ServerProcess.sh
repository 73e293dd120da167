# Shared steps of the tests that run the player against the stand-in server as a process of
# its own (sourced by RunServerProcessTests.sh and RunSocialProcessTests.sh).
#   start_server MONO SERVER WORK ARGS...   starts it on a free loopback port; sets $base
#   overlay_data DATA WORK NAMES...         links DATA's files into WORK/data but NAMES, which
#                                           the caller describes in WORK/descriptions
#   build_overlay BUILDER WORK              writes the described files into WORK/data
#   run_player PLAYER WORK ASSEMBLY         runs the assembly's tests there; sets $status
#   stop_server WORK                        closes its input and waits for its report

start_server() {
  mono=$1 server=$2 work=$3
  shift 3
  mkfifo "$work/input"
  "$mono" "$server" "$@" < "$work/input" > "$work/server.out" 2>&1 &
  server_pid=$!
  exec 3> "$work/input"
  trap 'exec 3>&-; wait $server_pid 2>/dev/null || true' EXIT
  for i in $(seq 1 100); do
    grep -q '^listening ' "$work/server.out" 2>/dev/null && break
    sleep 0.1
  done
  base=$(sed -n 's/^listening //p' "$work/server.out")
  [ -n "$base" ] || { cat "$work/server.out"; echo "the server did not start"; exit 1; }
}

overlay_data() {
  data=$1 work=$2
  shift 2
  for entry in "$data"/*; do
    [ -e "$entry" ] || continue
    name=$(basename "$entry")
    skip=0
    for own in "$@"; do
      [ "$name" = "$own" ] && skip=1
    done
    [ $skip -eq 1 ] || ln -s "$entry" "$work/data/"
  done
}

build_overlay() {
  "$1" "$2/descriptions" "$2/data" > "$2/builder.out" 2>&1 || { cat "$2/builder.out"; exit 1; }
}

run_player() {
  status=0
  env XDG_DATA_HOME="$2/home" "$1" --run-tests "$3" --data "$2/data" > "$2/player.out" 2>&1 || status=$?
  grep -E '^\[(PASS|FAIL)\]|passed, |Log-in to friends' "$2/player.out" || true
}

stop_server() {
  exec 3>&-
  wait $server_pid
  trap - EXIT
  cat "$1/server.out"
}
