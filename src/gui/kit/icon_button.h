#pragma once

#include <QAbstractButton>
#include <QColor>

// A round, flat icon button of the view kit: a glyph of the icon font (or a tinted picture) on a
// soft circle on hover and press. 40 x 40 with a 24 icon unless sized otherwise.
class IconButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit IconButton(const QString &glyph, QWidget *parent = nullptr);

    void setGlyph(const QString &glyph);
    QString glyph() const { return glyph_; }
    // A packaged picture (resource path) drawn instead of a glyph, tinted with the icon colour.
    void setAsset(const QString &path);
    // Invalid: the window's text colour.
    void setIconColor(const QColor &color);
    QColor iconColor() const;
    // The colour of the circle behind the icon; invalid: none.
    void setCircleColor(const QColor &color);
    void setIconSize(int size);
    void setButtonSize(int size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Subclasses draw another face (the refresh button's spinner) in the icon square.
    virtual void paintFace(QPainter *painter, const QRectF &iconRect, const QColor &color);

private:
    QString glyph_;
    QString asset_;
    QColor iconColor_;
    QColor circleColor_;
    int iconSize_ = 24;
    int buttonSize_ = 40;
    bool hovered_ = false;
};
