#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A glyph of the icon font drawn centred in its box (pictures of the lock pages).
class GlyphView : public QWidget
{
    Q_OBJECT
public:
    GlyphView(QString glyph, int size, QWidget *parent = nullptr);
    // Invalid: the theme's hint colour.
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString glyph_;
    QColor color_;
};
