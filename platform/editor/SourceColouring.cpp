#include "platform/editor/SourceColouring.h"

#include "platform/editor/EditorText.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace quillon {

namespace {

using syntax::Language;
using syntax::LineState;
using syntax::Span;

constexpr char16_t lineSeparator = 0x2028;
// How many blocks' states are found at once, for a block shown or in a slice of idle time: a
// few milliseconds' work.
constexpr int statesFoundAtOnce = 2000;

// What a coloured block keeps of its colouring: its spans, the state it was coloured from, and
// when.
struct ColourRecord final : QTextBlockUserData {
    std::vector<Span> spans;
    LineState start;
    quint32 round;
};

ColourRecord* recordOf(const QTextBlock& block) {
    return dynamic_cast<ColourRecord*>(block.userData());
}

} // namespace

SourceColouring* SourceColouring::of(QTextDocument& document) {
    auto* layout = qobject_cast<ParagraphLayout*>(document.documentLayout());
    if (layout == nullptr) {
        return nullptr;
    }
    if (layout->decoration() == nullptr) {
        layout->setDecoration(std::unique_ptr<BlockDecoration>(new SourceColouring(*layout)));
    }
    return static_cast<SourceColouring*>(layout->decoration());
}

SourceColouring::SourceColouring(ParagraphLayout& layout)
    : layout_(layout), document_(*layout.document()), blockCount_(document_.blockCount()) {
    findingStates_.setInterval(0);
    QObject::connect(&findingStates_, &QTimer::timeout, &layout_, [this] { findStatesOn(); });
}

void SourceColouring::setLanguage(Language language) {
    if (language == language_) {
        return;
    }
    language_ = language;
    knownStates_ = 0;
    guessedEnds_.clear();
    lastGuessed_ = -1;
    findingStates_.stop();
    recolourAll_ = ++round_;
    emit layout_.update();
}

void SourceColouring::prepare(const QTextBlock& block) {
    ColourRecord* record = recordOf(block);
    if (language_ == Language::None) {
        if (record != nullptr) {
            uncolour(block);
        }
        return;
    }
    if (record != nullptr && record->round == round_) {
        return;
    }
    bool guessed = false;
    const LineState start = stateBefore(block, guessed);
    if (record != nullptr && record->round >= recolourAll_ && record->start == start) {
        record->round = round_;
        return;
    }
    colour(block, start, guessed);
}

void SourceColouring::changed(int from, int /*removed*/, int added) {
    const int blockCount = document_.blockCount();
    const bool sameBlocks = blockCount == blockCount_;
    blockCount_ = blockCount;
    if (language_ == Language::None) {
        return;
    }
    // Block numbers may have moved: the blocks coloured on a guess keep their colours until the
    // states are found, and the next ones shown are guessed anew.
    guessedEnds_.clear();
    QTextBlock first = document_.findBlock(from);
    QTextBlock last = document_.findBlock(from + added);
    if (!last.isValid()) {
        last = document_.lastBlock();
    }
    if (!sameBlocks || first != last) {
        // Lines came or went: the states from here on are found again as they are needed, and
        // every block is coloured again as it is shown.
        knownStates_ = std::min(knownStates_, first.blockNumber());
        recolourAll_ = ++round_;
        return;
    }
    // A change within a line or a block, as a typed key makes.
    const int number = first.blockNumber();
    if (number >= knownStates_) {
        if (ColourRecord* record = recordOf(first)) {
            record->round = 0;
        }
        return;
    }
    const auto oldEnd = LineState(first.userState());
    bool guessed = false;
    const LineState start = stateBefore(first, guessed);
    const LineState newEnd =
        recordOf(first) != nullptr ? colour(first, start, false) : scan(first, start, nullptr);
    first.setUserState(int(newEnd));
    if (newEnd != oldEnd) {
        // The blocks after it start otherwise now.
        knownStates_ = number + 1;
        ++round_;
        emit layout_.update();
    }
}

LineState SourceColouring::startAfter(const QTextBlock& block, LineState previousEnd) const {
    return continuesLine(block) ? previousEnd : syntax::endLine(language_, previousEnd);
}

