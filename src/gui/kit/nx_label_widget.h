#pragma once

#include "gui/theme/app_theme.h"

#include <QColor>
#include <QLabel>
#include <QMargins>

#include <functional>
#include <optional>

// A small tag of a bill row: the text on one line, cut with an ellipsis, in the hint colour at
// size 10 (the default size when `normalSize`), on the hint colour at 15 % with corner radius 2,
// `rightMargin` after it.
class NXLabelWidget : public QLabel
{
    Q_OBJECT
public:
    NXLabelWidget(const QString &text, double rightMargin = 0, bool normalSize = false,
        QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double rightMargin_;
};

// A text in `textStyle` on a `color` background with corner radius 2, `margin` around it. Without
// a style: the small body size in the text colour that reads best on `color`.
class ColoredLabel : public QLabel
{
    Q_OBJECT
public:
    ColoredLabel(const QString &text, const QColor &color, QMargins margin,
        std::optional<TextStyle> textStyle = std::nullopt, QWidget *parent = nullptr);
    // The same with a colour and a style worked out from the theme in use, again after every
    // theme change.
    ColoredLabel(const QString &text, std::function<QColor()> color, QMargins margin,
        std::function<TextStyle()> textStyle, QWidget *parent = nullptr);

    // The background as painted now.
    QColor color() const { return color_(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QColor()> color_;
    QMargins margin_;
};

// How a BaseListLabelWidget looks.
struct ListLabelOptions
{
    // White text on the full colour.
    bool solid = false;
    // None: BaseListLabelWidget::kDefaultSpacing.
    std::optional<QMargins> spacing = std::nullopt;
};

// The small label after a name in a list row ("Hidden", "Not Included", "Shared", "Finished",
// the book labels): one look everywhere. The text at size 10; tinted (the default): in `color`
// on `color` at 12 % opacity, 35 % in the dark theme; solid: white on `color` itself. Corner
// radius 2. `spacing` around it: by default 4 on its right and nothing elsewhere, so that labels
// in a row stand apart. `color` is read again after every theme change (a theme colour follows
// the theme).
class BaseListLabelWidget : public ColoredLabel
{
    Q_OBJECT
public:
    using Options = ListLabelOptions;
    static constexpr QMargins kDefaultSpacing { 0, 0, 4, 0 };

    BaseListLabelWidget(const QString &text, std::function<QColor()> color, Options options = {},
        QWidget *parent = nullptr);
    BaseListLabelWidget(
        const QString &text, const QColor &color, Options options = {}, QWidget *parent = nullptr);

    // What the label paints for `color`: the background and the text colour.
    static QColor backgroundOf(const QColor &color, bool solid, bool dark);
    static QColor textColorOf(const QColor &color, bool solid);
};

// A status badge: " text " in white at size 12 on `color` with corner radius 24.
class StatusBadgeWidget : public QLabel
{
    Q_OBJECT
public:
    StatusBadgeWidget(const QString &text, const QColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
};

// The label of one segment of a segmented control: 8 of space at the sides and size 12 when
// `compact`, else 12 of space in the default style.
class CupertinoSegItem : public QLabel
{
    Q_OBJECT
public:
    explicit CupertinoSegItem(const QString &text, bool compact = false, QWidget *parent = nullptr);
};
