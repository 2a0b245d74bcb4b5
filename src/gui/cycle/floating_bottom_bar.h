#pragma once

#include <QObject>

class QScrollArea;
class QVariantAnimation;
class QWidget;

// The bottom bar of the installment and repeat task lists: `content` floats over the lower edge
// of `scroll` inside `host` (the list keeps a bottom margin so that its last row stays clear). It
// slides out of view downwards while the list scrolls down by more than 10 pixels and back when
// it scrolls up (250 ms, ease in and out; at once without animations). The host calls `place`
// from its resize event.
class FloatingBottomBar : public QObject
{
public:
    FloatingBottomBar(QWidget *content, QWidget *host, QScrollArea *scroll);

    QWidget *widget() const { return bar_; }
    // Whether the bar is (or is sliding) in view.
    bool shown() const { return shown_; }
    void setShown(bool shown);
    void place();

private:
    QScrollArea *scroll_;
    QWidget *bar_;
    QVariantAnimation *anim_;
    // 0: the bar in its place, 1: one bar height lower (out of view).
    double offset_ = 0;
    bool shown_ = true;
};
