#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

// The colour of a glyph, worked out when it paints: a theme colour read then follows a theme
// switch, where a palette of the widget's own would be put back by the style sheet's polish.
using GlyphColorFn = std::function<QColor()>;

// One glyph of the icon font (`Icons`), as large as its square box of `size` and centred in it,
// in the colour `color` gives at every paint. It takes no mouse events: a tap goes to the row or
// the button it stands in.
class ThemedGlyph : public QWidget
{
    Q_OBJECT
public:
    ThemedGlyph(QString glyph, int size, GlyphColorFn color, QWidget *parent = nullptr);

    const QString &glyph() const { return glyph_; }
    void setGlyph(const QString &glyph);
    void setColor(GlyphColorFn color);
    // The colour the glyph is drawn in now.
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString glyph_;
    GlyphColorFn color_;
};
