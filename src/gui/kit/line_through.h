#pragma once

#include "gui/theme/app_theme.h"

#include <QLineF>
#include <QList>
#include <QWidget>

// A text struck through: the text (word-wrapped in `style`) with a straight line of `lineWidth`
// in `color`, rounded ends, from the left edge. When the text fits on one line the line runs at
// half the height, as long as the text; otherwise the text is taken to wrap onto two lines: one
// line at a quarter of the height as long as the longest start of the text that fits, one at
// three quarters as long as the rest. A text of more lines is struck only in those two places.
class LineThrough : public QWidget
{
    Q_OBJECT
public:
    LineThrough(const QString &text, const TextStyle &style, const QColor &color, double lineWidth,
        QWidget *parent = nullptr);

    // The strike lines for the current width.
    QList<QLineF> strikeLines() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    TextStyle style_;
    QColor color_;
    double lineWidth_;
};
