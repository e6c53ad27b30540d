# Under a real window manager (Openbox, started here): where a Part gives an outer size (main
# window 546 x 377, composer 546 x 392, composer options 358 x 109) the frame the window manager
# draws is included in it; where it gives a window's own area (chooser, help, options windows)
# that area has the size. Maximising, three times over, gives the editor the outer size less
# 12 x 48 each time, although Openbox reports the maximised window's thinner frame only after
# resizing it. The fixed windows can be neither resized nor maximised, and come back when
# minimised: Openbox keeps a minimise button whatever a window asks.
source "$E2E_DIR/lib.sh"

start_window_manager

# "X Y WIDTH HEIGHT" of a window's own area on the screen.
client_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}

# "LEFT RIGHT TOP BOTTOM" of the frame the window manager reports.
frame_of() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ','
}

outer_size() {
  local x y w h left right top bottom
  read -r x y w h < <(client_of "$1")
  read -r left right top bottom < <(frame_of "$1")
  echo "$((w + ${left:-0} + ${right:-0}))x$((h + ${top:-0} + ${bottom:-0}))"
}

client_size() {
  local x y w h
  read -r x y w h < <(client_of "$1")
  echo "${w}x$h"
}

# Waits until `measure WINDOW` prints `wanted`.
wait_for() {
  local measure=$1 window=$2 wanted=$3 deadline=$((SECONDS + 10)) actual
  while :; do
    actual=$("$measure" "$window")
    [ "$actual" = "$wanted" ] && return 0
    [ $SECONDS -lt $deadline ] || fail "$measure of $(xdotool getwindowname "$window") is $actual, expected $wanted"
    xdotool sleep 0.1
  done
}

# One colour per pixel of a line of the screen's picture.
row_colours() {
  convert "$work/screen.png" -crop "${3}x1+$1+$2" +repage -depth 8 txt:- | awk 'NR > 1 { print $3 }'
}
column_colours() {
  convert "$work/screen.png" -crop "1x$3+$1+$2" +repage -depth 8 txt:- | awk 'NR > 1 { print $3 }'
}

# The editor's size as drawn in the main window: it starts at the window's left edge under the
# menu bar, with a frame line around it; beside and under it is the window's background.
editor_size() {
  local x y w h background right top bottom
  read -r x y w h < <(client_of "$1")
  import -window root "$work/screen.png"
  background=$(row_colours $((x + w - 2)) $((y + h - 2)) 1)
  # Along a row inside the editor, the last pixel from the left that is not the background.
  right=$(row_colours "$x" $((y + 100)) "$w" | awk -v bg="$background" '$1 != bg { last = NR - 1 } END { print last }')
  # Down a column right of the menu titles: the editor's frame line is the last pixel that is
  # not the background, and its first pixel of the same colour (the menu bar's own line above
  # is lighter).
  read -r top bottom < <(column_colours $((x + 300)) "$y" "$h" | awk -v bg="$background" '
    { colour[NR - 1] = $1 } $1 != bg { last = NR - 1 }
    END { for (i = 0; i <= last; i++) if (colour[i] == colour[last]) { print i, last; exit } }')
  echo "$((right + 1))x$((bottom - top + 1))"
}

read -r screen_width screen_height < <(xdotool getdisplaygeometry)

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
wait_for outer_size "$main" 546x377
wait_for editor_size "$main" 537x329

maximised_editor="$((screen_width - 12))x$((screen_height - 48))"
for attempt in 1 2 3; do
  focus "$main"
  keys super+Up
  wait_for outer_size "$main" "${screen_width}x$screen_height"
  wait_for editor_size "$main" "$maximised_editor"
  focus "$main"
  keys super+Up
  wait_for outer_size "$main" 546x377
  wait_for editor_size "$main" 537x329
done

# Tools -> Tagloom, then its Edit -> Options, the last item.
focus "$main"
keys alt+t Return
composer=$(wait_window "Tagloom")
wait_for outer_size "$composer" 546x392
focus "$composer"
keys alt+e Up Return
composer_options=$(wait_window "Tagloom - Options")
wait_for outer_size "$composer_options" 358x109
focus "$composer_options"
keys super+c
wait_window_gone "Tagloom - Options"
focus "$composer"
keys alt+F4
wait_window_gone "Tagloom"

# A fixed window: its own area as given, not resizable (equal smallest and largest sizes), no
# maximising or resizing offered, and put back at once when minimised.
check_fixed() {
  local window=$1 size=$2 actions hints
  wait_for client_size "$window" "$size"
  actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
  case "$actions" in
    *MAXIMIZE* | *_NET_WM_ACTION_RESIZE*) fail "$(xdotool getwindowname "$window") offers: $actions" ;;
  esac
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  grep -q "minimum size: ${size/x/ by }" <<<"$hints" && grep -q "maximum size: ${size/x/ by }" <<<"$hints" ||
    fail "$(xdotool getwindowname "$window") can be resized: $hints"
  focus "$window"
  keys super+Down
  local deadline=$((SECONDS + 10))
  xdotool sleep 0.3
  until xwininfo -id "$window" | grep -q 'IsViewable'; do
    [ $SECONDS -lt $deadline ] || fail "$(xdotool getwindowname "$window") stayed minimised"
    xdotool sleep 0.05
  done
  wait_for client_size "$window" "$size"
}

focus "$main"
keys F1
help=$(wait_window "Quillon Help")
check_fixed "$help" 401x185
focus "$help"
keys super+c
wait_window_gone "Quillon Help"

focus "$main"
keys ctrl+n
chooser=$(wait_window "New")
check_fixed "$chooser" 180x218
focus "$chooser"
keys super+c
wait_window_gone "New"

# Edit -> Options and Compiler -> Options, the last items.
focus "$main"
keys alt+e Up Return
general=$(wait_window "General options")
check_fixed "$general" 384x115
focus "$general"
keys super+c
wait_window_gone "General options"

focus "$main"
keys alt+c Up Return
compiler=$(wait_window "Compiler options")
check_fixed "$compiler" 454x332
focus "$compiler"
keys super+c
wait_window_gone "Compiler options"

focus "$main"
keys alt+F4
wait_exit
echo "window manager road passed"
