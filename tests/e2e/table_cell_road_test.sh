# Opens a rich document with a table, clicks in a cell and types into it, takes a key back with
# Ctrl+Z and saves: only that cell's text changed in the saved file, and the table's rows are
# still defined as they were.
source "$E2E_DIR/lib.sh"

docs="$work/docs"
mkdir -p "$docs"
rich_text_entry=7
cp "$E2E_DIR/../data/rtf/shaded-table-and-note.rtf" "$docs/ports.rtf"
# Where the "ssh" cell is shown in the main window at its first size, in window coordinates.
ssh_cell=(200 196)

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
keys ctrl+o
answer_file_dialog "Open" "$docs/ports.rtf" "$rich_text_entry"
main=$(wait_window "Quillon - $docs/ports.rtf")
focus "$main"
click_at "$main" "${ssh_cell[@]}"
keys End
type_text "dd"
keys ctrl+z
keys Left BackSpace
type_text "S"
keys ctrl+s

deadline=$((SECONDS + 20))
until grep -qF 'ssSd\cell' "$docs/ports.rtf"; do
  [ $SECONDS -lt $deadline ] || fail "the cell's text was not saved: $(cat "$docs/ports.rtf")"
  xdotool sleep 0.05
done
for part in '\trowd\trqc\trgaph70\trleft0\clcbpat2' '\qc\f0\fs22\b Service\cell' \
  '\qr\f0\fs22 22\cell\row' 'https\cell' '{\footnote'; do
  grep -qF -- "$part" "$docs/ports.rtf" || fail "lost '$part': $(cat "$docs/ports.rtf")"
done
[ "$(grep -c '\\row' "$docs/ports.rtf")" -eq 3 ] || fail "the rows changed: $(cat "$docs/ports.rtf")"

focus "$main"
keys alt+F4
wait_exit
echo "table cell road passed"
