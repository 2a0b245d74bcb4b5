/*
 * Lays out three header cells in one row and paints the card background behind them. The month and
 * difference cells react to taps, the balance cell is plain text. The sort order belongs to the
 * owner: the widget receives it at construction, shows it as an arrow and reports the wished-for
 * order through a callback.
 */
#include "gui/asset_record/asset_snapshot_group_widget.h"

#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/tappable.h"
#include "gui/kit/themed_glyph.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

QLabel *boldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = AppTheme::current().bodyMedium.font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The colour is given as a function, so the glyph can ask for the current theme's caption colour
// instead of keeping a copy.
ThemedGlyph *captionGlyph(const QString &glyph)
{
    return new ThemedGlyph(glyph, 16, [] { return AppTheme::current().textCaption; });
}

} // namespace

AssetSnapshotGroupWidget::AssetSnapshotGroupWidget(
    bool descending, std::function<void(bool)> onOrder, QWidget *parent)
    : QWidget(parent)
    , descending_(descending)
    , onOrder_(std::move(onOrder))
{
    const S &s = S::current();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(0);

    auto *month = new Tappable<QWidget>([this] { tapMonth(); });
    month->setCursor(Qt::PointingHandCursor);
    auto *monthBox = new QHBoxLayout(month);
    monthBox->setContentsMargins(0, 0, 0, 0);
    monthBox->setSpacing(2);
    monthBox->addWidget(boldLabel(s.month_full()));
    // Newest first: the arrow points down; oldest first: up.
    sortIcon_ = captionGlyph(
        descending_ ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"));
    monthBox->addWidget(sortIcon_);
    monthBox->addStretch();
    // The stretch factors share out the width inside the margins: at 368 wide, 336 remain and the
    // cells get about 84, 126 and 126.
    row->addWidget(month, 2);

    auto *diff = new Tappable<QWidget>([this] { tapDiff(); });
    diff->setCursor(Qt::PointingHandCursor);
    auto *diffBox = new QHBoxLayout(diff);
    diffBox->setContentsMargins(0, 0, 0, 0);
    diffBox->setSpacing(2);
    diffBox->addStretch();
    diffBox->addWidget(boldLabel(s.asset_line_diff()));
    diffBox->addWidget(captionGlyph(Icons::kInfo));
    row->addWidget(diff, 3);

    auto *balance = boldLabel(s.asset_line_balance_of_month());
    balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(balance, 3);
}

// A header built with descending = true reports false. Neither descending_ nor the arrow changes
// here, so the owner has to build a new header to show the new order.
void AssetSnapshotGroupWidget::tapMonth()
{
    if (onOrder_)
        onOrder_(!descending_);
}

void AssetSnapshotGroupWidget::tapDiff()
{
    const S &s = S::current();
    // The dialog has a single button, so its result carries no choice and the callback ignores it.
    whenDone(showDialogReact(this, s.asset_line_diff_what(), s.asset_line_diff_tips(),
                 { .confirmText = s.common_close(), .withCancel = false }),
        this, [](bool) {});
}

void AssetSnapshotGroupWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBgRoundTop().paint(&painter, rect());
}
