# The README's two roads, the assembler program and the HTML page, with the mishaps that used to
# lose text made on purpose: each leaves exactly one copy holding what would have been lost, in
# the unsaved-text folder, and a text file read after an RTF file stays a text file.
source "$E2E_DIR/lib.sh"

export XDG_STATE_HOME="$work/state"
copies="$XDG_STATE_HOME/quillon/unsaved"
docs="$work/docs"
mkdir -p "$docs"
asm_entry=1
html_entry=5
text_entry=6
rich_entry=7
all_files_entry=8
assembler_icon=(129 32)
br_button=(352 36)
p_button=(288 36)

# Waits until exactly one copy holds `text`, and checks that its reason is `reason` and that it
# is readable by its owner alone.
expect_copy() {
  local reason=$1 text=$2 deadline=$((SECONDS + 20)) holding
  while :; do
    holding=$(grep -l -F -- "$text" "$copies"/* 2>/dev/null || true)
    [ -z "$holding" ] || break
    [ $SECONDS -lt $deadline ] || fail "no copy holds '$text'; copies: $(ls "$copies" 2>&1)"
    xdotool sleep 0.05
  done
  [ "$(printf '%s\n' "$holding" | wc -l)" -eq 1 ] || fail "several copies hold '$text': $holding"
  case "$(basename "$holding")" in
    ????????-??????-???-"$reason"-*) ;;
    *) fail "the copy holding '$text' is $holding, not one for '$reason'" ;;
  esac
  [ "$(stat -c %a "$holding")" = 600 ] || fail "$holding has mode $(stat -c %a "$holding")"
}

# Checks that the copy of this reason and document name holds exactly these bytes.
expect_copy_bytes() {
  local reason=$1 name=$2 expected=$3 found
  found=$(ls "$copies" | grep -E "^[0-9]{8}-[0-9]{6}-[0-9]{3}-$reason-$name\$" || true)
  [ "$(printf '%s' "$found" | grep -c .)" -eq 1 ] || fail "no single $reason copy of $name: $(ls "$copies")"
  expect_bytes "$copies/$found" "$expected"
}

printf '{\\rtf1\\ansi A letter.\\par}' > "$docs/letter.rtf"
printf 'note one\r\n' > "$docs/notes.txt"
# Another program wrote a PROG.asm before the road.
printf 'old program\r\n' > "$docs/PROG.asm"
printf '<html>\r\n<body>\r\n' > "$docs/page.html"
printf '<p>other page\r\n' > "$docs/other.html"
program='global _start
_start:
    mov eax, 60
    syscall'
program_bytes=${program//$'\n'/'\r\n'}

start_quillon
main=$(wait_window "Quillon - Utitled.txt")

# A text file opened with "All files" right after an RTF file opened with the Rich Text entry is
# read as plain text, and Save writes it back as text.
focus "$main"
keys ctrl+o
answer_file_dialog "Open" "$docs/letter.rtf" "$rich_entry"
main=$(wait_window "Quillon - $docs/letter.rtf")
keys ctrl+o
answer_file_dialog "Open" "$docs/notes.txt" "$all_files_entry"
main=$(wait_window "Quillon - $docs/notes.txt")
focus "$main"
keys ctrl+End
type_text "note two"
keys ctrl+s
wait_bytes "$docs/notes.txt" 'note one\r\nnote two'

# Ctrl+N over changed text, then Cancel in the chooser.
focus "$main"
type_text " and note three"
keys ctrl+n
chooser=$(wait_window "New")
focus "$chooser"
keys Escape
wait_window_gone "New"
expect_copy new "note two and note three"

# The assembler road, saved over the PROG.asm that another program wrote.
focus "$main"
keys ctrl+n
chooser=$(wait_window "New")
click_at "$chooser" "${assembler_icon[@]}"
main=$(wait_window "Quillon - Untitled.asm")
wait_window_gone "New"
focus "$main"
type_lines "$program"
menu_item_from_bottom "$main" f 1
answer_file_dialog "Save As" "$docs/PROG" "$asm_entry"
main=$(wait_window "Quillon - $docs/PROG.asm")
wait_bytes "$docs/PROG.asm" "$program_bytes"
expect_copy_bytes replaced 'PROG\.asm' 'old program\r\n'

# Another program adds a line to the file; Save then writes over it.
printf '\r\n; added by another program' >> "$docs/PROG.asm"
focus "$main"
keys ctrl+End Return
type_text "; typed here"
keys ctrl+s
wait_bytes "$docs/PROG.asm" "$program_bytes"'\r\n; typed here'
expect_copy_bytes changed-on-disk 'PROG\.asm' "$program_bytes"'\r\n; added by another program'

# Open of another file over changed text.
focus "$main"
type_text " and more"
keys ctrl+o
answer_file_dialog "Open" "$docs/notes.txt" "$text_entry"
main=$(wait_window "Quillon - $docs/notes.txt")
expect_copy open "; typed here and more"

# The HTML road: the page handed to the composer, tags appended, saved over the page.
focus "$main"
keys ctrl+o
answer_file_dialog "Open" "$docs/page.html" "$html_entry"
confirm=$(wait_window "Confirm")
focus "$confirm"
keys Return
wait_window_gone "Confirm"
composer=$(wait_window "Tagloom")
click_at "$composer" "${br_button[@]}"
menu_item_from_bottom "$composer" f 1
answer_file_dialog "Save As" "$docs/page" ""
composer=$(wait_window "Tagloom - $docs/page.html")
wait_bytes "$docs/page.html" '<html>\r\n<body>\r\n<br>\r\n'
expect_copy_bytes replaced 'page\.html' '<html>\r\n<body>\r\n'

# The composer's New, Open and Exit over changed text.
click_at "$composer" "${p_button[@]}"
focus "$composer"
type_text "draft one"
keys ctrl+n
wait_window "Tagloom - Untitled" > /dev/null
expect_copy new "draft one"
composer=$(wait_window "Tagloom - Untitled")
focus "$composer"
type_text "draft two"
keys ctrl+o
answer_file_dialog "Open" "$docs/other.html" ""
composer=$(wait_window "Tagloom - $docs/other.html")
expect_copy open "draft two"
focus "$composer"
keys ctrl+End
type_text "draft three"
keys alt+F4
wait_window_gone "Tagloom - $docs/other.html"
main=$(wait_window "Quillon - $docs/page.html")
expect_copy close "draft three"

# The composer, open beside the main window with its own edits, takes a page handed over.
menu_item_from_bottom "$main" t 2
composer=$(wait_window "Tagloom - $docs/other.html")
focus "$composer"
keys ctrl+End
type_text "draft four"
focus "$main"
keys ctrl+o
answer_file_dialog "Open" "$docs/page.html" "$html_entry"
confirm=$(wait_window "Confirm")
focus "$confirm"
keys Return
wait_window_gone "Confirm"
# The composer is shown already, so it cannot be shown modally; it takes the page when it is
# next activated.
report=$(wait_window "Quillon")
focus "$report"
keys Return
wait_window_gone "Quillon"
focus "$composer"
expect_copy hand-over "draft four"

focus "$main"
keys alt+F4
wait_exit
# The page the composer took was never saved from it: it is kept at the end, named after the
# file the composer's caption names.
expect_copy_bytes exit 'other\.html\.txt' '<html>\r\n<body>\r\n<br>\r\n'
[ "$(ls -A "$copies" | wc -l)" -eq 10 ] || fail "unexpected copies: $(ls -A "$copies")"
[ "$(ls "$docs" | sort | tr '\n' ' ')" = "PROG.asm letter.rtf notes.txt other.html page.html " ] ||
  fail "unexpected files: $(ls "$docs")"
echo "recovery copies road passed"
