#!/usr/bin/env python3
"""LibreOffice judges RTF documents that the editor saved after one edit each, made with real keys
(tests/tools/rich_resave.cpp), against the documents they were read from, with the machinery of
rtf-judge (text; structure from LibreOffice's ODT; pages drawn from its PDF):

  end     "Zq" typed at the end: the text is the original's with "Zq" at its end, the structure the
          same but for one more paragraph, and every page but the last drawn the same;
  middle  a letter in the middle typed over itself: text, structure and every page the same;
  cell    "Zq" typed at the end of a table cell's text: that cell's text alone changes, as
          rtf_cell_edit_rule.py says. A document with no table is not judged, and named.

Usage: rtf_edit_judge.py RTF_JUDGE WORK NAME ORIGINAL END_COPY MIDDLE_COPY CELL_COPY [...]
A copy named "-" is an edit not made. Beside a cell copy, CELL_COPY.cell is rich_resave's report
of the cell it typed into. Prints one line per edit that fails and a summary; exits 0 only when
all pass.
"""
import json
import os
import re
import shutil
import sys
import types

from rtf_cell_edit_rule import compare_cell

# Edits that cannot be made or judged, and why. A letter is typed over only where it follows a
# letter of its own run, written left to right (tests/tools/rich_resave.cpp), so that the typed one
# takes the format the letter had.
EXCLUDED = {
    ("rtfjs__simplepngbin", "middle"): "a picture and no text",
    ("tika__testBinControlWord", "middle"): "a picture and no text",
    ("tika__testRTFTableCellSeparation", "middle"): "one letter to a table cell, no text outside",
    ("striprtf-py__issue_55_1", "middle"): "single letters between spaces",
    ("footnote-with-own-mark", "middle"): "single letters between spaces",
    ("tika__testRTFUnicodeGothic", "middle"): "its letters are outside the BMP, written as pairs",
    # Its \bin data holds braces, and LibreOffice makes nothing of it.
    ("tika__testBinControlWord", "end"): "LibreOffice cannot read the original",
}

CJK = re.compile("[\u3040-\u30ff\u3400-\u9fff\uac00-\ud7af\uf900-\ufaff]")


def load_judge(path):
    """rtf-judge as a module (it has no .py ending to be imported by)."""
    module = types.ModuleType("rtf_judge")
    module.__file__ = path
    sys.modules[module.__name__] = module
    with open(path, encoding="utf-8") as source:
        exec(compile(source.read(), path, "exec"), module.__dict__)
    return module


def main():
    judge_path, work = sys.argv[1], sys.argv[2]
    rest = sys.argv[3:]
    documents = [rest[i:i + 5] for i in range(0, len(rest), 5)]
    judge = load_judge(judge_path)
    lo = judge.LO(work, judge.time.monotonic() + 3600)
    source = os.path.join(work, "doc")
    os.makedirs(source, exist_ok=True)
    sides = ("orig", "end", "middle", "cell")
    out = {side: {} for side in sides}
    for number, side in enumerate(sides):
        # Each side is read from the same path, so that FILENAME fields and relative links agree.
        inputs = {}
        for name, *copies in documents:
            if not os.path.exists(copies[number]):
                continue  # the editor saved no copy
            path = os.path.join(source, name + ".rtf")
            shutil.copyfile(copies[number], path)
            inputs[name] = path
        folder = os.path.join(work, side)
        texts = lo.convert(list(inputs.values()), "txt:Text (encoded):UTF8", folder + "/txt")
        odts = lo.convert(list(inputs.values()), "odt", folder + "/odt")
        # PDFs of documents with East Asian text one call each: in a batch, the font LibreOffice
        # falls back on depends on the documents before. The others in one call.
        alone, together = [], []
        for name, path in inputs.items():
            text = open(texts[path], encoding="utf-8", errors="replace").read() if path in texts else ""
            (alone if CJK.search(text) else together).append(path)
        pdfs = lo.convert(together, "pdf", folder + "/pdf")
        pdfs.update(lo.convert(alone, "pdf", folder + "/pdf", together=False))
        for name, *_ in documents:
            path = inputs.get(name)
            out[side][name] = {kind: found.get(path) if path else None for kind, found in
                               (("txt", texts), ("odt", odts), ("pdf", pdfs))}

    failures, passed, judged, without_table = [], 0, 0, []
    pages_folder = os.path.join(work, "png")
    os.makedirs(pages_folder, exist_ok=True)
    for name, *copies in documents:
        before = out["orig"][name]
        for edit in sides[1:]:
            copy = copies[sides.index(edit)]
            if copy == "-":
                continue
            after = out[edit][name]
            why = []
            report = cell_report(copy) if edit == "cell" else {}
            if "skipped" in report:
                without_table.append(name)
                continue
            if not os.path.exists(copy):
                why.append("the editor saved no copy" +
                           (": " + report["failed"] if "failed" in report else ""))
            elif not all(before.values()):
                why.append("LibreOffice made nothing of the original")
            elif not all(after.values()):
                why.append("LibreOffice could not read the saved copy")
            else:
                why += compare(judge, name, edit, before, after, pages_folder, report)
            if (name, edit) in EXCLUDED:
                if not why:
                    failures.append("%s (%s): excluded, but judged as it should be: remove it "
                                    "from EXCLUDED" % (name, edit))
                continue
            judged += 1
            if why:
                failures.append("%s (%s): %s" % (name, edit, " | ".join(why)))
            else:
                passed += 1
    print("%d of %d edits LibreOffice judges as they should be (%d excluded)"
          % (passed, judged, sum(1 for key in EXCLUDED if key[0] in [d[0] for d in documents])))
    if without_table:
        print("No table to type into, not judged: " + ", ".join(without_table))
    for line in failures:
        print("FAIL:", line)
    return 1 if failures else 0


