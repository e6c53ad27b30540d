# The composer's "Value" prompt is a small modal window centred on the screen, not
# over the composer, wherever the composer is.
source "$E2E_DIR/lib.sh"

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
# Tools -> Tagloom
keys alt+t Return
composer=$(wait_window "Tagloom")
xdotool windowmove --sync "$composer" 0 0
read -r screen_width screen_height < <(xdotool getdisplaygeometry)

# <TITLE> asks for the title of the page.
click_at "$composer" 168 34
prompt=$(wait_window "Value")
eval "$(xdotool getwindowgeometry --shell "$prompt")"
centre_x=$((X + WIDTH / 2))
centre_y=$((Y + HEIGHT / 2))
[ $((centre_x - screen_width / 2)) -ge -1 ] && [ $((centre_x - screen_width / 2)) -le 1 ] &&
  [ $((centre_y - screen_height / 2)) -ge -1 ] && [ $((centre_y - screen_height / 2)) -le 1 ] ||
  fail "the prompt at $X,$Y ${WIDTH}x$HEIGHT is not centred on the ${screen_width}x$screen_height screen"
focus "$prompt"
type_text "Centred"
keys Return
wait_window_gone "Value"
focus "$composer"
keys alt+F4
wait_window_gone "Tagloom"
focus "$main"
keys alt+F4
wait_exit
echo "prompt place road passed"
