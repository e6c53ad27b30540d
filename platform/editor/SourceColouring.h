#pragma once

#include "core/syntax/Colouring.h"
#include "platform/richtext/ParagraphLayout.h"

#include <QTimer>
#include <QtGlobal>
#include <unordered_map>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace quillon {

// Colours a plain document's source by its language, for display only: a block's colours are
// spans it keeps beside its text, which the editor draws the text in (ColouredLines.h), so the
// text, its layout, its undo history and what is saved stay as they are.
//
// A block is coloured when it is laid out, so a big document costs nothing until it is shown,
// and then only what is shown. What a line leaves to the next (a comment, a string, a tag still
// open) is each block's user state, the state at its end: known for the blocks from the start of
// the document up to the last one needed, and found on demand beyond them. An edit colours its
// own block again; only when it changes the state the block ends in does it touch the blocks
// after it, which are coloured again as they are next shown.
//
// Finding the state far from the last block whose state is known (after a jump to the middle of
// a big text) would hold the window up, so the blocks shown there are coloured at once on a guess
// (that nothing is open where the first of them starts) while the states are found a slice at a
// time whenever the program is idle; the blocks shown are then coloured again where the guess
// was wrong.
//
// A U+2028 of a grouped block ends a line; a block that continues the line of the block before
// it (EditorText.h) goes on from that block's state as the line does.
class SourceColouring final : private BlockDecoration {
public:
    // The colouring of a document laid out by a ParagraphLayout, made when it is first asked
    // for; nullptr for any other document.
    static SourceColouring* of(QTextDocument& document);

    syntax::Language language() const { return language_; }
    // Colours the text as `language`, or takes its colours away with Language::None.
    void setLanguage(syntax::Language language);
    // Whether blocks coloured on a guess wait for the states of the lines before them.
    bool findingStates() const { return findingStates_.isActive(); }
    // The spans of the block's text to draw in their tokens' colours, from the start of the
    // block, as it was coloured when it was last laid out or shown; nullptr when it is not.
    const std::vector<syntax::Span>* coloursOf(const QTextBlock& block) const;

private:
    explicit SourceColouring(ParagraphLayout& layout);

    void prepare(const QTextBlock& block) override;
    void changed(int from, int removed, int added) override;

    // The state the block starts in, finding the states of the blocks before it as needed; or,
    // when they are too many to find now, a guess, and `guessed` is set.
    syntax::LineState stateBefore(const QTextBlock& block, bool& guessed);
    // Finds the states of the blocks up to the one numbered `number`.
    void findStatesUpTo(int number);
    // Finds the next slice of the states a guess stands in for.
    void findStatesOn();
    syntax::LineState startAfter(const QTextBlock& block, syntax::LineState previousEnd) const;
    syntax::LineState scan(const QTextBlock& block, syntax::LineState state,
                           std::vector<syntax::Span>* spans) const;
    // Gives the block its colours and returns the state it ends in.
    syntax::LineState colour(const QTextBlock& block, syntax::LineState start, bool guessed);
    void uncolour(const QTextBlock& block);

    ParagraphLayout& layout_;
    QTextDocument& document_;
    syntax::Language language_ = syntax::Language::None;
    // The user states of the blocks numbered below it are their end states in the text as it is.
    int knownStates_ = 0;
    int blockCount_;
    // Raised whenever the state a coloured block starts in may have changed: a block coloured
    // in an earlier round is checked before it is shown, and one coloured before `recolourAll_`
    // is coloured again whatever it starts in.
    quint32 round_ = 1;
    quint32 recolourAll_ = 1;
    // The end states of the blocks coloured on a guess, by block number, and the last of them.
    std::unordered_map<int, syntax::LineState> guessedEnds_;
    int lastGuessed_ = -1;
    QTimer findingStates_;
};

} // namespace quillon
