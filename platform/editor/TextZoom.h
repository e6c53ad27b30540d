#pragma once

#include <QFont>
#include <QPaintDevice>

namespace quillon {

// How large an editor shows its text, as a step of a table of sizes: 0 is the text's own size,
// each step up about a tenth larger, each step down about a tenth smaller. A view of the text
// only: nothing the editor holds or writes changes with it.
inline constexpr int smallestZoomStep = -5;
inline constexpr int largestZoomStep = 10;

// The shown size of a step as a share of the text's own; a step beyond the table is its end.
double zoomFactor(int step);

// The font text of `font` is shown in at `factor`: a size in pixels grows by the factor. A size
// in points grows with the screen of GrownScreen instead.
QFont grownFont(const QFont& font, double factor);

// A screen for a document's layout to measure its fonts on (QAbstractTextDocumentLayout::
// setPaintDevice): the real screen with its dots per inch grown by a factor, so that text sized
// in points is laid out and drawn that much larger. It is measured on, never painted on.
class GrownScreen final : public QPaintDevice {
public:
    GrownScreen(const QPaintDevice& real, double factor) : real_(real), factor_(factor) {}

    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    const QPaintDevice& real_;
    double factor_;
};

} // namespace quillon
