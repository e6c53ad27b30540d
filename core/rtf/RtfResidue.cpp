#include "core/rtf/RtfResidue.h"

#include "core/rtf/RtfKeywords.h"
#include "core/rtf/RtfTokens.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace quillon::rtf {

namespace {

// Words that stand for content: characters, paragraph and cell ends, tables' rows.
bool isContentWord(std::string_view name) {
    if (name.starts_with("tr") || name.starts_with("cl") || name == "irow" || name == "irowband" ||
        name == "lastrow" || name == "tcelld" || name == "nonesttables") {
        return true;
    }
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        prefix = addToPrefix(prefix, i, static_cast<unsigned char>(name[i]));
    }
    const Keyword* keyword =
        findKeyword(reinterpret_cast<const unsigned char*>(name.data()), name.size(), prefix);
    if (keyword == nullptr) {
        return false;
    }
    switch (keyword->kind) {
    case Kw::Par:
    case Kw::Break:
    case Kw::Char:
    case Kw::Cell:
    case Kw::Row:
    case Kw::RowDefaults:
    case Kw::CellEdge:
    case Kw::InTable:
    case Kw::Chftn:
    case Kw::U:
    case Kw::Bin:
        return true;
    default:
        return false;
    }
}

bool isKnownWord(std::string_view name) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        prefix = addToPrefix(prefix, i, static_cast<unsigned char>(name[i]));
    }
    return findKeyword(reinterpret_cast<const unsigned char*>(name.data()), name.size(), prefix) !=
           nullptr;
}

enum class WordKind : std::uint8_t { Character, Paragraph, Other };

WordKind kindOf(std::string_view name) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        prefix = addToPrefix(prefix, i, static_cast<unsigned char>(name[i]));
    }
    const Keyword* keyword =
        findKeyword(reinterpret_cast<const unsigned char*>(name.data()), name.size(), prefix);
    if (keyword == nullptr) {
        return WordKind::Character; // the reader keeps words it does not know with the text
    }
    switch (keyword->kind) {
    case Kw::Pard:
    case Kw::ParaWord:
    case Kw::Align:
    case Kw::LeftIndent:
    case Kw::RightIndent:
    case Kw::FirstIndent:
    case Kw::ListStyle:
    case Kw::ListLevelNumber:
        return WordKind::Paragraph;
    case Kw::Uc:
    case Kw::Ansi:
    case Kw::AnsiCpg:
    case Kw::Deff:
    case Kw::Rtf:
    case Kw::Upr:
    case Kw::Ud:
        return WordKind::Other;
    default:
        return WordKind::Character;
    }
}

// A piece of the residue: a word of the state, a brace, or a group kept whole.
struct Item {
    std::string_view rtf;
    WordKind kind = WordKind::Other;
    bool word = false;
    bool closes = false; // a brace closing a group opened before the stretch
};

// Which words the bytes from `p` on make of no use before any text reads them.
struct Overridden {
    bool characters = false;
    bool paragraphs = false;
};

Overridden overriddenAfter(const unsigned char* p, const unsigned char* end) {
    Overridden overridden;
    while (p < end) {
        const unsigned char c = *p;
        if (c == '\r' || c == '\n') {
            ++p;
            continue;
        }
        if (c == '}') {
            return {true, true};
        }
        if (c != '\\' || p + 1 >= end || !isLetter(p[1])) {
            return overridden;
        }
        const unsigned char* const name = ++p;
        while (p < end && isLetter(*p)) {
            ++p;
        }
        const std::string_view word(reinterpret_cast<const char*>(name),
                                    static_cast<std::size_t>(p - name));
        bool hasParam = false;
        parseNumber(p, end, hasParam);
        if (p < end && *p == ' ') {
            ++p;
        }
        if (isContentWord(word)) {
            return overridden;
        }
        overridden.characters = overridden.characters || word == "plain";
        overridden.paragraphs = overridden.paragraphs || word == "pard";
    }
    return overridden;
}

struct OpenGroup {
    std::size_t brace;  // where its '{' is in the input
    std::size_t output; // where it starts in the residue
    std::string_view firstWord;
};

} // namespace

