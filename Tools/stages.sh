# Stage timing for Tools/run-tests.sh and .ci/run (sourced, not run).
#
#   stage NAME command ...   runs the command and records its wall time and the CPU time
#                            (user + system) of every process it started
#   stage_summary            prints the recorded stages
#
# Stages are appended to $QUARN_STAGE_LOG, so a caller that sets it (CI) can print the
# stages of both scripts together.
: "${QUARN_STAGE_LOG:=$(mktemp)}"
export QUARN_STAGE_LOG

# CPU seconds (user + system) of the shell's finished children so far, into _quarn_cpu.
# `times` must run in this shell (a subshell starts from zero), so its output goes through
# a file.
_quarn_children_cpu() {
  local file
  file=$(mktemp)
  times > "$file"
  _quarn_cpu=$(awk 'NR == 2 { s = 0; for (i = 1; i <= 2; i++) { split($i, a, "m"); sub("s", "", a[2]); s += a[1] * 60 + a[2] } printf "%.0f", s }' "$file")
  rm -f "$file"
}

stage() {
  local name=$1
  shift
  local start=$SECONDS cpu0
  _quarn_children_cpu
  cpu0=$_quarn_cpu
  "$@"
  _quarn_children_cpu
  printf '%s\t%d\t%d\n' "$name" $((SECONDS - start)) $((_quarn_cpu - cpu0)) >> "$QUARN_STAGE_LOG"
  printf 'stage: %s took %d s (%d s CPU)\n' "$name" $((SECONDS - start)) $((_quarn_cpu - cpu0))
}

stage_summary() {
  echo "stage times ($(nproc) cores):"
  awk -F'\t' '{ printf "  %-12s %6d s wall %7d s CPU\n", $1, $2, $3 }' "$QUARN_STAGE_LOG"
}
