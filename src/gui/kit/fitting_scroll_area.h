#pragma once

#include <QScrollArea>

// A vertical scroll area (no frame, no horizontal scrolling, the content as wide as it) that asks
// for its content's whole height at its width, where a plain scroll area asks for at most some
// 24 lines: a dialog or sheet sized by what it holds shows the content whole, and the scroll bar
// appears only when the window is too small for it.
class FittingScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit FittingScrollArea(QWidget *parent = nullptr);

    // The content's size hint, as high as the content needs at the area's width (wrapped texts)
    // to show without a scroll bar.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A content laid out anew (rows shown or hidden, texts set) asks the holder for another size.
    bool eventFilter(QObject *watched, QEvent *event) override;
};
