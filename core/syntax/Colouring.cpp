/*
 * Sends each call to the scanner of the chosen language, and the end of a line to that language's
 * line-end rule. colourText and endLine switch over the same five languages.
 */
#include "core/syntax/Colouring.h"

#include "core/syntax/Languages.h"

namespace quillon::syntax {

LineState colourText(Language language, std::u16string_view text, LineState state,
                     std::vector<Span>* spans) {
    switch (language) {
    case Language::Assembler:
        return detail::colourAssembler(text, state, spans);
    case Language::Pascal:
        return detail::colourPascal(text, state, spans);
    case Language::Basic:
        return detail::colourBasic(text, state, spans);
    case Language::C:
        return detail::colourC(text, state, spans);
    case Language::Html:
        return detail::colourHtml(text, state, spans);
    case Language::None:
        break;
    }
    // Language::None, and any value the switch does not list, leaves `spans` untouched and returns
    // textStart.
    return textStart;
}

LineState endLine(Language language, LineState state) {
    switch (language) {
    case Language::Assembler:
        return detail::endAssemblerLine(state);
    case Language::Pascal:
        return detail::endPascalLine(state);
    case Language::Basic:
        return detail::endBasicLine(state);
    case Language::C:
        return detail::endCLine(state);
    case Language::Html:
        return detail::endHtmlLine(state);
    case Language::None:
        break;
    }
    return textStart;
}

} // namespace quillon::syntax
