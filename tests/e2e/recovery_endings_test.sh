# Ways of ending that used to lose the copy of unsaved text: the X server killed under the
# program, SIGTERM while a 200 MB file is being opened over typed text or while changed text is
# being saved, and an unsaved-text folder that cannot be written, with and without a folder to
# fall back on.
source "$E2E_DIR/lib.sh"

docs="$work/docs"
mkdir -p "$docs"
text_entry=6

# Waits until the program ends and checks its exit status.
wait_end_status() {
  local expected=$1 deadline=$((SECONDS + 60)) status=0
  while kill -0 "$quillon_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program did not end"
    sleep 0.05
  done
  wait "$quillon_pid" || status=$?
  quillon_pid=""
  [ "$status" -eq "$expected" ] || fail "the program ended with status $status, not $expected"
}

# Checks that exactly one file in `folder` holds `text` and that it is readable by its owner
# alone.
expect_one_copy() {
  local folder=$1 text=$2 holding
  holding=$(grep -l -F -- "$text" "$folder"/* 2>/dev/null || true)
  [ -n "$holding" ] || fail "no copy in $folder holds '$text': $(ls -A "$folder" 2>&1)"
  [ "$(printf '%s\n' "$holding" | wc -l)" -eq 1 ] || fail "several copies hold '$text': $holding"
  [ "$(stat -c %a "$holding")" = 600 ] || fail "$holding has mode $(stat -c %a "$holding")"
}

start_and_type() {
  start_quillon
  main=$(wait_window "Quillon - Utitled.txt")
  focus "$main"
  type_text "$1"
}

# The X server the program runs on is killed: the program ends as Qt makes it (status 1) and
# keeps the text first. A server of its own, so that the tests' server lives on.
export XDG_STATE_HOME="$work/state-x"
display=""
for _ in $(seq 1 20); do
  number=$((RANDOM % 900 + 100))
  [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
  Xvfb ":$number" -nolisten tcp -noreset -screen 0 1024x768x24 >> "$work/xvfb.log" 2>&1 &
  own_server=$!
  deadline=$((SECONDS + 20))
  until xdpyinfo -display ":$number" > /dev/null 2>&1; do
    kill -0 "$own_server" 2>/dev/null && [ $SECONDS -lt $deadline ] || break
    sleep 0.05
  done
  if xdpyinfo -display ":$number" > /dev/null 2>&1; then
    display=":$number"
    break
  fi
  kill "$own_server" 2>/dev/null || true
  wait "$own_server" 2>/dev/null || true
done
[ -n "$display" ] || fail "no X server of its own started: $(tail -n 5 "$work/xvfb.log")"
tests_display=$DISPLAY
export DISPLAY=$display
start_and_type "typed before the X server went"
kill -KILL "$own_server"
wait "$own_server" 2>/dev/null || true
wait_end_status 1
export DISPLAY=$tests_display
grep -q "X11 connection broke" "$work/quillon.log" || fail "the program did not end for the lost server"
expect_one_copy "$XDG_STATE_HOME/quillon/unsaved" "typed before the X server went"

# SIGTERM while a 200 MB file is being opened over typed text: the load stops, the program ends
# with 143 and the typed text is kept; the big text is not.
export XDG_STATE_HOME="$work/state-term"
big="$docs/big.txt"
# yes ends on the broken pipe once head has its bytes.
(set +o pipefail; yes 'a line of a big text file, long enough to take a while to open' |
  head -c 200000000 > "$big")
start_and_type "typed before the long open"
keys ctrl+o
answer_file_dialog "Open" "$big" "$text_entry"
wait_window "Quillon" > /dev/null
kill -TERM "$quillon_pid"
wait_end_status 143
expect_one_copy "$XDG_STATE_HOME/quillon/unsaved" "typed before the long open"
[ -z "$(find "$XDG_STATE_HOME" -type f -size +1M)" ] || fail "the big text was kept: $(ls -l "$XDG_STATE_HOME/quillon/unsaved")"
rm -f "$big"

# SIGTERM while a long Save writes changed text over its file: the save stops, the file keeps its
# old bytes, the program ends with 143 and the changed text is kept whole. A signal is heard once
# the save has shown its progress window, half a second in; the program is slowed down by being
# stopped most of the time, so that its save lasts that long on any machine.
export XDG_STATE_HOME="$work/state-term-save"
big="$docs/big to save.txt"
(set +o pipefail; yes 'a line of a file being saved when the program is told to end' |
  head -c 40000000 > "$big")
old_sum=$(md5sum < "$big")
start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
keys ctrl+o
answer_file_dialog "Open" "$big" "$text_entry"
main=$(wait_window "Quillon - $big")
focus "$main"
keys ctrl+Home
type_text "typed before the long save"
touch "$work/slowing"
(while [ -e "$work/slowing" ]; do
  kill -STOP "$quillon_pid"
  sleep 0.2
  kill -CONT "$quillon_pid"
  sleep 0.02
done) &
slowing=$!
keys ctrl+s
wait_window "Quillon" > /dev/null
kill -TERM "$quillon_pid"
rm "$work/slowing"
wait "$slowing"
kill -CONT "$quillon_pid"
wait_end_status 143
[ "$(md5sum < "$big")" = "$old_sum" ] || fail "the file was changed by the stopped save"
[ "$(ls -A "$docs")" = "big to save.txt" ] || fail "the stopped save left files behind: $(ls -A "$docs")"
expect_one_copy "$XDG_STATE_HOME/quillon/unsaved" "typed before the long save"
copy=$(ls "$XDG_STATE_HOME"/quillon/unsaved/*)
[ "$(stat -c %s "$copy")" -gt 40000000 ] || fail "the copy is not whole: $(stat -c %s "$copy") bytes"
rm -rf "$big" "$XDG_STATE_HOME"

# The folder cannot be written (here a file stands where it would be): the copy goes to the home
# folder, and standard error says so.
export XDG_STATE_HOME="$work/state-file"
printf 'not a folder' > "$XDG_STATE_HOME"
: > "$work/quillon.log"
start_and_type "typed with no state folder"
keys alt+F4
wait_end_status 0
expect_one_copy "$HOME/quillon-unsaved" "typed with no state folder"
grep -q "$HOME/quillon-unsaved/" "$work/quillon.log" || fail "stderr does not say where the copy went: $(cat "$work/quillon.log")"

# No folder can take it: standard error says so and the program ends with status 1.
rm -rf "$HOME/quillon-unsaved"
printf 'not a folder' > "$HOME/quillon-unsaved"
export TMPDIR="$work/tmp-file"
printf 'not a folder' > "$TMPDIR"
: > "$work/quillon.log"
start_and_type "typed with nowhere to go"
keys alt+F4
wait_end_status 1
grep -q "could not be kept" "$work/quillon.log" || fail "stderr does not say the copy was lost: $(cat "$work/quillon.log")"
echo "recovery endings passed"
