#pragma once

#include "base/utils/responsive.h"
#include "base/utils/scroll_hide_state.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QStackedLayout;

// The logical size of the window that holds `widget` (the breakpoint tests take it):
//     if (Responsive::isDesktop(windowSizeOf(this))) ...
QSizeF windowSizeOf(const QWidget *widget);

// The aspect ratio of the statistics charts in the window of `context`.
double getChartRatio(const QWidget *context);

// The device pixel ratio of the window, read once and kept for the run (pictures are decoded at
// logical size times this ratio).
double devicePixelRatioOf(const QWidget *widget);

// Shows `desktop` on the desktop breakpoint, `tablet` on the tablet breakpoint, else `mobile`;
// chosen again whenever the window's size changes. The children may be one widget for two
// breakpoints; a missing child shows nothing.
class ResponsiveView : public QWidget
{
    Q_OBJECT
public:
    ResponsiveView(QWidget *mobile, QWidget *tablet, QWidget *desktop, QWidget *parent = nullptr);

    QWidget *current() const;

Q_SIGNALS:
    void breakpointChanged(QWidget *shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void choose();
    QWidget *mobile_;
    QWidget *tablet_;
    QWidget *desktop_;
    QStackedLayout *stack_;
    QPointer<QWidget> watchedWindow_;
};

// `wide` on the tablet and desktop breakpoints, else `mobile`.
class ResponsiveSimple : public ResponsiveView
{
    Q_OBJECT
public:
    ResponsiveSimple(QWidget *mobile, QWidget *wide, QWidget *parent = nullptr);
};

// The empty space after the last row of a list, so that the row scrolls clear of floating
// buttons: 96 high below 500 wide; wider, 150 when `tall`, else 64; and never less than the
// room a page asks for the buttons that float over the list (`setMinimumRoom`).
class ResponsiveListFooter : public QWidget
{
    Q_OBJECT
public:
    explicit ResponsiveListFooter(bool tall = false, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The height the page's floating buttons take above the list's bottom edge (0: none).
    void setMinimumRoom(int room);

protected:
    bool event(QEvent *event) override;

private:
    int wantedHeight() const;

    bool tall_;
    int room_ = 0;
};

// Narrows its content on wide windows: full width below 500; on the tablet breakpoint centred
// at 0.8 of the width (0.6 in landscape); on the desktop centred at 0.6 (0.4 in landscape).
// Layouts size the frame by its content: the content's size hints, and its height for the
// narrowed width when the content wraps (a card of word-wrapped texts).
class WidthResponsiveFrame : public QWidget
{
    Q_OBJECT
public:
    explicit WidthResponsiveFrame(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }
    // The width the content gets when the frame is `width` wide.
    int contentWidth(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QWidget *content_;
};

// The empty space that keeps clear of the window's unsafe areas: 24 at the bottom (a desktop
// window has no other unsafe area).
class SafeAreaEmpty : public QWidget
{
    Q_OBJECT
public:
    explicit SafeAreaEmpty(QWidget *parent = nullptr);
};

// Horizontal strips (option items, month slider) show a scroll bar on the desktop, bound to the
// strip; the bar takes its own row, so it never covers the content.
void applyScrollBehaviorAdaptive(QAbstractScrollArea *area, Qt::Orientation orientation);

// Hides a floating view (an add button) while its list scrolls down and shows it when the list
// scrolls back (see ScrollHideState). Owned by the page; follows the list's vertical scroll bar.
class ScrollHideViewWrapper : public QObject
{
    Q_OBJECT
public:
    explicit ScrollHideViewWrapper(QObject *parent = nullptr);

    void init(QAbstractScrollArea *area, std::function<void(bool visible)> onVisibleChanged);
    void dispose();
    bool visible() const { return state_.visible(); }

private:
    ScrollHideState state_;
    QPointer<QAbstractScrollArea> area_;
    QMetaObject::Connection connection_;
};
