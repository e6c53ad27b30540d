# Opens a text file big enough to take a while: the progress window shows over the editor, and
# Escape cancels the load, leaving the typed text and caption. Opened again and left alone, the
# file loads, and Save writes it back with a word typed at its end. The first open takes the Rich
# Text entry: a file that is not RTF is then read as plain text with a block a line, which takes
# seconds, where plain mode shows its lines many to a block in a fraction of one.
source "$E2E_DIR/lib.sh"

docs="$work/docs"
mkdir -p "$docs"
text_entry=6
rich_entry=7
big="$docs/big.txt"
# About 40 MB of short lines: hundreds of thousands of lines take seconds to show.
awk 'BEGIN { for (i = 0; i < 1400000; i++) printf "line %d of a big file\r\n", i }' > "$big"
{ cat "$big"; printf 'end'; } > "$work/expected.txt"

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
type_text "kept"

keys ctrl+o
answer_file_dialog "Open" "$big" "$rich_entry"
progress=$(wait_window "Quillon")
focus "$progress"
keys Escape
wait_window_gone "Quillon"
main=$(wait_window "Quillon - Utitled.txt")

# The editor still holds what was typed, and goes on taking keys.
focus "$main"
keys End
type_text " and more"
menu_item_from_bottom "$main" f 1
answer_file_dialog "Save As" "$docs/typed" "$text_entry"
main=$(wait_window "Quillon - $docs/typed.txt")
wait_bytes "$docs/typed.txt" 'kept and more\r\n'

keys ctrl+o
answer_file_dialog "Open" "$big" "$text_entry"
deadline=$((SECONDS + 120))
while ! xdotool search --onlyvisible --name "$(title_pattern "Quillon - $big")" >/dev/null 2>&1; do
  [ $SECONDS -lt $deadline ] || fail "the big file did not open"
  xdotool sleep 0.2
done
main=$(wait_window "Quillon - $big")
focus "$main"
keys ctrl+End
type_text "end"
keys ctrl+s
deadline=$((SECONDS + 60))
until cmp -s "$big" "$work/expected.txt"; do
  [ $SECONDS -lt $deadline ] || fail "Save did not write the big file with the word typed"
  xdotool sleep 0.2
done
[ "$(ls -A "$docs" | sort | tr '\n' ' ')" = "big.txt typed.txt " ] || fail "unexpected files: $(ls -A "$docs")"
focus "$main"
keys alt+F4
wait_exit
echo "big file road passed"
