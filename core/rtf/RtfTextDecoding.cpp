// Text of the document: plain bytes, \'hh and \uN through the current font's code page, with the
// fallback characters of \uc skipped, into the destination being read.
#include "core/rtf/RtfParser.h"
#include "core/rtf/RtfScan.h"
#include "core/rtf/RtfTokens.h"
#include "core/text/CodePage.h"
#include "core/text/Utf8.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillon::rtf {

// Each condition is one that emitText() would otherwise check or act on. When all hold, the bytes
// join the run with no decoding and no bookkeeping.
void Parser::onPlain(const unsigned char* text, std::size_t length) {
    if (!pending_ && skip_ == 0 && !dirty_ && cur_.dest == Dest::Text && !cur_.kept &&
        !table_.active && bodyStarted_ && fields_.empty() && recording_ == nullptr) {
        // Most text: more of the run being read, as emitText() would add it.
        contentInGroup_ = true;
        pendingSince_ = npos;
        appendToRun(reinterpret_cast<const char*>(text), length);
        return;
    }
    // Only the first plain byte completes the pair. pending_ stays set if a surrogate or a UTF-8
    // sequence is still waiting.
    if (pending_ && leadByte_ != 0) {
        // A double-byte character whose trail byte is written as a plain character.
        const unsigned char lead = leadByte_;
        leadByte_ = 0;
        pending_ = highSurrogate_ != 0 || utf8Have_ != 0;
        const CodePage* page = currentCodePage();
        if (std::optional<char32_t> character = page->decode(lead, text[0])) {
            // sequenceEnd_ lets the character's place span to after its trail byte, and only for
            // this one emit.
            sequenceEnd_ = offset(text + 1);
            emitChar(*character);
            sequenceEnd_ = npos;
            ++text;
            if (--length == 0) {
                return;
            }
        } else {
            // If the pair does not decode, the plain byte is not used up and is read below as
            // ordinary text.
            emitChar(replacementCharacter);
        }
    }
    if (skip_ > 0) {
        const std::size_t skipped = std::min<std::size_t>(length, static_cast<std::size_t>(skip_));
        skip_ -= static_cast<int>(skipped);
        text += skipped;
        length -= skipped;
        skippedInCell(offset(text));
        if (length == 0) {
            return;
        }
    }
    // A broken sequence still pending becomes a replacement character before the new text.
    if (pending_) {
        flushPending();
    }
    switch (cur_.dest) {
    case Dest::Text:
    case Dest::Label:
        emitText(reinterpret_cast<const char*>(text), length);
        break;
    case Dest::FontTable:
    case Dest::ColorTable:
        onTablePlain(text, length);
        break;
    // Text in these destinations is dropped.
    case Dest::Upr:
    case Dest::ListTable:
        break;
    }
}

void Parser::onByte(unsigned char byte) {
    if (skip_ > 0) {
        // A skipped byte cannot complete a pending lead byte or UTF-8 sequence, so those become a
        // replacement character first. skip_ counts one per byte.
        if (pending_ && leadByte_ + utf8Have_ != 0) {
            flushPendingBytes();
        }
        --skip_;
        skippedInCell(offset(p_));
        return;
    }
    // Bytes in any other destination are dropped without decoding.
    if (cur_.dest != Dest::Text && cur_.dest != Dest::FontTable && cur_.dest != Dest::Label) {
        return;
    }
    const CodePage* page = currentCodePage();
    switch (page->kind()) {
    case CodePage::Kind::SingleByte: {
        if (pending_) {
            flushPending();
        }
        emitChar(page->decode(byte));
        return;
    }
    case CodePage::Kind::DoubleByte: {
        // A waiting lead byte pairs with this byte. If the pair does not decode, a replacement is
        // written and this byte is read afresh, possibly as a new lead byte.
        if (leadByte_ != 0) {
            const unsigned char lead = leadByte_;
            leadByte_ = 0;
            pending_ = highSurrogate_ != 0 || utf8Have_ != 0;
            if (std::optional<char32_t> character = page->decode(lead, byte)) {
                emitChar(*character);
                return;
            }
            emitChar(replacementCharacter);
        }
        if (page->isLeadByte(byte)) {
            if (pending_) {
                flushPending();
            }
            // The lead byte waits for its trail; both positions record where the character's first
            // token stood.
            leadByte_ = byte;
            pending_ = true;
            pendingSince_ = offset(tokenStart_);
            sequenceStart_ = offset(tokenStart_);
            return;
        }
        const std::string_view utf8 = page->decodeUtf8(byte);
        emitText(utf8.data(), utf8.size());
        return;
    }
    case CodePage::Kind::Utf8:
        break;
    }
    // Continuation bytes are collected until utf8Need_, so C3 then A9 gives "é". Any other byte
    // ends the sequence with a replacement and is then read on its own.
    if (utf8Have_ > 0) {
        if ((byte & 0xC0) == 0x80) {
            utf8Bytes_[utf8Have_++] = byte;
            if (utf8Have_ == utf8Need_) {
                const std::string_view sequence(reinterpret_cast<const char*>(utf8Bytes_),
                                                static_cast<std::size_t>(utf8Have_));
                utf8Have_ = 0;
                pending_ = highSurrogate_ != 0 || leadByte_ != 0;
                std::size_t index = 0;
                emitChar(decodeUtf8(sequence, index));
            }
            return;
        }
        flushPendingBytes();
    }
    if (byte < 0x80) {
        const char c = static_cast<char>(byte);
        emitText(&c, 1);
        return;
    }
    const int need = static_cast<int>(utf8LengthFromLead(byte));
    // A byte that cannot start a UTF-8 sequence becomes a replacement character.
    if (need == 0) {
        emitChar(replacementCharacter);
        return;
    }
    if (pending_) {
        flushPending();
    }
    utf8Bytes_[0] = byte;
    utf8Have_ = 1;
    utf8Need_ = need;
    pending_ = true;
    pendingSince_ = offset(tokenStart_);
    sequenceStart_ = offset(tokenStart_);
}

