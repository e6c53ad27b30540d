# Text typed and never saved survives the end of the program: SIGTERM, SIGHUP and SIGINT each
# leave a copy of the main editor's text under $XDG_STATE_HOME, and so does closing the main
# window. A run that types nothing leaves nothing.
source "$E2E_DIR/lib.sh"

export XDG_STATE_HOME="$work/state"
copies="$XDG_STATE_HOME/quillon/unsaved"

# Waits until the program ends and checks how.
wait_end_status() {
  local expected=$1 deadline=$((SECONDS + 20)) status=0
  while [ $SECONDS -lt $deadline ]; do
    if ! kill -0 "$quillon_pid" 2>/dev/null; then
      wait "$quillon_pid" || status=$?
      quillon_pid=""
      [ "$status" -eq "$expected" ] || fail "the program ended with status $status, not $expected"
      return 0
    fi
    xdotool sleep 0.05
  done
  fail "the program did not end"
}

# Checks that exactly one copy holds the text, readable by its owner alone.
expect_copy_of() {
  local text=$1 copy
  copy=$(grep -l -- "$text" "$copies"/*-Utitled.txt 2>/dev/null || true)
  [ -n "$copy" ] || fail "no copy holding '$text' in $copies"
  [ "$(printf '%s\n' "$copy" | wc -l)" -eq 1 ] || fail "several copies hold '$text': $copy"
  [ "$(stat -c %a "$copy")" = 600 ] || fail "$copy has mode $(stat -c %a "$copy")"
}

# Starts the program and types `text` into the main editor, whose window becomes $main.
start_and_type() {
  start_quillon
  main=$(wait_window "Quillon - Utitled.txt")
  focus "$main"
  type_text "$1"
}

for signal in TERM HUP INT; do
  start_and_type "words typed before SIG$signal"
  kill "-$signal" "$quillon_pid"
  wait_end_status $((128 + $(kill -l "$signal")))
  expect_copy_of "words typed before SIG$signal"
done

start_and_type "words typed before closing"
focus "$main"
keys alt+F4
wait_end_status 0
expect_copy_of "words typed before closing"

# A run that types nothing leaves nothing more.
start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
keys alt+F4
wait_end_status 0
[ "$(ls "$copies" | wc -l)" -eq 4 ] || fail "unexpected copies: $(ls "$copies")"
echo "unsaved text road passed"
