# Text typed and never saved survives the end of the program: SIGTERM leaves a copy of the main
# editor's text under $XDG_STATE_HOME, and so does closing the main window.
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

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
type_text "words typed before the end"
kill -TERM "$quillon_pid"
wait_end_status 143
copy=$(ls "$copies"/*-Utitled.txt 2>/dev/null | head -n 1)
[ -n "$copy" ] || fail "no copy of the unsaved text in $copies"
grep -q "words typed before the end" "$copy" || fail "$copy lacks the typed text"
[ "$(stat -c %a "$copy")" = 600 ] || fail "$copy has mode $(stat -c %a "$copy")"

# A second run that types nothing leaves nothing more.
start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
keys alt+F4
wait_end_status 0
[ "$(ls "$copies" | wc -l)" -eq 1 ] || fail "unexpected copies: $(ls "$copies")"
echo "unsaved text road passed"
