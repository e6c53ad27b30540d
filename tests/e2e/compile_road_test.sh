# The C and Pascal roads with the real compilers: F7 (gcc) and F8 (Free Pascal) on a source with
# an error show the compiler's message in the tools' output window, activating it puts the caret
# on the faulty line and column, and after the fix and a save the same key builds a program that
# runs. The stored "Aditional" options come first, quoted as a shell would read them.
source "$E2E_DIR/lib.sh"

command -v gcc >/dev/null || fail "gcc is not installed"
command -v fpc >/dev/null || fail "fpc is not installed (Debian package fp-compiler)"

src="$work/my src"
mkdir -p "$src" "$XDG_CONFIG_HOME/quillon"
printf '%s\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\marrowkit\quillon\Settings]' \
  "\"C\"=\"$(command -v gcc)\"" "\"morec\"=\"-Wall -o 'c prog'\"" \
  "\"Pascal\"=\"$(command -v fpc)\"" "\"morep\"=\"-v0 -o'pas prog'\"" \
  >"$XDG_CONFIG_HOME/quillon/registry.reg"

# Waits until no process names `argument` on its command line.
wait_tool_gone() {
  local pattern deadline=$((SECONDS + 20))
  pattern=$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')
  while pgrep -f -- "$pattern" >/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the tool given $1 is still running"
    xdotool sleep 0.05
  done
}

# Opens the file with the given entry of the file type list.
open_source() {
  local main=$1 file=$2 entry=$3
  focus "$main"
  keys ctrl+o
  answer_file_dialog "Open" "$file" "$entry"
  wait_window "Quillon - $file" >/dev/null
}

# Activates row `row` of the output window's current tab: a click gives the list the keyboard,
# Home goes to the command line, then down to the row.
activate_row() {
  local output=$1 row=$2 step deadline
  focus "$output"
  # A move to where the pointer already is would never be seen, and click_at waits for it.
  xdotool mousemove 0 0
  click_at "$output" 320 250
  keys Home
  for ((step = 0; step < row; step++)); do keys Down; done
  keys Return
  deadline=$((SECONDS + 20))
  until [ "$(xdotool getwindowfocus)" = "$main" ]; do
    [ $SECONDS -lt $deadline ] || fail "activating the message did not go to the main window"
    xdotool sleep 0.05
  done
}

# Line 3, column 14 is the faulty name.
printf '#include <stdio.h>\r\nint main(void) { puts("built by gcc"); return 0; }\r\nint broken = undeclared_name;\r\n' \
  >"$src/prog.c"
printf 'program prog;\r\nbegin\r\n  writeln(missing);\r\nend.\r\n' >"$src/prog.pas"

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
open_source "$main" "$src/prog.c" 4
focus "$main"
keys F7
output=$(wait_window "Tool output")
wait_tool_gone "$src/prog.c"
[ ! -e "$src/c prog" ] || fail "the faulty C source was built"
[ "$(xdotool getwindowfocus)" = "$main" ] || fail "the output window took the keyboard"

# Rows: the command line, then gcc's error.
activate_row "$output" 1
keys shift+End
type_text "42;"
keys ctrl+s
wait_bytes "$src/prog.c" \
  '#include <stdio.h>\r\nint main(void) { puts("built by gcc"); return 0; }\r\nint broken = 42;\r\n'
keys F7
wait_tool_output "$src/prog.c" "$src/c prog"
[ "$("$src/c prog")" = "built by gcc" ] || fail "the C program did not run"

# Pascal: fpc names the file without its folder, at line 3, column 11.
open_source "$main" "$src/prog.pas" 2
focus "$main"
keys F8
wait_tool_gone "$src/prog.pas"
[ ! -e "$src/pas prog" ] || fail "the faulty Pascal source was built"

# Rows: the command line, fpc's two banner lines, then its error.
activate_row "$output" 3
keys shift+End
type_text "42);"
keys ctrl+s
wait_bytes "$src/prog.pas" 'program prog;\r\nbegin\r\n  writeln(42);\r\nend.\r\n'
keys F8
wait_tool_output "$src/prog.pas" "$src/pas prog"
[ "$("$src/pas prog")" = "42" ] || fail "the Pascal program did not run"

focus "$main"
keys alt+F4
wait_exit
echo "compile road passed"
