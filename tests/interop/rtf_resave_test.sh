#!/usr/bin/env bash
# Every RTF file of the corpus, opened in the editor's rich mode and saved unchanged, is the same
# document to LibreOffice: converted to HTML, the original and the saved file hold the same text,
# the same numbers of images, tables, rows and cells, the same link targets and the same
# alignment of each paragraph.
# The project's own documents (FOLDER...) are judged with the corpus.
# Usage: rtf_resave_test.sh RICH_RESAVE CORPUS_FOLDER [FOLDER...]
set -euo pipefail
resave=$1
corpus=$2
more=("${@:3}")
# shellcheck source=tests/interop/needs.sh
. "$(dirname "$0")/needs.sh"
needs "$corpus"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Both sets sit at the same depth in folders of the same name, so that LibreOffice writes the
# documents' relative links the same way for both.
original="$scratch/before/document"
saved="$scratch/after/document"
mkdir -p "$original" "$saved" "$scratch/before/html" "$scratch/after/html"

files=("$corpus"/*.rtf)
for folder in "${more[@]}"; do
  files+=("$folder"/*.rtf)
done
pairs=()
for file in "${files[@]}"; do
  name=$(basename "$file")
  cp "$file" "$original/$name"
  pairs+=("$file" "$saved/$name")
done
QT_QPA_PLATFORM=offscreen "$resave" "${pairs[@]}"

convert() {
  soffice -env:UserInstallation="file://$scratch/profile" --headless --convert-to html \
    --outdir "$1" "${@:2}" > "$scratch/soffice.log" 2>&1
}
convert "$scratch/before/html" "$original"/*.rtf
convert "$scratch/after/html" "$saved"/*.rtf

python3 - "$scratch/before/html" "$scratch/after/html" <<'PY'
import os
import re
import sys
from html.parser import HTMLParser

# Files LibreOffice itself reads differently before and after, for reasons outside the editor.
# None today: an unchanged save gives the file back byte for byte.
EXCLUDED = {}

BLOCKS = {"p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "div"}


class Summary(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.text, self.hidden = [], 0
        self.images = self.tables = self.rows = self.cells = 0
        self.links, self.alignments = [], []

    def handle_starttag(self, tag, attrs):
        values = dict(attrs)
        if tag in ("head", "style", "script", "title"):
            self.hidden += 1
        elif tag == "img":
            self.images += 1
        elif tag == "table":
            self.tables += 1
        elif tag == "tr":
            self.rows += 1
        elif tag in ("td", "th"):
            self.cells += 1
        elif tag == "a" and values.get("href") and not values["href"].startswith("#"):
            self.links.append(values["href"])
        if tag in BLOCKS:
            align = (values.get("align") or "").lower()
            style = re.search(r"text-align:\s*([a-z]+)", values.get("style") or "")
            if style:
                align = style.group(1)
            self.alignments.append(align if align not in ("", "start") else "left")
        if tag in BLOCKS or tag in ("br", "td", "th"):
            self.text.append(" ")

    def handle_endtag(self, tag):
        if tag in ("head", "style", "script", "title"):
            self.hidden -= 1

    def handle_data(self, data):
        if not self.hidden:
            self.text.append(data)

    def facts(self):
        text = re.sub(r"\s+", " ", "".join(self.text).replace("\ufeff", "")).strip()
        return {
            "text": text,
            "images": self.images,
            "tables": self.tables,
            "rows": self.rows,
            "cells": self.cells,
            "links": self.links,
            "alignments": self.alignments,
        }


def facts(path):
    summary = Summary()
    with open(path, encoding="utf-8", errors="replace") as page:
        summary.feed(page.read())
    return summary.facts()


def difference(before, after):
    """Where two values part, with a little of what is around."""
    index = 0
    while index < min(len(before), len(after)) and before[index] == after[index]:
        index += 1
    if isinstance(before, str):
        return f"at {index}: {before[max(0, index - 30):index + 50]!r} -> {after[max(0, index - 30):index + 50]!r}"
    return f"{len(before)} -> {len(after)} items, first differing at {index}: " \
           f"{before[index:index + 3]} -> {after[index:index + 3]}"


original_dir, saved_dir = sys.argv[1], sys.argv[2]
names = sorted(n for n in os.listdir(original_dir) if n.endswith(".html"))
failures, matched, still_differ = [], 0, []
for name in names:
    saved = os.path.join(saved_dir, name)
    if not os.path.exists(saved):
        failures.append(f"{name}: LibreOffice could not read the saved file")
        continue
    before, after = facts(os.path.join(original_dir, name)), facts(saved)
    differences = [key for key in before if before[key] != after[key]]
    stem = name[: -len(".html")]
    if stem in EXCLUDED:
        if not differences:
            still_differ.append(f"{stem}: excluded, but now the same: remove it from EXCLUDED")
        continue
    if differences:
        details = "; ".join(f"{key}: {difference(before[key], after[key])}" for key in differences)
        failures.append(f"{stem}: {details}")
    else:
        matched += 1
for stem in EXCLUDED:
    if not os.path.exists(os.path.join(original_dir, stem + ".html")):
        still_differ.append(f"{stem}: excluded, but not in the corpus")
print(f"{matched} of {len(names)} files are the same to LibreOffice after an unchanged save")
for line in failures + still_differ:
    print("FAIL:", line)
sys.exit(1 if failures or still_differ else 0)
PY
