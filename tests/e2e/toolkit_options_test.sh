# The program ignores every command-line argument, the toolkit's own included. Started
# with Qt's -geometry, -reverse and -style, it shows the same window, at the same place and
# drawn the same (not mirrored), as started without arguments.
source "$E2E_DIR/lib.sh"

# The window's place and size, and its picture while nothing has the keyboard (no caret).
look() {
  local window=$1 name=$2
  xdotool getwindowgeometry "$window" | tail -n 2 > "$work/$name.geometry"
  xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
  xdotool mousemove 0 0
  # Twice in a row the same: the window has finished painting.
  local attempt
  import -window "$window" -strip "PNG24:$work/$name.png"
  for attempt in $(seq 40); do
    xdotool sleep 0.15
    import -window "$window" -strip "PNG24:$work/$name-again.png"
    if compare -metric AE "$work/$name.png" "$work/$name-again.png" null: 2>/dev/null; then
      return 0
    fi
    mv "$work/$name-again.png" "$work/$name.png"
  done
  fail "the window kept changing"
}

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
look "$main" plain
focus "$main"
keys alt+F4
wait_exit

start_quillon -geometry 300x200+0+0 -reverse -style windows -title Other -fn fixed
main=$(wait_window "Quillon - Utitled.txt")
look "$main" options
focus "$main"
keys alt+F4
wait_exit

cmp -s "$work/plain.geometry" "$work/options.geometry" ||
  fail "the window is at $(tr '\n' ' ' < "$work/options.geometry"), not at $(tr '\n' ' ' < "$work/plain.geometry")"
difference=$(compare -metric AE "$work/plain.png" "$work/options.png" null: 2>&1 || true)
[ "$difference" = 0 ] || fail "the window is drawn differently: $difference pixels differ"
echo "toolkit options road passed"