def cell_report(copy):
    """rich_resave's report of the cell it typed into; empty when it wrote none."""
    try:
        with open(copy + ".cell", encoding="utf-8") as report:
            return json.load(report)
    except (OSError, ValueError):
        return {}


def compare(judge, name, edit, before, after, pages_folder, report):
    if edit == "cell":
        return compare_cell(judge, report, before, after,
                            judge.pages(before["pdf"], os.path.join(pages_folder, name + ".orig"), 120),
                            judge.pages(after["pdf"], os.path.join(pages_folder, name + ".cell"), 120))
    why = []
    text_before = judge.squash(open(before["txt"], encoding="utf-8-sig", errors="replace").read())
    text_after = judge.squash(open(after["txt"], encoding="utf-8-sig", errors="replace").read())
    if edit == "end":
        if text_after not in (text_before + "Zq", text_before + " Zq"):
            why.append("text: " + judge.text_diff(text_before + " Zq", text_after))
    elif text_after != text_before:
        why.append("text: " + judge.text_diff(text_before, text_after))
    structure_before = judge.odt_structure(before["odt"])
    structure_after = judge.odt_structure(after["odt"])
    if edit == "end":
        # "Zq" after the last paragraph mark is a paragraph of its own.
        grown = structure_after["counts"]["paragraphs"] - structure_before["counts"]["paragraphs"]
        if grown in (0, 1):
            structure_after["counts"]["paragraphs"] = structure_before["counts"]["paragraphs"]
            structure_after["pstyles"] = structure_after["pstyles"][:len(structure_before["pstyles"])]
    differences = judge.structure_diff(structure_before, structure_after)
    if differences:
        why.append("structure: " + "; ".join(differences))
    pages_before = judge.pages(before["pdf"], os.path.join(pages_folder, name + ".orig"), 120)
    pages_after = judge.pages(after["pdf"], os.path.join(pages_folder, name + "." + edit), 120)
    compared = len(pages_before) - (1 if edit == "end" else 0)
    page_counts = (len(pages_before), len(pages_before) + 1) if edit == "end" else (len(pages_before),)
    if not pages_before or len(pages_after) not in page_counts:
        why.append("pages %d -> %d" % (len(pages_before), len(pages_after)))
    for page in range(min(compared, len(pages_after))):
        differ = judge.page_diff(pages_before[page], pages_after[page])
        if differ >= judge.LIMIT_PCT:
            why.append("page %d differs in %.2f%% of its pixels" % (page + 1, differ))
            break
    return why


if __name__ == "__main__":
    sys.exit(main())
