#pragma once

#include "gui/kit/choice_chip.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QVariantAnimation;
class PanelOffsetAnimation;

// The frame of a drop-down filter panel: its content on a box in the card colour with rounded
// bottom corners (radius 8, square top corners).
//
// A sliding panel (the default) drops in from one panel height above its place while fading in,
// and slides up while fading out when closed, both over 250 ms. A closed panel stays in the view
// tree but is hidden once its fade has ended and takes no input from the moment it starts to
// close. A panel without the slide just shows or hides its box.
//
// The page places the panel (usually over its list, under the row that opens it) and gives it the
// width; the panel's height is its content's. Subclasses build the content in `buildContent` and
// call `rebuild` whenever what it shows changes.
class BaseFilterPanel : public QWidget
{
    Q_OBJECT
public:
    explicit BaseFilterPanel(QWidget *parent = nullptr, bool slides = true);
    ~BaseFilterPanel() override;

    bool isOpen() const { return open_; }
    // Opens or closes the panel (animated when it slides). Nothing happens when it already is.
    void setOpen(bool open);
    void toggle() { setOpen(!open_); }

    // Replaces the content by a fresh `buildContent()`.
    void rebuild();

    // The content box (for tests and for the page's placement).
    QWidget *box() const { return box_; }
    // The slide's progress: 0 one panel height above its place, 1 in its place.
    double slideProgress() const;
    // The box's current opacity (1 open, 0 closed, in between while fading).
    double opacity() const;

    QSize sizeHint() const override;
    // The content's height at `width` (flowing rows of chips wrap).
    int panelHeightForWidth(int width) const;
    // Places the panel with its top left corner at `topLeft` (in the parent) and `width` wide,
    // as high as its content needs there.
    void placeAt(QPoint topLeft, int width);

signals:
    void openChanged(bool open);

protected:
    // The panel's content, built by `rebuild` (first when the panel first opens, unless the
    // subclass rebuilds sooner).
    virtual QWidget *buildContent() = 0;

    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBox();
    void finishClose();

    bool slides_;
    bool open_ = false;
    QWidget *box_ = nullptr;
    QPointer<QWidget> content_;
    QVariantAnimation *controller_ = nullptr;
    PanelOffsetAnimation *slide_ = nullptr;
    QGraphicsOpacityEffect *fade_ = nullptr;
    QPropertyAnimation *fadeAnimation_ = nullptr;
};

// A choice chip of the filter panels: the title bold in the secondary colour on the secondary
// colour at 20 % when selected, in normal weight otherwise (in the hint colour with
// `hintWhenUnselected`), on the canvas colour, radius 8. A tap runs the action; the chip keeps no
// state of its own: the panel sets `setSelected` from what it shows.
class FilterDatePeriodButton : public NXChoiceChip
{
    Q_OBJECT
public:
    FilterDatePeriodButton(const QString &title, std::function<void()> onTap, bool selected,
        bool hintWhenUnselected = false, QWidget *parent = nullptr);

    void setSelected(bool selected) { setMarked(selected); }
    bool isSelected() const { return isMarked(); }
};

// The Confirm chip of the filter panels: an action chip in the on-secondary colour on the
// secondary colour, radius 8.
class FilterConfirmChip : public NXChoiceChip
{
    Q_OBJECT
public:
    FilterConfirmChip(const QString &title, std::function<void()> onTap, QWidget *parent = nullptr);
};
