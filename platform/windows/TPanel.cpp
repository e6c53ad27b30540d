/*
 * Draws the panel's two bevels itself: the outer one on the widget's edge, the inner one inside
 * it. Their widths are reserved as contents margins so that children stay clear of them. For
 * example, a Raised outer and a Lowered inner give a margin of 2 on each side.
 */
#include "platform/windows/TPanel.h"

#include <QPainter>
#include <qdrawutil.h>

namespace quillon {

namespace {

void drawBevel(QPainter& painter, const QRect& rect, const QPalette& palette, Bevel bevel) {
    if (bevel != Bevel::None) {
        qDrawShadePanel(&painter, rect, palette, bevel == Bevel::Lowered, 1);
    }
}

int widthOf(Bevel bevel) {
    return bevel == Bevel::None ? 0 : 1;
}

} // namespace

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    // Applies the default bevels so that the margins match them from the start.
    SetBevels(outer_, inner_);
}

void TPanel::SetBevels(Bevel outer, Bevel inner) {
    outer_ = outer;
    inner_ = inner;
    const int margin = widthOf(outer) + widthOf(inner);
    setContentsMargins(margin, margin, margin, margin);
    update();
}

void TPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    drawBevel(painter, rect(), palette(), outer_);
    const int outerWidth = widthOf(outer_);
    // The inner bevel is inset by the outer one's width, which is 0 when there is no outer bevel.
    drawBevel(painter, rect().adjusted(outerWidth, outerWidth, -outerWidth, -outerWidth), palette(),
              inner_);
}

} // namespace quillon
