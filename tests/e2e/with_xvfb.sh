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

display=""
for _ in $(seq 1 20); do
  number=$((RANDOM % 900 + 100))
  [ -e "/tmp/.X$number-lock" ] && continue
  [ -e "/tmp/.X11-unix/X$number" ] && continue
  Xvfb ":$number" -nolisten tcp "${server_args[@]}" > "$server_dir/log" 2>&1 &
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
    break
  fi
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
done
if [ -z "$display" ]; then
  cat "$server_dir/log" >&2
  echo "FAIL: the X server did not start" >&2
  exit 1
fi
export DISPLAY="$display"
"$@"
