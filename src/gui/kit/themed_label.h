#pragma once

#include "gui/theme/app_theme.h"

#include <QLabel>

#include <functional>

// The text style of a view, worked out from the theme in use; evaluated again after every theme
// change.
using TextStyleFn = std::function<TextStyle()>;

// Gives `widget` the font and colour of `style()` now and after every theme change.
void bindTextStyle(QWidget *widget, TextStyleFn style);

// A plain-text label whose style follows the theme.
class ThemedLabel : public QLabel
{
    Q_OBJECT
public:
    ThemedLabel(const QString &text, TextStyleFn style, QWidget *parent = nullptr);
};
