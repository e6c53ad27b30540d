"""What LibreOffice must see after "Zq" was typed at the end of one table cell's text
(rich_resave --edit cell), given what rich_resave says it typed into (its OUT.cell report):

  text       the saved document's text is the original's with "Zq" put in at one place;
  cells      the texts of the tables' cells, in the order of LibreOffice's ODT, are the same but
             for one, whose text is the text rich_resave reports, with "Zq" after it;
  structure  all that rtf-judge counts (tables, rows, cells, paragraphs, their styles, ...) the same;
  pages      the same number of pages, and every page before the one that shows "Zq" drawn the
             same. The page with the edited cell is not compared: its row may grow by a line.
             The pages after it are compared only when every other word of the edited page
             stands at the height it stood at: a row that grew moves what is below it, and may
             push a line onto the next page and so every page after.
"""
import collections
import html
import re
import subprocess
import xml.etree.ElementTree as ET
import zipfile

WORD = "Zq"
# The editor holds a list item's label as the start of its text ("1.\t"); LibreOffice's cell
# text has none.
LIST_LABEL = re.compile(r"^[^\S\n]*[^\s]{1,8}\t", re.MULTILINE)
WORD_BOX = re.compile(r'<word xMin="[-0-9.]+" yMin="([-0-9.]+)" xMax="[-0-9.]+" yMax="[-0-9.]+">'
                      r'(.*?)</word>')


def inserted_once(before, after):
    """True when `after` is `before` with the word (or a space and the word) put in at one place."""
    if len(after) <= len(before):
        return False
    first = 0
    while first < len(before) and before[first] == after[first]:
        first += 1
    for typed in (WORD, " " + WORD, WORD + " "):
        for at in range(max(0, first - len(typed)), first + 1):
            if after[at:at + len(typed)] == typed and after[:at] + after[at + len(typed):] == before:
                return True
    return False


def cell_texts(judge, odt):
    """Each table cell's own text, a nested table's left out, in the ODT's order."""
    with zipfile.ZipFile(odt) as archive:
        content = ET.fromstring(archive.read("content.xml"))
    table, cell = judge.T["table"] + "table", judge.T["table"] + "table-cell"
    paragraphs = {judge.T["text"] + "p", judge.T["text"] + "h"}

    def own_text(element, parts):
        parts.append(element.text or "")
        for child in element:
            if child.tag != table:
                own_text(child, parts)
                if child.tag in paragraphs:
                    parts.append(" ")
            parts.append(child.tail or "")
        return parts

    body = content.find("office:body", judge.NS)
    return [judge.squash("".join(own_text(element, []))) for element in body.iter(cell)]


def page_words(pdf):
    """The words of each page of a PDF with the height each stands at, as poppler finds them."""
    result = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True, text=True,
                            errors="replace", timeout=120)
    return [collections.Counter((html.unescape(word), round(float(top), 1))
                                for top, word in WORD_BOX.findall(page))
            for page in result.stdout.split("<page ")[1:]]


def same_lines_but_edited(before, after):
    """True when every word of the page after, but those holding the word typed, stands where it
    stood before, and no more words are gone than were typed into."""
    typed_into = collections.Counter({key: n for key, n in after.items() if WORD in key[0]})
    kept = after - typed_into
    return not (kept - before) and sum((before - kept).values()) <= sum(typed_into.values())


def compare_cell(judge, typed, before, after, pages_before, pages_after):
    """What differs from the rule above; empty when the edit came out as it should."""
    why = []
    text_before = judge.squash(open(before["txt"], encoding="utf-8-sig", errors="replace").read())
    text_after = judge.squash(open(after["txt"], encoding="utf-8-sig", errors="replace").read())
    if not inserted_once(text_before, text_after):
        why.append("text: " + judge.text_diff(text_before, text_after))

    cells_before, cells_after = cell_texts(judge, before["odt"]), cell_texts(judge, after["odt"])
    expected = judge.squash(typed["before"])
    unlabelled = judge.squash(LIST_LABEL.sub("", typed["before"]))
    if len(cells_before) == len(cells_after):
        changed = [i for i in range(len(cells_before)) if cells_before[i] != cells_after[i]]
        wanted = {text + ending for text in (expected, unlabelled) for ending in (WORD, " " + WORD)}
        if len(changed) != 1:
            why.append("cells: %d changed, not one (%s)" % (
                len(changed), "; ".join("%r -> %r" % (cells_before[i][:40], cells_after[i][:40])
                                        for i in changed[:3])))
        elif cells_before[changed[0]] not in (expected, unlabelled) or \
                cells_after[changed[0]] not in wanted:
            i = changed[0]
            why.append("cells: %r -> %r, where %r was typed into" % (
                cells_before[i][:60], cells_after[i][:60], expected[:60]))
    else:
        why.append("cells: %d -> %d" % (len(cells_before), len(cells_after)))

    differences = judge.structure_diff(judge.odt_structure(before["odt"]),
                                       judge.odt_structure(after["odt"]))
    if differences:
        why.append("structure: " + "; ".join(differences))

    if not pages_before or len(pages_after) != len(pages_before):
        why.append("pages %d -> %d" % (len(pages_before), len(pages_after)))
        return why
    words_before, words_after = page_words(before["pdf"]), page_words(after["pdf"])
    shown = [i for i in range(min(len(words_before), len(words_after)))
             if sum(n for (word, _), n in words_after[i].items() if WORD in word) >
             sum(n for (word, _), n in words_before[i].items() if WORD in word)]
    if len(words_before) != len(pages_before) or len(words_after) != len(pages_after) or not shown:
        why.append("no page shows the word typed")
        return why
    edited = shown[0]
    compared = list(range(edited))
    if same_lines_but_edited(words_before[edited], words_after[edited]):
        compared += range(edited + 1, len(pages_before))
    for page in compared:
        differ = judge.page_diff(pages_before[page], pages_after[page])
        if differ >= judge.LIMIT_PCT:
            why.append("page %d differs in %.2f%% of its pixels (the word is on page %d)"
                       % (page + 1, differ, edited + 1))
            break
    return why
