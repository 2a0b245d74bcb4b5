#pragma once

#include "gui/navigation/navigator.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class OverlayFrame;

// The widget of a sheet or dialog route: it covers the navigator, dims what lies below (the
// barrier) and holds the route's content in a rounded frame, at the bottom for a sheet and in the
// middle for a dialog. A tap on the barrier (a whole click, never the second half of a double
// click), Escape, or dragging a sheet's handle down asks the navigator to close the route.
class OverlayRouteHost : public QWidget
{
    Q_OBJECT
public:
    OverlayRouteHost(
        QWidget *content, Navigator::Kind kind, const SheetOptions &options, QWidget *parent);

    QWidget *content() const { return content_; }
    Navigator::Kind kind() const { return kind_; }
    QWidget *frame() const;

    // 0 hidden, 1 fully shown; drives the barrier's dimming and the frame's slide or fade.
    void setProgress(double progress);
    double progress() const { return progress_; }

    // Lays the frame out for the host's current size.
    void layoutFrame();

    // A dialog that holds a page over the frame of another such dialog (`below`) takes that
    // frame's width (wider only where its content's minimum needs it) and at least its height,
    // as far as the window allows: the page below never shows around it, and the pages of one
    // flow keep one width.
    void setCovers(QWidget *below);
    QWidget *covers() const { return below_; }

    // Drag of a sheet by its handle (logical pixels downwards).
    void setDragOffset(double offset);
    void endDrag();

Q_SIGNALS:
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    // Tab and Shift+Tab go round the route's own stops, the last leading to the first: the route
    // is modal, and the keys never pass to the page beneath it (there, Escape closed the page and
    // left the sheet open over what lay below).
    bool focusNextPrevChild(bool next) override;

    // The smallest size the content can take (its minimum size, else its minimum size hint):
    // the frame never holds it smaller, whatever share of the window a sheet or dialog takes,
    // unless the window itself is smaller.
    QSize contentMinimumSize() const;

private:
    QSize frameSize() const;

    QWidget *content_;
    Navigator::Kind kind_;
    SheetOptions options_;
    OverlayFrame *frame_;
    QPointer<QWidget> below_;
    double progress_ = 1.0;
    double dragOffset_ = 0.0;
    bool pressOnBarrier_ = false;
};
