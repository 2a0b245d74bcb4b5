#pragma once

#include "gui/theme/app_theme.h"

#include <QLabel>

#include <functional>

// The text style of a view, worked out from the theme in use; evaluated again after every theme
// change.
using TextStyleFn = std::function<TextStyle()>;

// Gives `widget` the font and colour of `style()` now and after every theme change; whenever the
// widget is polished anew it gets again what it was last given through `styleText` (see
// `restyleText`), so a style given after its first polish holds as it joins a window. Binding a
// widget again replaces its style function.
void bindTextStyle(QWidget *widget, TextStyleFn style);

// A plain-text label whose style follows the theme: a view changes its look through `styleText`
// or `bindTextStyle`, never with a font or palette of its own (a new polish would undo it).
class ThemedLabel : public QLabel
{
    Q_OBJECT
public:
    ThemedLabel(const QString &text, TextStyleFn style, QWidget *parent = nullptr);
};
