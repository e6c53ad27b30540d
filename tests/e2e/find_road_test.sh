# Opens an assembler source, replaces a register everywhere with the replace window, takes it back
# with one Undo, finds a word and types over it, and goes to a line and column with Ctrl+G. Each
# window closes with Escape and gives the keys back to the editor.
source "$E2E_DIR/lib.sh"

src="$work/src"
mkdir -p "$src"
printf 'mov eax, 1\r\nmov ebx, eax\r\nadd EAX, 2\r\nret\r\n' >"$src/PROG.asm"
original='mov eax, 1\r\nmov ebx, eax\r\nadd EAX, 2\r\nret\r\n'
assembler_entry=1

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
keys ctrl+o
answer_file_dialog "Open" "$src/PROG.asm" "$assembler_entry"
main=$(wait_window "Quillon - $src/PROG.asm")

# Ctrl+H: the text to find has the keys, Tab goes on to the replacement, Alt+A is Replace all.
focus "$main"
keys ctrl+h
replace=$(wait_window "Replace")
type_text "eax"
keys Tab
type_text "rcx"
keys alt+a
keys Escape
wait_window_gone "Replace"
keys ctrl+s
wait_bytes "$src/PROG.asm" 'mov rcx, 1\r\nmov ebx, rcx\r\nadd rcx, 2\r\nret\r\n'

# One Undo takes all of it back.
keys ctrl+z ctrl+s
wait_bytes "$src/PROG.asm" "$original"

# Ctrl+F from the top: Enter finds the first match, Escape leaves it selected in the editor.
keys ctrl+Home ctrl+f
wait_window "Find" >/dev/null
type_text "ebx"
keys Return Escape
wait_window_gone "Find"
type_text "rdx"
keys ctrl+s
wait_bytes "$src/PROG.asm" 'mov eax, 1\r\nmov rdx, eax\r\nadd EAX, 2\r\nret\r\n'

# F3 goes on from the caret with the window closed, and wraps around.
keys ctrl+End ctrl+f
wait_window "Find" >/dev/null
type_text "eax"
keys Escape
wait_window_gone "Find"
keys F3
type_text "r8"
keys ctrl+s
wait_bytes "$src/PROG.asm" 'mov r8, 1\r\nmov rdx, eax\r\nadd EAX, 2\r\nret\r\n'

# Ctrl+G: line 3, column 5.
keys ctrl+g
wait_window "Go to line" >/dev/null
type_text "3:5"
keys Return
wait_window_gone "Go to line"
type_text "X"
keys ctrl+s
wait_bytes "$src/PROG.asm" 'mov r8, 1\r\nmov rdx, eax\r\nadd XEAX, 2\r\nret\r\n'

focus "$main"
keys alt+F4
wait_exit
echo "find road passed"
