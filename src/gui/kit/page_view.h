#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;
class QVariantAnimation;

// Pages side by side, one shown at a time, that slide horizontally. A page is built by the
// builder when it first comes into view (shown at start, slid to, or uncovered by a swipe) and
// stays alive afterwards, so a page that is left keeps its state.
//
// The user swipes with a horizontal scroll of the touchpad or the mouse wheel: the pages follow
// it, and when the gesture ends they settle on the next page (past a fifth of the width, at
// most 80) or back on the current one. A settled swipe to another page is reported by
// `pageChanged`; pages moved by the program (`animateToPage`, `jumpToPage`) report nothing, so a
// control that moves the pages never hears its own move again. With the navigator's animations
// off (tests, screenshots) every slide ends at once.
class NXPageView : public QWidget
{
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget *(int index)>;
    // The slide of `animateToPage`, with the "ease" curve (cubic 0.25, 0.1, 0.25, 1).
    static constexpr int kAnimationMs = 400;
    // A swipe that pauses this long has ended.
    static constexpr int kSwipeEndMs = 150;

    NXPageView(int count, PageBuilder builder, int initialPage = 0, QWidget *parent = nullptr);

    int count() const { return count_; }
    // The page shown, or the page being slid to.
    int currentPage() const { return current_; }
    // Page `index`, or null while it has never been in view.
    QWidget *pageAt(int index) const;
    // The position of the view in pages (1.5: halfway between the second and the third).
    double position() const { return position_; }
    bool isAnimating() const;

    // Slides to `index` (built first when needed) over 400 ms; reports nothing.
    void animateToPage(int index);
    // Shows `index` at once; reports nothing.
    void jumpToPage(int index);

Q_SIGNALS:
    // The user's swipe settled on another page.
    void pageChanged(int index);
    // Page `index` was built (its holder starts it).
    void pageBuilt(int index, QWidget *page);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QWidget *ensurePage(int index);
    void setPosition(double position);
    void slideTo(int index, int durationMs);
    void endSwipe();

    int count_;
    PageBuilder builder_;
    QList<QPointer<QWidget>> pages_;
    int current_;
    double position_;
    QVariantAnimation *animation_;
    // The horizontal distance of the swipe under way, in logical pixels (forward positive).
    double swipe_ = 0;
    bool swiping_ = false;
    QTimer *swipeEnd_;
};
