# Opens an RTF document with the Rich Text entry, fixes a word and saves it: the picture, the
# table, the bookmark, the link and the style sheet it holds are all still in the saved file.
source "$E2E_DIR/lib.sh"

docs="$work/docs"
mkdir -p "$docs"
rich_text_entry=7
# A 4 x 3 red PNG.
png=89504e470d0a1a0a0000000d49484452000000040000000308020000003b9639910000001049444154789c63f8cfc000470c383900f5310bf5357bfb820000000049454e44ae426082
kept=(
  '{\stylesheet{\s0 Normal;}{\s1 Heading;}}'
  "{\\pict\\pngblip\\picwgoal600\\pichgoal450 $png}"
  '\trowd\cellx2000\cellx4000 one\cell two\cell\row'
  '{\*\bkmkstart here}'
  '{\*\fldinst HYPERLINK "https://example.org/"}'
)
{
  printf '%s' '{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}'
  printf '%s\n' "${kept[0]}"
  printf '%s\n' '\pard\s1\f0\fs24 Dear Sri,\par'
  printf '%s\n' "\\pard ${kept[1]}${kept[3]} a picture and a {\\field${kept[4]}{\\fldrslt link}}\\par"
  printf '%s\n' "${kept[2]}"
  printf '%s\n' '\pard The end.\par}'
} > "$docs/letter.rtf"

start_quillon
main=$(wait_window "Quillon - Utitled.txt")
focus "$main"
keys ctrl+o
answer_file_dialog "Open" "$docs/letter.rtf" "$rich_text_entry"
main=$(wait_window "Quillon - $docs/letter.rtf")
focus "$main"
keys ctrl+Home ctrl+Right Right Delete Delete
type_text "ir"
keys ctrl+s

deadline=$((SECONDS + 20))
until grep -qF 'Dear Sir,' "$docs/letter.rtf"; do
  [ $SECONDS -lt $deadline ] || fail "the fix was not saved: $(cat "$docs/letter.rtf")"
  xdotool sleep 0.05
done
for part in "${kept[@]}"; do
  grep -qF -- "$part" "$docs/letter.rtf" || fail "lost '$part': $(cat "$docs/letter.rtf")"
done
! grep -qF 'Sri' "$docs/letter.rtf" || fail "the typo is still there"

focus "$main"
keys alt+F4
wait_exit
echo "rich text road passed"
