#pragma once

#include "base/records/tag.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QWidget>

#include <functional>

class QPainter;

// The three sizes of a tag chip: padding, corner radius and font size.
enum class TagWidgetSize {
    Small, // 2 x 1, radius 2, 10 px: tags inside bill rows
    Medium, // 6 x 2, radius 4, 13 px: tag groups, the selector, the chosen tags
    Large, // 10 x 4, radius 6, 14 px: rows of the tag sort page
};

// The three looks of a tag chip.
enum class TagWidgetStyle {
    Tinted, // the tag's colour (else the accent) on itself at 15 %: the ordinary look
    Filled, // white (on-accent without a colour of its own) on the colour: a selected tag
    Outlined, // the colour on nothing, a 1 px line of it at 60 %: a tag that can be chosen
};

// One tag as a rounded chip of its colour: the name on one line, cut with an ellipsis when the
// chip is narrower than the name. With a tap handler the chip is a button (pointer, hover,
// focus, Space); without one it is a plain picture. `paintChip` draws the same chip for list
// delegates (bill rows), which have no widget per tag.
class TagWidget : public QWidget
{
    Q_OBJECT
public:
    struct Colors
    {
        QColor text;
        QColor background; // transparent for the outlined look
        QColor border; // invalid: none
    };

    TagWidget(Tag tag, TagWidgetSize size, TagWidgetStyle style, std::function<void()> onTap = {},
        QMargins margin = {}, QWidget *parent = nullptr);

    const Tag &tag() const { return tag_; }
    TagWidgetStyle chipStyle() const { return style_; }
    void setChipStyle(TagWidgetStyle style);
    bool isTappable() const { return bool(onTap_); }

    // The colours of a chip of `tag` in `style` under the current theme.
    static Colors colorsFor(const Tag &tag, TagWidgetStyle style);
    static QFont fontFor(TagWidgetSize size);
    // The chip's size with the whole name (margin not included).
    static QSize chipSize(const QString &name, TagWidgetSize size);
    // Paints the chip into `rect` (its outer edge), the name elided to fit.
    static void paintChip(QPainter *painter, const QRect &rect, const Tag &tag, TagWidgetSize size,
        TagWidgetStyle style, bool hovered = false);
    // The tags of a bill in a row of small tinted chips, 2 apart, from the left of `rect`; the
    // chips shrink (names elided) to fit its width. Gives the width used (0 for no tags).
    static int paintTinyRow(QPainter *painter, const QRect &rect, const QList<Tag> &tags);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Tag tag_;
    TagWidgetSize size_;
    TagWidgetStyle style_;
    std::function<void()> onTap_;
    QMargins margin_;
    bool hovered_ = false;
};
