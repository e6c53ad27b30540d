#include "platform/richtext/KeptHeader.h"

#include <QTextDocument>
#include <QVariant>

Q_DECLARE_METATYPE(std::shared_ptr<const quillon::DocumentHeader>)

namespace quillon {

namespace {
constexpr char headerProperty[] = "quillonRtfHeader";
}

std::shared_ptr<const DocumentHeader> keptHeaderOf(const QTextDocument& document) {
    return document.property(headerProperty).value<std::shared_ptr<const DocumentHeader>>();
}

void keepHeader(QTextDocument& document, std::shared_ptr<const DocumentHeader> header) {
    document.setProperty(headerProperty, QVariant::fromValue(std::move(header)));
}

void forgetDocumentHeader(QTextDocument& document) {
    document.setProperty(headerProperty, QVariant());
}

} // namespace quillon
