#pragma once

class QPlainTextEdit;

namespace quillon {

// Makes text typed into `editor` take the typing format of RichFormats.h: typed right after an
// island's anchor it is text, not another anchor of the island, and typed at the end of a link
// it is outside the link.
void keepIslandsOutOfTyping(QPlainTextEdit& editor);

} // namespace quillon
