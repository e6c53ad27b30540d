/*
 * Turns a paragraph's RTF control words into spacing before and after, line spacing and a shading
 * colour. paragraphLookOf scans the words once, storing spacing directly and collecting the
 * shading's two colour indexes and amount. It then applies auto spacing and calls shadingColor,
 * which blends the foreground colour over the background by that amount in ten-thousandths.
 */
#include "core/rtf/ParagraphLook.h"

#include "core/rtf/RtfWordScan.h"

#include <algorithm>

namespace quillon {

namespace {

// What Word and LibreOffice take for "auto" spacing before or after a paragraph.
constexpr int automaticSpacingTwips = 280;
// The unit of \shading: 10000 means the foreground colour alone.
constexpr int fullShading = 10000;

// A missing, negative or too large colour-table index gives nullopt.
std::optional<std::uint32_t> colorAt(std::optional<int> index, const ColorTable& colors) {
    if (!index || *index < 0 || std::size_t(*index) >= colors.size()) {
        return std::nullopt;
    }
    return colors[std::size_t(*index)];
}

// Blends the channels at shifts 0, 8 and 16, leaving the top byte 0. With 2500, white under and
// black over give 255*7500/10000 = 191 per channel, which is 0xbfbfbf.
std::uint32_t mixed(std::uint32_t under, std::uint32_t over, int tenThousandths) {
    std::uint32_t color = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int((under >> shift) & 0xff);
        const int b = int((over >> shift) & 0xff);
        const int channel = (a * (fullShading - tenThousandths) + b * tenThousandths) / fullShading;
        color |= std::uint32_t(channel) << shift;
    }
    return color;
}

} // namespace

std::optional<std::uint32_t> shadingColor(std::optional<int> background,
                                          std::optional<int> foreground, int tenThousandths,
                                          const ColorTable& colors) {
    // Clamping keeps each blended channel within 0..255.
    tenThousandths = std::clamp(tenThousandths, 0, fullShading);
    const std::optional<std::uint32_t> under = colorAt(background, colors);
    // With no shading the result is the background alone, which is nullopt when there is no
    // \cbpat.
    if (tenThousandths == 0) {
        return under;
    }
    const std::uint32_t over = colorAt(foreground, colors).value_or(0x000000);
    // A missing background counts as white and a missing foreground as black.
    return mixed(under.value_or(0xffffff), over, tenThousandths);
}

ParagraphLook paragraphLookOf(std::string_view words, const ColorTable& colors) {
    ParagraphLook look;
    if (words.empty()) {
        return look;
    }
    std::optional<int> background;
    std::optional<int> foreground;
    int shading = 0;
    bool autoBefore = false;
    bool autoAfter = false;
    // Later words overwrite earlier ones, and negative \sb and \sa become 0. \sbauto with no
    // parameter or a nonzero one turns auto on, while \sbauto0 turns it off.
    forEachControlWord(words, [&](std::string_view name, bool hasParam, int param) {
        if (name == "sb") {
            look.spaceBeforeTwips = std::max(0, param);
        } else if (name == "sa") {
            look.spaceAfterTwips = std::max(0, param);
        } else if (name == "sbauto") {
            autoBefore = !hasParam || param != 0;
        } else if (name == "saauto") {
            autoAfter = !hasParam || param != 0;
        } else if (name == "sl") {
            look.lineSpacing = param;
        } else if (name == "slmult") {
            look.lineSpacingMultiple = !hasParam || param != 0;
        } else if (name == "cbpat") {
            background = param;
        } else if (name == "cfpat") {
            foreground = param;
        } else if (name == "shading") {
            shading = param;
        }
    });
    // Auto spacing is applied after the scan, so it overrides \sb or \sa whatever order they came
    // in.
    if (autoBefore) {
        look.spaceBeforeTwips = automaticSpacingTwips;
    }
    if (autoAfter) {
        look.spaceAfterTwips = automaticSpacingTwips;
    }
    look.shading = shadingColor(background, foreground, shading, colors);
    return look;
}

} // namespace quillon
