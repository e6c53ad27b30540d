#!/usr/bin/env bash
# RTF documents opened in the editor's rich mode and saved after one edit made with real keys are
# judged by LibreOffice, through rtf-judge (rtf_edit_judge.py says what each edit must keep): "Zq"
# typed at the end, a letter in the middle typed over itself, and "Zq" typed into a table cell
# (in a document that has a table; one that has none is named, not judged).
# LibreOffice needs seconds a document, so the test command judges a fixed third of them, those
# with pictures, tables, lists and East Asian text first; "all" judges every one.
# Usage: rtf_edit_judge_test.sh RICH_RESAVE RTF_JUDGE CORPUS_FOLDER DATA_FOLDER [all]
set -euo pipefail
resave=$1
judge=$2
corpus=$3
data=$4
which=${5:-third}
# shellcheck source=tests/interop/needs.sh
. "$(dirname "$0")/needs.sh"
needs "$corpus" "$judge"

THIRD=(
  libreoffice-png-and-jpeg-pictures libreoffice-merged-and-nested-tables libreoffice-nested-lists
  libreoffice-non-latin-scripts libreoffice-mixed-1 libreoffice-mixed-2
  libreoffice-footnotes-and-endnotes libreoffice-table-of-contents libreoffice-links-and-bookmarks
  rtfjs__simplepngbin tika__testRTFRegularImages rtfjs__sample-word2003 rtfjs__homeaudiometer
  striprtf-py__pages_table striprtf-py__nested_table striprtf-r__table-gdoc
  striprtf-r__table-libre-japanese tika__testRTFTableCellSeparation tika__testRTFListLibreOffice
  striprtf-r__special-chars tika__testRTFCorruptListOverride striprtf-r__eastasia
  striprtf-r__chinese-sas striprtf-r__cp932 tika__testRTFJapanese tika__testRTF-ms932
  rtfparserkit__cp949-korean rtfparserkit__cp950-big5 rtfpipe__Issue23 striprtf-r__amenimo
  tika__testRTFVarious tika__testRTF
)

choose_documents "$which" "$corpus" "$data" "${THIRD[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/end" "$scratch/middle" "$scratch/cell"
ends=() middles=() cells=() documents=()
for file in "${files[@]}"; do
  name=$(basename "$file" .rtf)
  ends+=("$file" "$scratch/end/$name.rtf")
  middles+=("$file" "$scratch/middle/$name.rtf")
  cells+=("$file" "$scratch/cell/$name.rtf")
  documents+=("$name" "$file" "$scratch/end/$name.rtf" "$scratch/middle/$name.rtf"
              "$scratch/cell/$name.rtf")
done
# A document the editor saved no copy of is a failure, unless rtf_edit_judge.py excludes it.
QT_QPA_PLATFORM=offscreen "$resave" --edit end "${ends[@]}" || true
QT_QPA_PLATFORM=offscreen "$resave" --edit middle "${middles[@]}" || true
QT_QPA_PLATFORM=offscreen "$resave" --edit cell "${cells[@]}" || true
python3 "$(dirname "$0")/rtf_edit_judge.py" "$judge" "$scratch/work" "${documents[@]}"
