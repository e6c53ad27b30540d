# By hand, not part of the test command: opens an RTF document with the Rich Text entry,
# maximises the main window and then, ROUNDS times, opens File -> Open, clicks its file-type list
# open and chooses an entry in it, six times over (with the keys in odd rounds, the mouse in even
# ones; the list opens upward or downward over the main window as the chosen entry moves), then
# closes the dialog. The folder shown holds FILES other files, so that the dialog's
# file-information thread is busy when the type changes. It fails if the program ends on the way.
# Meant for a sanitizer build, for instance:
#   ASAN_OPTIONS=detect_leaks=0 RTF_FILE=tests/data/rtf/libreoffice-png-and-jpeg-pictures.rtf \
#     ROUNDS=10 bash tests/e2e/run_under_xvfb.sh tests/e2e/type_list_stress.sh \
#     build/asan/app/quillon
source "$E2E_DIR/lib.sh"

rich_text_entry=7

# A program that has ended but was not waited for yet still answers kill -0.
running() {
  local state
  state=$(ps -o stat= -p "$quillon_pid" 2>/dev/null) && [[ $state != Z* ]]
}

start_window_manager
folder="$work/docs"
mkdir -p "$folder"
for i in $(seq 1 "${FILES:-2000}"); do
  : >"$folder/file$i.$((i % 9)).asm"
done
cp "${RTF_FILE:?the RTF document to open}" "$folder/doc.rtf"

# The windows of the program that are shown, popups included.
shown_windows() {
  xdotool search --onlyvisible --pid "$quillon_pid" 2>/dev/null || true
}

# Clicks the Open dialog's file-type list open and chooses this entry (1-based) in it, with the
# keys or, when the third argument is 1, with the mouse.
choose_in_type_list() {
  local dialog=$1 entry=$2 by_mouse=${3:-0} step before list deadline=$((SECONDS + 20))
  before=$(shown_windows | sort)
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  # The type list is in the middle of the dialog's last row. The pointer leaves it first:
  # a synchronous move to where the pointer already is waits for a motion that never comes.
  xdotool mousemove 0 0
  click_at "$dialog" $((WIDTH / 2)) $((HEIGHT - 20))
  # The keys go to the list only once it is shown; a busy dialog shows it late.
  until list=$(comm -13 <(echo "$before") <(shown_windows | sort)) && [ -n "$list" ]; do
    running || fail "the program ended when the type list was clicked"
    [ $SECONDS -lt $deadline ] || fail "the type list did not open"
    xdotool sleep 0.05
  done
  if [ -n "${SHOT:-}" ] && [ ! -e "$SHOT" ]; then
    import -window root "$SHOT"
  fi
  if [ "$by_mouse" = 1 ]; then
    # The list is the window shown by the click; its eight entries are rows of equal height.
    eval "$(xdotool getwindowgeometry --shell "$list")"
    click_at "$list" $((WIDTH / 2)) $((HEIGHT * (2 * entry - 1) / 16))
  else
    keys Home
    for ((step = 1; step < entry; step++)); do keys Down; done
    keys Return
  fi
  until [ "$(shown_windows | sort)" = "$before" ]; do
    running || fail "the program ended when entry $entry of the type list was chosen"
    [ $SECONDS -lt $deadline ] || fail "the type list did not close"
    xdotool sleep 0.05
  done
}

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
keys ctrl+o
# The type is chosen in the opened list before the name is typed: the name completer's list
# would be in the way of the click, and the document read as plain text.
dialog=$(wait_window "Open")
focus "$dialog"
choose_in_type_list "$dialog" "$rich_text_entry"
# The name field is the row above the type list.
click_at "$dialog" $((WIDTH / 2)) $((HEIGHT - 48))
keys ctrl+a
type_text "$folder/doc.rtf"
keys Return
wait_window_gone "Open"
main=$(wait_window "Quillon - $folder/doc.rtf")
focus "$main"
keys super+Up
if [ -n "${SHOT:-}" ]; then
  xdotool sleep 1
  import -window root "${SHOT%.png}-opened.png"
fi

for round in $(seq 1 "${ROUNDS:-3}"); do
  focus "$main"
  keys ctrl+o
  dialog=$(wait_window "Open")
  for entry in 7 1 4 8 2 6; do
    # Odd rounds choose with the keys, even ones with the mouse.
    choose_in_type_list "$dialog" "$entry" "$((round % 2 == 0 ? 1 : 0))"
    running || fail "the program ended in round $round at entry $entry"
  done
  keys Escape
  wait_window_gone "Open"
done
focus "$main"
keys alt+F4
wait_exit
echo "type list stress passed"