void Parser::onUnicodeUnit(std::uint32_t unit) {
    if (cur_.dest != Dest::Text && cur_.dest != Dest::FontTable && cur_.dest != Dest::Label) {
        return;
    }
    if (unit > 0xFFFF) {
        unit = replacementCharacter;
    }
    // A high surrogate waits for its low half. One already waiting is flushed first as a
    // replacement.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (pending_) {
            flushPending();
        }
        highSurrogate_ = static_cast<char16_t>(unit);
        pending_ = true;
        pendingSince_ = offset(tokenStart_);
        sequenceStart_ = offset(tokenStart_);
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (highSurrogate_ != 0) {
            // For example, D83D then DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const char32_t character =
                0x10000 + ((char32_t(highSurrogate_) - 0xD800) << 10) + (unit - 0xDC00);
            highSurrogate_ = 0;
            pending_ = leadByte_ != 0 || utf8Have_ != 0;
            emitChar(character);
            return;
        }
        // A low surrogate with no high one before it is replaced.
        emitChar(replacementCharacter);
        return;
    }
    emitChar(unit);
}

void Parser::emitText(const char* text, std::size_t length, bool padded) {
    // The replacement for a broken pending sequence goes before the new text, keeping the order of
    // the source.
    if (pending_) {
        flushPending();
    }
    // Where the text's first token stands when it took more than one (a lead byte and its trail).
    const std::size_t since = std::exchange(pendingSince_, npos);
    switch (cur_.dest) {
    case Dest::Text:
        if (cur_.kept) {
            return;
        }
        if (table_.active) {
            // beforeContent() may drop the text, or end the table; table_.active is checked again
            // so the text then goes to the body.
            if (!beforeContent()) {
                return;
            }
            if (table_.active) {
                appendCellText(std::string_view(text, length), since);
                return;
            }
        }
        if (!bodyStarted_) {
            startBody();
        }
        contentInGroup_ = true;
        // Text of a field before its result is dropped.
        if (inFieldBeforeResult()) {
            return;
        }
        if (!fields_.empty()) {
            fields_.back().resultShown = true;
        }
        // The run's format is brought up to date before its text grows.
        if (dirty_) {
            resolveRun();
        }
        if (recording_ != nullptr) {
            recordText(text, length);
        }
        appendToRun(text, length, padded);
        return;
    case Dest::Label:
        label_.append(text, length);
        return;
    case Dest::FontTable:
        appendFontName(std::string_view(text, length));
        return;
    default:
        return;
    }
}

// The fallback characters of a \u written as plain text right after it (the "?" of "\u8364?"),
// skipped as onPlain() would skip them, without a token of their own. Not where the skipped
// bytes' place matters: in a table, or a recording, or with a character still pending.
void Parser::skipPlainFallback() {
    if (recording_ != nullptr || table_.active || pending_) {
        return;
    }
    while (skip_ > 0 && p_ < end_ && byteClasses[*p_] == ByteClass::Plain) {
        ++p_;
        --skip_;
    }
}

