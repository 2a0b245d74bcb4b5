/*
 * Turns the list from DebtRatio::getLevels() into a sheet of filled cards. The sheet hands the
 * list and levelRow to its base class, levelRow wraps one level in a DebtRatioLevelCard, and the
 * card makes its labels through cardText. Text sizes and colours are fixed when a card is built.
 */
#include "gui/asset_record/debt_ratio_sheet.h"

#include "base/intl/s.h"
#include "gui/kit/decoration.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The text colour is chosen against the background and not taken from the theme, so callers must
// pass the colour the card is filled with.
QLabel *cardText(const QString &text, const QColor &background, int pixelSize, bool bold)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    TextStyle style = AppTheme::current().bodySmall;
    style.pixelSize = pixelSize;
    style.weight = bold ? QFont::Bold : QFont::Normal;
    style.color = readableTextColorOn(background);
    styleText(label, style);
    return label;
}

} // namespace

DebtRatioLevelCard::DebtRatioLevelCard(const DebtRatio &level, QWidget *parent)
    : QWidget(parent)
    , color_(level.color)
    , name_(cardText(level.name, level.color, AppTheme::current().bodyMedium.pixelSize, true))
    , range_(cardText(level.range, level.color, AppTheme::current().bodyMedium.pixelSize, true))
    , hint_(cardText(level.hint, level.color, AppTheme::current().bodySmall.pixelSize, false))
{
    hint_->setWordWrap(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    // The stretch of 1 gives the name all spare width, which pushes the range to the right edge.
    top->addWidget(name_, 1);
    top->addWidget(range_);
    column->addLayout(top);
    column->addWidget(hint_);
}

void DebtRatioLevelCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

namespace {

QWidget *levelRow(const DebtRatio &level, int)
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 8);
    // The layout makes the row the card's parent, so deleting the row deletes the card.
    layout->addWidget(new DebtRatioLevelCard(level));
    return row;
}

} // namespace

DebtRatioSheet::DebtRatioSheet(QWidget *parent)
    : BaseTipsListSheet<DebtRatio>(
        S::current().debt_ratio(), DebtRatio::getLevels(), levelRow, TipsSheetArgs {}, parent)
{ }

void DebtRatioSheet::show(QWidget *context)
{
    showSheet(context, new DebtRatioSheet);
}
