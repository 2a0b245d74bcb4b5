#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

// A chip of the bill editor's chip row that runs an action: a label on one line of at most 150
// pixels (cut with an ellipsis), or an icon alone, on the card colour. While `active` it takes
// a tint: the label bold in that colour on the colour at 20 %, with a trailing check mark (a tap
// anywhere on the chip, the check mark included, runs the action). Announced as a button with
// its accessible label (the label when none is set).
class AddBillActionChip : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kMaxLabelWidth = 150;
    static constexpr int kHeight = 32;

    AddBillActionChip(std::function<void()> onTap, QWidget *parent = nullptr);

    void setLabel(const QString &text);
    QString label() const { return text(); }
    // The accessible label; null: the label.
    void setSemanticLabel(const QString &label);
    // A glyph of the icon font before the label (or alone when the label is empty).
    void setGlyph(const QString &glyph, const QColor &color);
    // The tinted look with the check mark; an invalid colour ends it.
    void setActive(const QColor &tint, const QString &checkTooltip = QString());
    bool isActive() const { return tint_.isValid(); }
    // The filled look of a selected choice chip: the label in `text` on `background`.
    void setFilled(const QColor &background, const QColor &text);
    bool isFilled() const { return fill_.isValid(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont labelFont() const;
    void updateAccessibleName();

    std::function<void()> onTap_;
    QString semanticLabel_;
    QString glyph_;
    QColor glyphColor_;
    QColor tint_;
    QColor fill_;
    QColor fillText_;
};
