/*
 * Maps a zoom step to a scale factor through a fixed table and applies that factor in two ways.
 * grownFont scales a font sized in pixels directly. GrownScreen reports the real device's metrics
 * with only its dots per inch scaled, so fonts sized in points come out larger when a layout
 * measures them on it. Between them, both kinds of font size follow the zoom.
 */
#include "platform/editor/TextZoom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillon {

namespace {

// From smallestZoomStep to largestZoomStep.
constexpr std::array<double, 16> factors{0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.25,
                                         1.4, 1.6, 1.8, 2.0, 2.5, 3.0, 3.5, 4.0};
// There is one factor per step, so changing the step range without changing the table fails to
// compile.
static_assert(factors.size() == largestZoomStep - smallestZoomStep + 1);

int grown(int value, double factor) {
    return int(std::lround(value * factor));
}

} // namespace

double zoomFactor(int step) {
    // Out-of-range steps take the nearest end: step -5 is index 0 (0.5), step 0 is index 5 (1.0),
    // and step 12 is index 15 (4.0).
    return factors[std::size_t(std::clamp(step, smallestZoomStep, largestZoomStep) -
                               smallestZoomStep)];
}

QFont grownFont(const QFont& font, double factor) {
    QFont shown = font;
    // A pixel size of zero or less means the font is sized in points, and that size is left to
    // GrownScreen. A grown pixel size is kept at 1 or more.
    if (font.pixelSize() > 0) {
        shown.setPixelSize(std::max(1, grown(font.pixelSize(), factor)));
    }
    return shown;
}

int GrownScreen::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return real_.width();
    case PdmHeight:
        return real_.height();
    case PdmWidthMM:
        return real_.widthMM();
    case PdmHeightMM:
        return real_.heightMM();
    case PdmNumColors:
        return real_.colorCount();
    case PdmDepth:
        return real_.depth();
    case PdmDpiX:
        // Rounded to the nearest dot: 96 dpi at 1.25 reports 120.
        return grown(real_.logicalDpiX(), factor_);
    case PdmDpiY:
        return grown(real_.logicalDpiY(), factor_);
    case PdmPhysicalDpiX:
        return grown(real_.physicalDpiX(), factor_);
    case PdmPhysicalDpiY:
        return grown(real_.physicalDpiY(), factor_);
    case PdmDevicePixelRatio:
        return real_.devicePixelRatio();
    case PdmDevicePixelRatioScaled:
        return int(std::lround(real_.devicePixelRatioF() * devicePixelRatioFScale()));
    }
    return 0;
}

} // namespace quillon
