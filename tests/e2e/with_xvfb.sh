# Runs a command on a private X server: with_xvfb.sh [XVFB ARGUMENTS...] -- COMMAND [ARGUMENTS...]
# Each server takes a display number picked at random from 100 to 999 and not in use. Servers
# that start while others stop never take a number just given up: a stopping server removes its
# socket after its lock, and a new server on the same number would lose its socket to it.
set -euo pipefail
server_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  server_args+=("$1")
  shift
done
[ "${1:-}" = "--" ] || { echo "usage: with_xvfb.sh [XVFB ARGUMENTS...] -- COMMAND..." >&2; exit 2; }
shift

server_dir=$(mktemp -d)
server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$server_dir"
}
trap stop_server EXIT

# Starts a server on a free display and sets `display` and `server_pid`.
start_server() {
  display=""
  for _ in $(seq 1 20); do
    number=$((RANDOM % 900 + 100))
    [ -e "/tmp/.X$number-lock" ] && continue
    [ -e "/tmp/.X11-unix/X$number" ] && continue
    # -noreset: left to itself the server starts over whenever its last client leaves, and
    # refuses connections meanwhile; the tests' clients (xdotool, the program) come and go.
    Xvfb ":$number" -nolisten tcp -noreset "${server_args[@]}" > "$server_dir/log" 2>&1 &
    server_pid=$!
    deadline=$((SECONDS + 20))
    until xdpyinfo -display ":$number" > /dev/null 2>&1; do
      if ! kill -0 "$server_pid" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
        break
      fi
      sleep 0.05
    done
    if kill -0 "$server_pid" 2>/dev/null && xdpyinfo -display ":$number" > /dev/null 2>&1; then
      display=":$number"
      return 0
    fi
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  done
  cat "$server_dir/log" >&2
  echo "FAIL: the X server did not start" >&2
  exit 1
}

server_usable() {
  kill -0 "$server_pid" 2>/dev/null && xdpyinfo -display "$display" > /dev/null 2>&1
}

# What Qt, xdotool and Openbox say when they cannot reach the server.
unreachable="$server_dir/unreachable"
printf '%s\n' "could not connect to display" "Can't open display" "Failed to open the display" \
  > "$unreachable"

# The command runs once more, on a new server, only when it failed because a program could not
# reach its server or the server went away: that is the X server's fault, not the command's, and
# is said.
for attempt in 1 2; do
  start_server
  status=0
  DISPLAY="$display" "$@" 2>&1 | tee "$server_dir/output" || status=$?
  if [ $status -eq 0 ] ||
    { server_usable && ! grep -qFf "$unreachable" "$server_dir/output"; }; then
    exit $status
  fi
  echo "The X server on $display could not be reached (attempt $attempt); its log:" >&2
  tail -n 20 "$server_dir/log" >&2
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
done
exit $status
