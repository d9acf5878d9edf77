# Sourced by the scripts that build before they measure or check (reliability, bench, render-bench).
# `quietly CMD ARGS...` runs a build step with its output held back so the figures stay readable,
# and shows that output when the step fails: a compile error must stop the run with its message,
# not without a word.
quietly() {
  local log status=0
  log="$(mktemp)"
  "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "$(basename "$0"): failed (status $status): $*" >&2
  fi
  rm -f "$log"
  return "$status"
}
