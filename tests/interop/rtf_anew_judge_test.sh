#!/usr/bin/env bash
# RTF documents opened in the editor's rich mode and written whole by the writer (rich_resave
# --anew: with the header they were read with and none of their paragraphs' bytes, as new text is
# written) are judged by LibreOffice through rtf-judge against the documents they were read from:
# the same text, the same structure and every page drawn the same.
# LibreOffice needs seconds a document, so the test command judges a fixed share of them, those
# with lists, tables, fonts of other scripts and blank lines of other sizes; "all" judges every one.
# Usage: rtf_anew_judge_test.sh RICH_RESAVE RTF_JUDGE CORPUS_FOLDER DATA_FOLDER [all]
set -euo pipefail
resave=$1
judge=$2
corpus=$3
data=$4
which=${5:-share}
# shellcheck source=tests/interop/needs.sh
. "$(dirname "$0")/needs.sh"
needs "$corpus" "$judge"

# Documents that cannot come back whole, and why.
declare -A EXCLUDED=(
  [tika__testBinControlWord]="LibreOffice makes nothing of the original: its \\bin data holds braces"
  [tika__testRTFInvalidUnicode]="unpaired surrogates (\\u of half a pair), which UTF-8 text cannot hold, are U+FFFD"
  [tika__testRTFHyperlinkAndStyles]="LibreOffice reads \\'94 in a font of \\fcharset1 as no character; the model holds the code page's, written as \\u8221"
  [libreoffice-table-of-contents]="a field kept whole in the result of another is read in the format before it: the model gives an island no format of the text around it"
)

SHARE=(
  libreoffice-character-formats tika__testRTFJapanese rtfpipe__Issue39 rtfjs__homeaudiometer
  striprtf-py__Example_text libreoffice-nested-lists striprtf-r__eastasia
  striprtf-r__table-gdoc striprtf-py__pages_table rtfjs__sample-word2003
)

choose_documents "$which" "$corpus" "$data" "${SHARE[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/anew"
pairs=()
for file in "${files[@]}"; do
  pairs+=("$file" "$scratch/anew/$(basename "$file")")
done
# A document the editor wrote no copy of is a failure, unless it is excluded.
QT_QPA_PLATFORM=offscreen "$resave" --anew "${pairs[@]}" 2> "$scratch/resave.log" ||
  grep -v "OpenType support missing\|XDG_RUNTIME_DIR" "$scratch/resave.log" >&2 || true
for file in "${files[@]}"; do
  name=$(basename "$file" .rtf)
  copy="$scratch/anew/$name.rtf"
  [ -f "$copy" ] || copy=-
  printf '%s\t%s\t%s\t%s\n' "$name" "$file" "$copy" "the editor wrote no copy"
done > "$scratch/manifest"

python3 "$judge" --work "$scratch/work" --seconds 3000 ${RTF_ANEW_KEEP:+--keep "$RTF_ANEW_KEEP"} \
  "$scratch/manifest" > "$scratch/verdict" || true
status=0
judged=0
failed=0
for file in "${files[@]}"; do
  name=$(basename "$file" .rtf)
  line=$(grep -F -m1 -- "$name: " "$scratch/verdict" | grep -E "^$name: " || true)
  if [ -n "${EXCLUDED[$name]:-}" ]; then
    if [ -z "$line" ]; then
      echo "FAIL: $name: excluded (${EXCLUDED[$name]}), but judged whole: remove it from EXCLUDED"
      status=1
    fi
    continue
  fi
  judged=$((judged + 1))
  if [ -n "$line" ]; then
    echo "FAIL: $line"
    failed=$((failed + 1))
    status=1
  fi
done
echo "$((judged - failed)) of $judged documents written anew LibreOffice judges whole" \
  "($(( ${#files[@]} - judged )) excluded)"
exit $status
