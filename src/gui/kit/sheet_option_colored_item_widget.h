#pragma once

#include "gui/theme/app_theme.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

class QLabel;

// The named arguments of a coloured option card, in alphabetical order.
struct ColoredOptionArgs
{
    bool arrow = false;
    QColor color {};
    QString hint {};
    // None: the theme's small body style (recoloured to the card's colour).
    std::optional<TextStyle> hintStyle {};
    // An icon-font glyph, used when there is no `iconUrl`.
    QString icon {};
    QString iconUrl {};
    // Adds the 16 of margin under the card.
    bool isLast = false;
    bool marked = false;
    std::function<void()> onTap {};
    QString title {};
};

// A large tappable option card tinted with its colour: leading picture or icon (32 x 32), the
// title in bold in the colour with the hint under it, a check-circle when marked and an arrow;
// 16 of inner space on the colour at 10 %, corner radius 12; margin 16 at the sides and top, and
// at the bottom for the last card.
class SheetOptionColoredItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SheetOptionColoredItemWidget(ColoredOptionArgs args, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }
    QLabel *hintLabel() const { return hint_; }
    QWidget *card() const { return card_; }
    bool isMarked() const { return args_.marked; }

private:
    ColoredOptionArgs args_;
    QWidget *card_;
    QLabel *title_;
    QLabel *hint_ = nullptr;
};