std::string residueOf(std::string_view rtf, std::size_t from, std::size_t to, Follow follow,
                      const ResidueRules& rules) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(rtf.data());
    const unsigned char* p = begin + from;
    const unsigned char* const end = begin + std::min(to, rtf.size());
    std::vector<Item> items;
    std::vector<OpenGroup> open;
    const auto inTable = [&rules](std::size_t at) {
        auto after = std::upper_bound(
            rules.tables.begin(), rules.tables.end(), at,
            [](std::size_t value, const auto& table) { return value < table.first; });
        return after != rules.tables.begin() && at < std::prev(after)->second;
    };
    bool atGroupStart = false; // nothing but \* read in the group just opened
    const auto bytesFrom = [&](const unsigned char* start) {
        return std::string_view(reinterpret_cast<const char*>(start),
                                static_cast<std::size_t>(p - start));
    };
    while (p < end) {
        const unsigned char c = *p;
        if (c == '{') {
            open.push_back({static_cast<std::size_t>(p - begin), items.size(), {}});
            ++p;
            items.push_back({std::string_view(reinterpret_cast<const char*>(p - 1), 1)});
            atGroupStart = true;
            continue;
        }
        if (c == '}') {
            ++p;
            atGroupStart = false;
            if (open.empty()) {
                // Closes a group opened before the stretch: its words are of no use after it.
                items.push_back({std::string_view(reinterpret_cast<const char*>(p - 1), 1),
                                 WordKind::Other, false, true});
                continue;
            }
            const OpenGroup group = open.back();
            open.pop_back();
            items.resize(group.output);
            // What a field holds before its result is its instruction, kept with it whole.
            const bool inInstruction =
                !open.empty() && open.back().firstWord == "field" && group.firstWord != "fldrslt";
            if (inInstruction || rules.keepGroup(group.brace, group.firstWord)) {
                items.push_back(
                    {rtf.substr(group.brace, static_cast<std::size_t>(p - begin) - group.brace)});
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            // Line ends mean nothing to readers; they stay, as where they are tells apart bytes
            // the reader keeps as they are (a field's instruction).
            items.push_back({std::string_view(reinterpret_cast<const char*>(p), 1)});
            ++p;
            continue;
        }
        if (c != '\\') {
            ++p; // text
            atGroupStart = false;
            continue;
        }
        const unsigned char* const start = p++;
        if (p >= end) {
            break;
        }
        if (!isLetter(*p)) {
            const unsigned char symbol = *p++;
            if (symbol == '*') {
                items.push_back({bytesFrom(start)});
            } else if (symbol == '\'') {
                for (int digit = 0; digit < 2 && p < end && hexValue(*p) >= 0; ++digit) {
                    ++p;
                }
                atGroupStart = false;
            } else {
                atGroupStart = false; // a character: \~ \- \_ \{ \} \\ or a paragraph end
            }
            continue;
        }
        const unsigned char* const name = p;
        while (p < end && isLetter(*p)) {
            ++p;
        }
        const std::string_view word(reinterpret_cast<const char*>(name),
                                    static_cast<std::size_t>(p - name));
        bool hasParam = false;
        const std::int64_t value = parseNumber(p, end, hasParam);
        if (p < end && *p == ' ') {
            ++p;
        }
        if (atGroupStart && !open.empty()) {
            open.back().firstWord = word;
        }
        atGroupStart = false;
        if (word == "bin") {
            if (hasParam) {
                p = skipBinary(p, end, value);
            }
            continue;
        }
        const WordKind kind = kindOf(word);
        // In a table the reader keeps no paragraph words, nor character words it does not know.
        if (isContentWord(word) || (inTable(static_cast<std::size_t>(start - begin)) &&
                                    (!isKnownWord(word) || kind == WordKind::Paragraph))) {
            continue;
        }
        items.push_back({bytesFrom(start), kind, true, false});
    }

    // Words before a brace that closes their group are of no use; so are the last level's words
    // that the bytes after the stretch set anew before any text.
    const Overridden after = follow == Follow::bytes  ? overriddenAfter(end, begin + rtf.size())
                             : follow == Follow::text ? Overridden{}
                                                      : Overridden{true, true};
    bool lastLevel = true;
    std::string residue;
    std::vector<bool> useful(items.size(), true);
    for (std::size_t i = items.size(); i-- > 0;) {
        const Item& item = items[i];
        if (item.closes) {
            lastLevel = false;
            // Every word before it, down to the stretch's start, is inside groups it closes.
            for (std::size_t j = 0; j < i; ++j) {
                useful[j] = !items[j].word;
            }
            break;
        }
        if (!item.word) {
            if (item.rtf == "{") {
                lastLevel = false;
            }
            continue;
        }
        if (lastLevel && ((after.characters && item.kind == WordKind::Character) ||
                          (after.paragraphs && item.kind == WordKind::Paragraph) ||
                          (after.characters && after.paragraphs))) {
            useful[i] = false;
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (useful[i] && !(follow == Follow::nothingRead && items[i].word)) {
            residue += items[i].rtf;
        }
    }
    return residue;
}

} // namespace quillon::rtf
