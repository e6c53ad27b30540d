/*
 * Reads RTF at the level of its control words. forEachControlWord walks a whole RTF text and hands
 * each word's name and parameter to a visitor, using the token helpers of RtfTokens.h to jump over
 * ignorable destinations, \bin data and \'hh escapes. splitAtScript walks a string of a format's
 * kept words and finds where the model's own \f and other words must be inserted so that readers
 * apply them to the right script. The two functions share no state.
 */
#include "core/rtf/RtfWordScan.h"

#include "core/rtf/RtfTokens.h"

#include <algorithm>
#include <climits>

namespace quillon {

void forEachControlWord(std::string_view rtf, const ControlWordVisitor& visit) {
    using namespace rtf;
    const auto* p = reinterpret_cast<const unsigned char*>(rtf.data());
    const unsigned char* const end = p + rtf.size();
    while (p < end) {
        const unsigned char c = *p++;
        if (c == '{') {
            // Only a group that opens with \* is skipped whole. findGroupEnd starts at its
            // content, after the '{', and an unclosed group ends the walk; other braces are passed
            // over, so words at every nesting depth are visited.
            if (end - p >= 2 && p[0] == '\\' && p[1] == '*') {
                const unsigned char* groupEnd = findGroupEnd(p, end);
                p = groupEnd != nullptr ? groupEnd : end;
            }
            continue;
        }
        if (c != '\\' || p >= end) {
            continue;
        }
        if (!isLetter(*p)) {
            // This is a control symbol. \'hh skips the quote and its two hex digits, capped at the
            // end of the input; any other symbol, escaped braces included, skips one byte.
            p += *p == '\'' ? std::min<std::ptrdiff_t>(3, end - p) : 1;
            continue;
        }
        const unsigned char* const name = p;
        while (p < end && isLetter(*p)) {
            ++p;
        }
        const std::string_view word(reinterpret_cast<const char*>(name), std::size_t(p - name));
        bool hasParam = false;
        const std::int64_t value = parseNumber(p, end, hasParam);
        if (p < end && *p == ' ') {
            ++p;
        }
        if (word == "bin") {
            // \bin data can hold any bytes, braces and backslashes included, so it is jumped over
            // without being read. A \bin with no number skips nothing.
            p = hasParam ? skipBinary(p, end, value) : p;
            continue;
        }
        // parseNumber stops growing the value past 10^10, so the clamp only has to fit it into
        // int: a parameter of twelve nines reaches the visitor as INT_MAX.
        visit(word, hasParam, int(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)));
    }
}

ScriptSplit splitAtScript(std::string_view words) {
    // The script the words after a place are for, as \loch, \hich, \dbch and the pairs of
    // \rtlch and \ltrch say: what \f, \fs, \b and the others after it set.
    enum class Script { None, Loch, Hich, Dbch, Rtl, RtlThenLtr, Ltr, LtrThenRtl };
    const auto model = [](Script script) {
        return script != Script::Hich && script != Script::Rtl && script != Script::LtrThenRtl;
    };
    ScriptSplit split;
    Script script = Script::None;
    std::string_view lastName;
    std::string_view lastFontScript;
    bool fontWord = false;
    // Each backslash starts a word. Its letters are the name, and an optional '-', the digits and
    // one space also belong to it, so `end` lands just past the whole word.
    for (std::size_t at = words.find('\\'); at != std::string_view::npos;) {
        std::size_t end = at + 1;
        while (end < words.size() && rtf::isLetter(static_cast<unsigned char>(words[end]))) {
            ++end;
        }
        const std::string_view name = words.substr(at + 1, end - at - 1);
        if (end < words.size() && words[end] == '-') {
            ++end;
        }
        while (end < words.size() && words[end] >= '0' && words[end] <= '9') {
            ++end;
        }
        if (end < words.size() && words[end] == ' ') {
            ++end;
        }
        if (name == "loch") {
            script = Script::Loch;
        } else if (name == "hich") {
            script = Script::Hich;
        } else if (name == "dbch") {
            script = Script::Dbch;
        } else if (name == "rtlch") {
            // \rtlch and \ltrch pair up in either order, and the second of the pair decides:
            // \ltrch then \rtlch gives LtrThenRtl, which is not a script of the model's.
            script = script == Script::Ltr ? Script::LtrThenRtl : Script::Rtl;
        } else if (name == "ltrch") {
            script = script == Script::Rtl ? Script::RtlThenLtr : Script::Ltr;
        }
        if (name == "loch" || name == "hich" || name == "dbch") {
            lastFontScript = name;
        } else if (name == "f") {
            lastFontScript = {};
            fontWord = true;
        }
        if (!name.empty()) {
            lastName = name;
        }
        // A reader keeps an \f with the words after another \f, or after \hich or \dbch.
        const bool fontKeptHere = fontWord || lastName == "hich" || lastName == "dbch";
        const bool scriptWord = name == "rtlch" || name == "ltrch" || name == "fcs";
        // Each word that leaves a model script moves modelAt past itself. fontAt moves only past
        // \rtlch, \ltrch or \fcs, and only while no \f is kept. For example, "\ltrch\rtlch" sets
        // both to 6 at \ltrch, and the \rtlch leaves them there.
        if (model(script)) {
            split.modelAt = end;
            if (!fontKeptHere && scriptWord) {
                split.fontAt = end;
            }
        }
        at = words.find('\\', std::max(end, at + 1));
    }
    // If the words end in a model script, the model's words go after all the kept words. Otherwise
    // they stay at the last model place, and modelAtEnd turns false. With "\ltrch\rtlch", modelAt
    // stays 6.
    if (!model(script)) {
        split.modelAtEnd = false;
    } else {
        split.modelAt = words.size();
    }
    split.fontAgain = lastFontScript == "loch" && !fontWord;
    return split;
}

} // namespace quillon
