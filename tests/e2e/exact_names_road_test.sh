# The name a person types in a file dialog is the name the command gets, whether the type is
# picked after typing the name or before it: in the main window's Save As and Open, in the
# composer's Save As and Open and in its IMG dialog; the extension is appended to the name as
# entered. Left to itself Qt's dialog replaced the typed suffix by the type's
# ("notes.md" became "notes.txt"), by "*" for "All files" ("report.*") and split a name with
# double quotes into other names.
source "$E2E_DIR/lib.sh"

docs="$work/docs"
mkdir -p "$docs" "$work/cwd"
cd "$work/cwd"
# Main window lists: ASM 1, TXT 6, All files 8. Composer: HTML 1, All files 2. IMG: GIF 1, JPEG 2.
asm_entry=1
text_entry=6
all_files_entry=8
composer_all_files_entry=2
image_gif_entry=1

# Types the name first, then picks the type, then accepts.
name_then_type() {
  local title=$1 path=$2 entry=$3 dialog
  dialog=$(wait_window "$title")
  focus "$dialog"
  keys ctrl+a
  type_text "$path"
  keys Tab
  choose_combo_entry "$entry"
  keys Return
  wait_window_gone "$title"
}

# Picks the type first, then types the name, then accepts. The last Tab closes the name
# completer's list; Return on the type list accepts the dialog.
type_then_name() {
  local title=$1 path=$2 entry=$3 dialog
  dialog=$(wait_window "$title")
  focus "$dialog"
  keys Tab
  choose_combo_entry "$entry"
  keys shift+Tab ctrl+a
  type_text "$path"
  keys Tab Return
  wait_window_gone "$title"
}

expect_files() {
  local folder=$1 wanted=$2 actual
  actual=$(cd "$folder" && find . -mindepth 1 -maxdepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' '|')
  [ "$actual" = "$wanted" ] || fail "$folder holds [$actual], expected [$wanted]"
}

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
type_text "abc"
typed='abc\r\n'

# Main window, Save As (File, above the separator and Exit).
menu_item_from_bottom "$main" f 1
name_then_type "Save As" "$docs/notes.md" "$text_entry"
main=$(wait_window "Quillon - $docs/notes.md.txt")
wait_bytes "$docs/notes.md.txt" "$typed"

menu_item_from_bottom "$main" f 1
type_then_name "Save As" "$docs/other.md" "$text_entry"
main=$(wait_window "Quillon - $docs/other.md.txt")
wait_bytes "$docs/other.md.txt" "$typed"

menu_item_from_bottom "$main" f 1
name_then_type "Save As" "$docs/report.txt" "$all_files_entry"
main=$(wait_window "Quillon - $docs/report.txt")
wait_bytes "$docs/report.txt" "$typed"

menu_item_from_bottom "$main" f 1
type_then_name "Save As" "$docs/summary.txt" "$all_files_entry"
main=$(wait_window "Quillon - $docs/summary.txt")
wait_bytes "$docs/summary.txt" "$typed"

menu_item_from_bottom "$main" f 1
name_then_type "Save As" "$docs/say \"hi\" now" "$asm_entry"
main=$(wait_window "Quillon - $docs/say \"hi\" now.asm")
wait_bytes "$docs/say \"hi\" now.asm" "$typed"

menu_item_from_bottom "$main" f 1
type_then_name "Save As" "$docs/\"quoted\"" "$asm_entry"
main=$(wait_window "Quillon - $docs/\"quoted\".asm")
wait_bytes "$docs/\"quoted\".asm" "$typed"

# A closing double quote: Qt's dialog reads the name as empty and disables its Save button.
menu_item_from_bottom "$main" f 1
name_then_type "Save As" "$docs/end\"" "$text_entry"
main=$(wait_window "Quillon - $docs/end\".txt")
wait_bytes "$docs/end\".txt" "$typed"

# A dangling symbolic link's name, relative to the dialog's folder (the last file's): the save
# writes the file the link names.
ln -s target.md "$docs/link.md"
menu_item_from_bottom "$main" f 1
name_then_type "Save As" "link.md" "$all_files_entry"
main=$(wait_window "Quillon - $docs/link.md")
wait_bytes "$docs/target.md" "$typed"
[ -L "$docs/link.md" ] || fail "the link was replaced"

expect_files "$docs" '"quoted".asm|end".txt|link.md|notes.md.txt|other.md.txt|report.txt|say "hi" now.asm|summary.txt|target.md|'
expect_files "$work/cwd" ''

# Main window, Open: the typed name is opened, whichever type is picked.
printf 'opened one' > "$docs/first.md"
printf 'opened two' > "$docs/second.md"
focus "$main"
keys ctrl+o
name_then_type "Open" "$docs/first.md" "$text_entry"
main=$(wait_window "Quillon - $docs/first.md")
focus "$main"
keys ctrl+o
type_then_name "Open" "$docs/second.md" "$text_entry"
main=$(wait_window "Quillon - $docs/second.md")
# Save writes the opened file, the one the dialog named.
focus "$main"
keys ctrl+End
type_text "!"
keys ctrl+s
wait_bytes "$docs/second.md" 'opened two!'
expect_bytes "$docs/first.md" 'opened one'

# The composer (Tools -> Tagloom): Save As appends ".html" to the name as entered.
focus "$main"
keys alt+t Return
composer=$(wait_window "Tagloom")
focus "$composer"
type_text "<p>"
menu_item_from_bottom "$composer" f 1
name_then_type "Save As" "$docs/page.txt" "$composer_all_files_entry"
composer=$(wait_window "Tagloom - $docs/page.txt.html")
wait_bytes "$docs/page.txt.html" '<p>'
menu_item_from_bottom "$composer" f 1
type_then_name "Save As" "$docs/site.htm" "$composer_all_files_entry"
composer=$(wait_window "Tagloom - $docs/site.htm.html")
wait_bytes "$docs/site.htm.html" '<p>'

# The composer's Open (File, the second item).
printf '<b>' > "$docs/snippet.txt"
focus "$composer"
keys ctrl+o
name_then_type "Open" "$docs/snippet.txt" 1
composer=$(wait_window "Tagloom - $docs/snippet.txt")

# IMG asks for an image and appends its name as typed.
click_at "$composer" 208 34
name_then_type "Open" "$docs/photo.jpeg" "$image_gif_entry"
click_at "$composer" 208 34
type_then_name "Open" "photo.png" "$image_gif_entry"
menu_item_from_bottom "$composer" f 1
name_then_type "Save As" "$docs/images" "$composer_all_files_entry"
composer=$(wait_window "Tagloom - $docs/images.html")
wait_bytes "$docs/images.html" "<b>\\r\\n<img src=$docs/photo.jpeg>\\r\\n<img src=$docs/photo.png>"

expect_files "$work/cwd" ''
focus "$composer"
keys alt+F4
wait_window_gone "Tagloom - $docs/images.html"
main=$(wait_window "Quillon - $docs/second.md")
focus "$main"
keys alt+F4
wait_exit
echo "exact names road passed"