LineState SourceColouring::stateBefore(const QTextBlock& block, bool& guessed) {
    const int number = block.blockNumber();
    if (number == 0) {
        return syntax::textStart;
    }
    if (number - knownStates_ > statesFoundAtOnce) {
        guessed = true;
        lastGuessed_ = std::max(lastGuessed_, number);
        if (!findingStates_.isActive()) {
            findingStates_.start();
        }
        const auto previous = guessedEnds_.find(number - 1);
        return previous != guessedEnds_.end() ? startAfter(block, previous->second)
                                              : syntax::textStart;
    }
    findStatesUpTo(number);
    return startAfter(block, LineState(block.previous().userState()));
}

void SourceColouring::findStatesUpTo(int number) {
    if (number <= knownStates_) {
        return;
    }
    QTextBlock walk = document_.findBlockByNumber(knownStates_);
    LineState end = knownStates_ == 0 ? syntax::textStart : LineState(walk.previous().userState());
    for (int at = knownStates_; at < number && walk.isValid(); ++at, walk = walk.next()) {
        end = scan(walk, at == 0 ? syntax::textStart : startAfter(walk, end), nullptr);
        walk.setUserState(int(end));
    }
    knownStates_ = std::min(number, document_.blockCount());
}

void SourceColouring::findStatesOn() {
    // A few milliseconds at a time, so that keys and paints go on meanwhile.
    QElapsedTimer slice;
    slice.start();
    while (knownStates_ < lastGuessed_ && knownStates_ < document_.blockCount() &&
           slice.elapsed() < 5) {
        findStatesUpTo(std::min(lastGuessed_, knownStates_ + 200));
    }
    if (knownStates_ < lastGuessed_ && knownStates_ < document_.blockCount()) {
        return;
    }
    // Every guess can be checked now: the blocks shown are checked as they are painted again.
    findingStates_.stop();
    guessedEnds_.clear();
    lastGuessed_ = -1;
    ++round_;
    emit layout_.update();
}

LineState SourceColouring::scan(const QTextBlock& block, LineState state,
                                std::vector<Span>* spans) const {
    const QString text = block.text();
    const std::u16string_view whole(reinterpret_cast<const char16_t*>(text.utf16()),
                                    std::size_t(text.size()));
    for (std::size_t lineStart = 0;;) {
        const std::size_t lineEnd = whole.find(lineSeparator, lineStart);
        const std::size_t found = spans != nullptr ? spans->size() : 0;
        state = syntax::colourText(language_, whole.substr(lineStart, lineEnd - lineStart), state,
                                   spans);
        if (spans != nullptr) {
            for (std::size_t i = found; i < spans->size(); ++i) {
                (*spans)[i].start += std::uint32_t(lineStart);
            }
        }
        if (lineEnd == std::u16string_view::npos) {
            return state;
        }
        state = syntax::endLine(language_, state);
        lineStart = lineEnd + 1;
    }
}

const std::vector<Span>* SourceColouring::coloursOf(const QTextBlock& block) const {
    const ColourRecord* record = language_ == Language::None ? nullptr : recordOf(block);
    return record != nullptr ? &record->spans : nullptr;
}

LineState SourceColouring::colour(const QTextBlock& block, LineState start, bool guessed) {
    std::vector<Span> spans;
    const LineState end = scan(block, start, &spans);

    QTextBlock coloured = block;
    if (guessed) {
        guessedEnds_[coloured.blockNumber()] = end;
    } else if (coloured.blockNumber() == knownStates_) {
        coloured.setUserState(int(end));
        ++knownStates_;
    }
    ColourRecord* record = recordOf(block);
    if (record == nullptr) {
        record = new ColourRecord;
        coloured.setUserData(record);
    }
    record->spans = std::move(spans);
    record->start = start;
    record->round = round_;
    return end;
}

void SourceColouring::uncolour(const QTextBlock& block) {
    QTextBlock(block).setUserData(nullptr);
}

} // namespace quillon
