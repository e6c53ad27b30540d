#include "platform/richtext/KeptHeader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QVariant>
#include <algorithm>
#include <limits>

Q_DECLARE_METATYPE(std::shared_ptr<const quillon::DocumentHeader>)
Q_DECLARE_METATYPE(std::shared_ptr<const quillon::RtfSource>)

namespace quillon {

namespace {

constexpr char headerProperty[] = "quillonRtfHeader";
constexpr char sourceProperty[] = "quillonRtfSource";
constexpr char trackedProperty[] = "quillonRtfSourceTracked";

// A block's user state holds the paragraph it was filled with; the widget gives new blocks -1,
// and so does an edit that touches one.
constexpr int touched = -1;

} // namespace

std::shared_ptr<const DocumentHeader> keptHeaderOf(const QTextDocument& document) {
    return document.property(headerProperty).value<std::shared_ptr<const DocumentHeader>>();
}

void keepHeader(QTextDocument& document, std::shared_ptr<const DocumentHeader> header) {
    document.setProperty(headerProperty, QVariant::fromValue(std::move(header)));
}

void forgetDocumentHeader(QTextDocument& document) {
    document.setProperty(headerProperty, QVariant());
    document.setProperty(sourceProperty, QVariant());
}

void keepSource(QTextDocument& document, std::shared_ptr<const RtfSource> source) {
    document.setProperty(sourceProperty, QVariant::fromValue(std::move(source)));
    if (document.property(trackedProperty).toBool()) {
        return;
    }
    document.setProperty(trackedProperty, true);
    // Every block a change reaches, from the one it starts in to the one its inserted text ends
    // in: what a block held may have moved, split or joined another.
    QObject::connect(&document, &QTextDocument::contentsChange, &document,
                     [&document](int from, int, int added) {
                         const QTextBlock last = document.findBlock(
                             std::min(from + added, document.characterCount() - 1));
                         for (QTextBlock block = document.findBlock(from); block.isValid();
                              block = block.next()) {
                             block.setUserState(touched);
                             if (block == last) {
                                 break;
                             }
                         }
                     });
}

std::shared_ptr<const RtfSource> keptSourceOf(const QTextDocument& document) {
    return document.property(sourceProperty).value<std::shared_ptr<const RtfSource>>();
}

void markReadParagraph(QTextBlock block, std::size_t paragraph) {
    block.setUserState(paragraph <= std::size_t(std::numeric_limits<int>::max())
                           ? static_cast<int>(paragraph)
                           : touched);
}

std::optional<std::size_t> readParagraphOf(const QTextBlock& block) {
    const int paragraph = block.userState();
    if (paragraph < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(paragraph);
}

} // namespace quillon
