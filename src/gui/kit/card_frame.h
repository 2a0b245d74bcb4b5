#pragma once

#include "gui/kit/decoration.h"

#include <QWidget>

// A view that paints a CardBackground behind its children (a card, an option group). A frame on
// the theme's surface colour follows a theme switch.
class CardFrame : public QWidget
{
    Q_OBJECT
public:
    explicit CardFrame(CardBackground background = buildCardBg(), QWidget *parent = nullptr);
    void setBackground(const CardBackground &background);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CardBackground background_;
    bool themed_;
};
