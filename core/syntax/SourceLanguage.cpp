/*
 * Picks the language a document is coloured as: from its kind entry, or for the "All files" kind
 * from the extension of its file name, which is matched without regard to case against a fixed
 * table.
 */
#include "core/syntax/SourceLanguage.h"

#include "core/kinds/KindEntries.h"

#include <array>
#include <utility>

namespace quillon::syntax {

namespace {

// Lower-case extensions without their dot, several per language; equalsNoCase relies on them being
// lower case, and the first match in this order wins.
constexpr std::array<std::pair<std::string_view, Language>, 15> extensions = {{
    {"asm", Language::Assembler},
    {"inc", Language::Assembler},
    {"nasm", Language::Assembler},
    {"s", Language::Assembler},
    {"pas", Language::Pascal},
    {"pp", Language::Pascal},
    {"dpr", Language::Pascal},
    {"bas", Language::Basic},
    {"bi", Language::Basic},
    {"c", Language::C},
    {"h", Language::C},
    {"htm", Language::Html},
    {"html", Language::Html},
    {"xhtml", Language::Html},
    {"shtml", Language::Html},
}};

// Folds only ASCII 'A'–'Z' in `text`, so "HTML" matches "html", while non-ASCII bytes must equal
// `lower` exactly.
bool equalsNoCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

Language languageOfKind(int entry) {
    switch (entry) {
    case entries::assembler:
        return Language::Assembler;
    case entries::pascal:
        return Language::Pascal;
    case entries::basic:
        return Language::Basic;
    case entries::c:
        return Language::C;
    case entries::html:
        return Language::Html;
    default:
        return Language::None;
    }
}

// Only '/' separates folders, and the extension is what follows the last dot of the base name:
// "a.tar.c" gives C, while "x.c/readme" has no dot in its base and gives None.
Language languageOfFileName(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::string_view base =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = base.find_last_of('.');
    // A name that only starts with a dot (".bashrc") has no extension.
    if (dot == std::string_view::npos || dot == 0) {
        return Language::None;
    }
    const std::string_view extension = base.substr(dot + 1);
    for (const auto& [known, language] : extensions) {
        if (equalsNoCase(extension, known)) {
            return language;
        }
    }
    return Language::None;
}

Language languageOfDocument(int entry, std::string_view fileName) {
    return entry == entries::allFiles ? languageOfFileName(fileName) : languageOfKind(entry);
}

} // namespace quillon::syntax
