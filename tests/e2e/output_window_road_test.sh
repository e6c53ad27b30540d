# The assembler road when the source has an error: F5 shows the assembler's message in the tools'
# output window, activating it puts the caret on the faulty line, and after the fix F5 and F6
# build a program that runs. Then a tool still running when the editor closes finishes on its own.
source "$E2E_DIR/lib.sh"

tools="$(cd "$E2E_DIR/../../tools" && pwd)"
src="$work/src"
mkdir -p "$src" "$XDG_CONFIG_HOME/quillon"
exit_status=42

write_store() {
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\marrowkit\\quillon\\Settings]\n"tasm"="%s"\n"tlink"="%s"\n' \
    "$1" "$2" >"$XDG_CONFIG_HOME/quillon/registry.reg"
}

# Waits until no process names `argument` on its command line.
wait_tool_gone() {
  local pattern deadline=$((SECONDS + 20))
  pattern=$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')
  while pgrep -f -- "$pattern" >/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the tool given $1 is still running"
    xdotool sleep 0.05
  done
}

open_source() {
  local main
  main=$(wait_window "Quillon - Utitled.txt")
  focus "$main"
  keys ctrl+o
  answer_file_dialog "Open" "$src/PROG.asm" 1
  wait_window "Quillon - $src/PROG.asm"
}

# Line 4 is the faulty one.
printf 'global _start\r\nsection .text\r\n_start:\r\n    movv eax, 60\r\n    mov edi, %s\r\n    syscall\r\n' \
  "$exit_status" >"$src/PROG.asm"
write_store "$tools/tasm" "$tools/tlink"

start_quillon
main=$(open_source)
focus "$main"
keys F5
output=$(wait_window "Tool output")
wait_tool_gone "$src/PROG.asm"
[ ! -e "$src/PROG.obj" ] || fail "the faulty source was assembled"
[ "$(xdotool getwindowfocus)" = "$main" ] || fail "the output window took the keyboard"

# The rows are the command line, the assembler's message and how it ended. A click on the empty
# part of the list gives it the keyboard.
focus "$output"
click_at "$output" 320 250
keys Home Down Return
deadline=$((SECONDS + 20))
until [ "$(xdotool getwindowfocus)" = "$main" ]; do
  [ $SECONDS -lt $deadline ] || fail "activating the message did not go to the main window"
  xdotool sleep 0.05
done
keys shift+End
type_text "    mov eax, 60"
keys ctrl+s
wait_bytes "$src/PROG.asm" \
  "global _start\r\nsection .text\r\n_start:\r\n    mov eax, 60\r\n    mov edi, $exit_status\r\n    syscall\r\n"

keys F5
wait_tool_output "$src/PROG.asm" "$src/PROG.obj"
focus "$main"
keys F6
wait_tool_output "$src/PROG.obj" "$src/PROG"
status=0
"$src/PROG" || status=$?
[ "$status" -eq "$exit_status" ] || fail "PROG ended with $status, expected $exit_status"

focus "$main"
keys alt+F4
wait_exit

# A tool that is still working when the editor closes: the editor ends at once, and the tool
# finishes, writing after the editor has gone.
cat >"$work/slow-tasm" <<SCRIPT
#!/bin/sh
echo working
while [ ! -e "$work/go" ]; do sleep 0.05; done
echo "written after the editor ended"
echo finished >"$work/slow-done"
SCRIPT
chmod +x "$work/slow-tasm"
write_store "$work/slow-tasm" "$tools/tlink"
start_quillon
main=$(open_source)
focus "$main"
keys F5
wait_window "Tool output" >/dev/null
focus "$main"
keys alt+F4
wait_exit
pgrep -f -- "$work/slow-tasm" >/dev/null || fail "the tool did not outlive the editor"
touch "$work/go"
wait_file "$work/slow-done"
echo "output window road passed"
