/*
 * Maps entries of the file dialogs' filter lists to document kinds. A fixed eight-row table holds
 * each kind's extension, save mode, compiler submenu, new-document caption and narrowed save list,
 * with row 8 for All files. parseFilter splits a filter string into labels and patterns.
 * kindOfEntry uses it to tell a full list from a narrowed one, and openEntryOf matches a file name
 * against the open list's patterns. submenusFor and compilerChoiceSubmenu turn a submenu choice
 * into enabled states.
 */
#include "core/kinds/DocumentType.h"

#include "core/kinds/Captions.h"

#include <algorithm>
#include <cctype>

namespace quillon {
namespace {

// Row i sits at array index i-1 and carries index i, which documentTypeAt's subtraction relies on.
constexpr std::array<DocumentType, 8> table = {{
    {1, "Assembler", ".asm", SaveMode::Plain, true, CompilerSubmenu::Asembler1,
     captions::untitledAssembler, filters::assemblerSaveFilter},
    {2, "Pascal", ".pas", SaveMode::Plain, true, CompilerSubmenu::Pascal1, captions::untitledPascal,
     filters::pascalSaveFilter},
    {3, "BASIC", ".bas", SaveMode::Plain, true, CompilerSubmenu::BASIC1, captions::untitledBasic,
     filters::basicSaveFilter},
    {4, "C", ".c", SaveMode::Plain, true, CompilerSubmenu::C1, captions::untitledC,
     filters::cSaveFilter},
    {5, "HTML", ".html", SaveMode::Plain, true, CompilerSubmenu::None, captions::untitledHtml,
     filters::htmlSaveFilter},
    {6, "Text", ".txt", SaveMode::Plain, true, CompilerSubmenu::None, captions::untitledText,
     filters::textSaveFilter},
    {7, "Rich Text", ".rtf", SaveMode::Rich, true, CompilerSubmenu::None,
     captions::untitledRichText, filters::richTextSaveFilter},
    {allFilesIndex, "All files", "", std::nullopt, false, CompilerSubmenu::None, "", ""},
}};

// A filter with this many entries is taken as a full list, whose entry k is row k.
constexpr std::size_t fullListEntries = table.size();

// Empty patterns are dropped: "*.htm;;*.html;" gives two patterns.
std::vector<std::string> splitPatterns(std::string_view patterns) {
    std::vector<std::string> result;
    while (!patterns.empty()) {
        const auto separator = patterns.find(';');
        if (const auto pattern = patterns.substr(0, separator); !pattern.empty()) {
            result.emplace_back(pattern);
        }
        if (separator == std::string_view::npos) {
            break;
        }
        patterns.remove_prefix(separator + 1);
    }
    return result;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (ending.size() > text.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - ending.size());
    // Each byte is cast to unsigned char before tolower, since negative values other than EOF are
    // not valid arguments to it.
    return std::equal(tail.begin(), tail.end(), ending.begin(), ending.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// A pattern "*.ext" against the last part of a path.
bool matchesExtension(std::string_view pattern, std::string_view fileName) {
    // Only plain "*.ext" patterns count. "*.*" has a '*' after position 1 and is rejected, so All
    // files never matches and openEntryOf falls back to allFilesIndex.
    if (!pattern.starts_with("*.") || pattern.find_first_of("*?", 1) != std::string_view::npos) {
        return false;
    }
    const std::size_t slash = fileName.rfind('/');
    const std::string_view name =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    // ".asm" alone is a hidden file's name, not an extension.
    return name.size() > pattern.size() - 1 && endsWithIgnoringCase(name, pattern.substr(1));
}

} // namespace

const std::array<DocumentType, 8>& documentTypes() {
    return table;
}

// Zero, negatives and indexes past 8 all give row 8 instead of reading outside the table.
const DocumentType& documentTypeAt(int index) {
    if (index < 1 || index > static_cast<int>(table.size())) {
        index = allFilesIndex;
    }
    return table[static_cast<std::size_t>(index - 1)];
}

// A narrowed list is recognised by exact equality with a row's narrowedSaveFilter. Row 8's empty
// one is skipped so an empty filter cannot match it. With htmlSaveFilter, entry 1 gives row 5 and
// any other entry gives row 8.
const DocumentType& kindOfEntry(std::string_view saveFilter, int entryIndex) {
    const auto narrowedKind = std::find_if(table.begin(), table.end(), [&](const auto& type) {
        return !type.narrowedSaveFilter.empty() && type.narrowedSaveFilter == saveFilter;
    });
    if (narrowedKind != table.end()) {
        return entryIndex == 1 ? *narrowedKind : documentTypeAt(allFilesIndex);
    }
    // Any other list counts as full only by its entry count; documentTypeAt then maps an entry
    // such as 9 to row 8.
    if (parseFilter(saveFilter).size() == fullListEntries) {
        return documentTypeAt(entryIndex);
    }
    return documentTypeAt(allFilesIndex);
}

// Entries are tried in list order and the first match wins: "page.HTM" matches "*.htm" in entry 5,
// so 5 is returned.
int openEntryOf(std::string_view fileName) {
    const std::vector<FilterEntry> entries = parseFilter(filters::openFilter);
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        for (const std::string& pattern : entries[entry].patterns) {
            if (matchesExtension(pattern, fileName)) {
                return static_cast<int>(entry) + 1;
            }
        }
    }
    return allFilesIndex;
}

// Label and pattern fields alternate. "A|*.a;*.b|B|*.c" gives A with two patterns and B with one.
// A trailing label with no '|' becomes an entry without patterns, and an empty filter gives no
// entries. Labels keep their padding spaces.
std::vector<FilterEntry> parseFilter(std::string_view filter) {
    std::vector<FilterEntry> entries;
    while (!filter.empty()) {
        const auto labelEnd = filter.find('|');
        FilterEntry entry{std::string(filter.substr(0, labelEnd)), {}};
        if (labelEnd == std::string_view::npos) {
            entries.push_back(std::move(entry));
            break;
        }
        filter.remove_prefix(labelEnd + 1);
        const auto patternsEnd = filter.find('|');
        entry.patterns = splitPatterns(filter.substr(0, patternsEnd));
        entries.push_back(std::move(entry));
        if (patternsEnd == std::string_view::npos) {
            break;
        }
        filter.remove_prefix(patternsEnd + 1);
    }
    return entries;
}

// Each flag is true only for its own submenu, so None leaves all four false.
SubmenuStates submenusFor(CompilerSubmenu submenu) {
    SubmenuStates states;
    states.asembler = submenu == CompilerSubmenu::Asembler1;
    states.c = submenu == CompilerSubmenu::C1;
    states.pascal = submenu == CompilerSubmenu::Pascal1;
    states.basic = submenu == CompilerSubmenu::BASIC1;
    return states;
}

CompilerSubmenu compilerChoiceSubmenu(int choice) {
    switch (choice) {
    case 0:
        return CompilerSubmenu::Asembler1;
    case 1:
        return CompilerSubmenu::C1;
    case 2:
        return CompilerSubmenu::Pascal1;
    case 3:
        return CompilerSubmenu::BASIC1;
    default:
        return CompilerSubmenu::None;
    }
}

} // namespace quillon
