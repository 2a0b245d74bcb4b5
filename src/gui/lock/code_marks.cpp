/*
 * Paints a fixed-size row of code places in one of two looks and keeps how many are filled. The
 * look and the number of places, set at construction, fix the widget's size; after that only the
 * count changes, and a change asks for a repaint. Painting reads the theme afresh, so no colour is
 * stored here.
 */
#include "gui/lock/code_marks.h"

#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kCheckMark = 20; // a check-mark circle
constexpr int kCheckGap = 16; // between two check-mark circles
constexpr int kDotPlace = 24; // the place of one dot or ring

} // namespace

// A negative number of places becomes 0, which also keeps the bounds of the clamp in setCount in
// order. Four places give 144 by 20 for check circles and 96 by 24 for dots.
CodeMarks::CodeMarks(Look look, int places, QWidget *parent)
    : QWidget(parent)
    , look_(look)
    , places_(std::max(0, places))
{
    if (look_ == Look::CheckCircles)
        setFixedSize(places_ * (kCheckMark + kCheckGap), kCheckMark);
    else
        setFixedSize(places_ * kDotPlace, kDotPlace);
}

void CodeMarks::setCount(int count)
{
    count = std::clamp(count, 0, places_);
    if (count == count_)
        return;
    count_ = count;
    update();
}

void CodeMarks::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    for (int i = 0; i < places_; ++i) {
        const bool filled = i < count_;
        if (look_ == Look::CheckCircles) {
            // Half the gap goes before the first circle and half after the last, which centres the
            // row: the boxes start at x = 8, 44, 80 and 116.
            const QRectF box(
                kCheckGap / 2 + i * (kCheckMark + kCheckGap), 0, kCheckMark, kCheckMark);
            if (filled) {
                Icons::paint(&p, box, Icons::kCheckCircle, theme.colorScheme.secondary);
            } else {
                QColor empty = theme.hintColor;
                empty.setAlphaF(0.3);
                Icons::paint(&p, box, Icons::kCircle, empty);
            }
            continue;
        }
        const QPointF centre(i * kDotPlace + kDotPlace / 2.0, kDotPlace / 2.0);
        if (filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme.textMain);
            p.drawEllipse(centre, 6, 6);
        } else {
            QColor grey = theme.hintColor;
            grey.setAlphaF(0.5);
            p.setPen(QPen(grey, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, 8, 8);
        }
    }
}