void Parser::readText() {
    groupStart_ = false;
    contentInGroup_ = true;
    pendingSince_ = npos;
    while (p_ < end_) {
        const unsigned char c = *p_;
        switch (byteClasses[c]) {
        case ByteClass::Plain: {
            if (skip_ > 0) {
                skipPlainFallback();
                break;
            }
            const unsigned char* const start = p_;
            const unsigned char* p = skipPlainAscii(p_ + 1, end_);
            while (p < end_ && *p == '\t') {
                p = skipPlainAscii(p + 1, end_);
            }
            p_ = p;
            appendToRun(reinterpret_cast<const char*>(start), static_cast<std::size_t>(p - start));
            break;
        }
        case ByteClass::Ignored:
            ++p_;
            break;
        case ByteClass::High: {
            const CodePage* page = currentCodePage();
            if (skip_ > 0 || page->kind() != CodePage::Kind::SingleByte) {
                return;
            }
            ++p_;
            appendCharToRun(page->decode(c));
            break;
        }
        case ByteClass::Backslash: {
            if (end_ - p_ >= 4 && p_[1] == '\'' && hexValue(p_[2]) >= 0 && hexValue(p_[3]) >= 0) {
                const CodePage* page = currentCodePage();
                if (skip_ > 0) {
                    --skip_; // a fallback character written as an escape: "\u8217\'92"
                } else if (page->kind() == CodePage::Kind::SingleByte) {
                    appendCharToRun(page->decode(
                        static_cast<unsigned char>(hexValue(p_[2]) * 16 + hexValue(p_[3]))));
                } else {
                    return;
                }
                p_ += 4;
                break;
            }
            if (skip_ > 0 || end_ - p_ < 2 || !isLetter(p_[1])) {
                return;
            }
            const unsigned char* const start = p_;
            ++p_;
            const Word word = scanWord(start);
            const Kw kind = word.keyword != nullptr ? word.keyword->kind : Kw::Ignore;
            if (kind == Kw::Char) {
                appendCharToRun(word.keyword->value);
                break;
            }
            const std::uint32_t unit = word.param < 0
                                           ? static_cast<std::uint32_t>(word.param + 65536)
                                           : static_cast<std::uint32_t>(word.param);
            if (kind == Kw::U && word.hasParam && unit <= 0xFFFF &&
                (unit < 0xD800 || unit > 0xDFFF)) {
                appendCharToRun(unit);
                skip_ = cur_.uc;
                skipPlainFallback();
                break;
            }
            tokenStart_ = start;
            onWord(word);
            return;
        }
        case ByteClass::Open:
        case ByteClass::Close:
            return;
        }
    }
}

void Parser::emitChar(char32_t character) {
    if (cur_.dest != Dest::Text && cur_.dest != Dest::FontTable && cur_.dest != Dest::Label) {
        return;
    }
    if (takesTextOn()) {
        // As emitText() adds it, encoded in place.
        contentInGroup_ = true;
        pendingSince_ = npos;
        appendCharToRun(character);
        return;
    }
    // The buffer is padding bytes long and zeroed, so `padded` lets the block copy read a whole
    // block from it.
    char bytes[TextBuffer::padding] = {};
    emitText(bytes, encodeUtf8(character, bytes), true);
}

void Parser::flushPendingBytes() {
    // A lead byte or an unfinished UTF-8 sequence that nothing completed.
    if (leadByte_ != 0 || utf8Have_ != 0) {
        leadByte_ = 0;
        utf8Have_ = 0;
        pending_ = highSurrogate_ != 0;
        emitChar(replacementCharacter);
    }
}

void Parser::flushPending() {
    // pending_ is cleared first so the emitText() calls below do not come back into
    // flushPending().
    pending_ = false;
    const bool brokenSurrogate = highSurrogate_ != 0;
    const bool brokenBytes = leadByte_ != 0 || utf8Have_ != 0;
    highSurrogate_ = 0;
    leadByte_ = 0;
    utf8Have_ = 0;
    // A broken surrogate and a broken byte sequence each give a replacement, so up to two come
    // out, in that order.
    if (brokenSurrogate) {
        emitText("\xEF\xBF\xBD", 3);
    }
    if (brokenBytes) {
        emitText("\xEF\xBF\xBD", 3);
    }
}

const CodePage* Parser::codePageOfFont(const FontEntry* font) const {
    // The font's code page wins, then its charset's page, then the document's, then 1252; a number
    // with no known page falls through to the next.
    int number = 0;
    if (font != nullptr) {
        if (font->codePage > 0) {
            number = font->codePage;
        } else if (font->charset >= 0) {
            number = codePageForCharset(font->charset);
        }
    }
    const CodePage* page = number > 0 ? CodePage::get(number) : nullptr;
    if (page == nullptr) {
        page = CodePage::get(docCodePage_);
    }
    if (page == nullptr) {
        page = CodePage::get(1252);
    }
    return page;
}

const CodePage* Parser::currentCodePage() {
    // In the font table, the entry being read decides its own page; it is looked up on each call
    // and not cached.
    if (cur_.dest == Dest::FontTable) {
        return codePageOfFont(currentFontEntry());
    }
    const int font = cur_.chars.font;
    // A cache of one entry, for the last font asked for.
    if (codePage_ != nullptr && codePageFont_ == font) {
        return codePage_;
    }
    if (codePage_ == nullptr) {
        // A null codePage_ means the fonts or the document's page changed, so every cached entry
        // may be stale.
        fontPages_.fill({}); // the fonts or the document's code page changed
    }
    // A small table keyed by font number modulo its size. A slot holding another font is looked up
    // again and replaced; a negative font uses deff_.
    FontPage& known = fontPages_[static_cast<unsigned>(font) % fontPages_.size()];
    if (known.page == nullptr || known.font != font) {
        known = {font, codePageOfFont(findFont(font < 0 ? deff_ : font))};
    }
    codePageFont_ = font;
    codePage_ = known.page;
    return codePage_;
}

} // namespace quillon::rtf
