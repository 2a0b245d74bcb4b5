#include "gui/kit/fitting_scroll_area.h"

#include <QResizeEvent>

#include <algorithm>

FittingScrollArea::FittingScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize FittingScrollArea::sizeHint() const
{
    QWidget *content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    QSize hint = content->sizeHint().expandedTo(content->minimumSizeHint());
    if (content->hasHeightForWidth()) {
        // The scroll area shows its bar while the content's height for the viewport's width, or
        // its size hint, is more than the viewport: the hint holds both. Before the first layout
        // the content is as wide as it asks to be.
        const int width = testAttribute(Qt::WA_Resized) ? this->width() - frame : hint.width();
        hint.setHeight(std::max(hint.height(), content->heightForWidth(width)));
    }
    return hint + QSize(frame, frame);
}

void FittingScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Wrapped texts need another height at another width: the holder asks again.
    if (widget() && widget()->hasHeightForWidth()
        && event->size().width() != event->oldSize().width())
        updateGeometry();
}

bool FittingScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
