/*
 * Turns one month's snapshot into a row of three cells and routes taps on two of them. The
 * constructor reads the snapshot and the options once and fixes texts, colours and focus behaviour
 * from them. The tap methods later test the same flags again, so a condition changed in one place
 * must be changed in the other too. The row keeps its own snapshot and options, but only a
 * reference to the session, which therefore has to outlive it.
 */
#include "gui/asset_record/asset_snapshot_item_widget.h"

#include "base/currency/currency_helper.h"
#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/date_utils.h"
#include "base/utils/local_zone.h"
#include "base/utils/money/money_text.h"
#include "base/utils/when_done.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/tappable.h"
#include "gui/navigation/navigator.h"
#include "gui/statistics/stat_bill_sheets.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

AssetSnapshotItemWidget::AssetSnapshotItemWidget(
    AssetSnapshot row, Options options, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , row_(std::move(row))
    , options_(std::move(options))
    , session_(session)
{
    const ThemeData &theme = AppTheme::current();
    const S &s = S::current();
    // A row without an asset passes null here, so the sign is then chosen without one.
    const QString sign = CurrencyHelper::getAssetSign(row_.asset ? &*row_.asset : nullptr);
    const QDate day = localDate(row_.time);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *line = new QHBoxLayout;
    // No right margin and no vertical ones: the tappable cells carry those insets themselves, so a
    // tap near the row's edge still lands in a cell.
    line->setContentsMargins(16, 0, 0, 0);
    line->setSpacing(0);
    outer->addLayout(line);
    outer->addWidget(new DividerLine);

    // Month.
    auto *monthBox = new QHBoxLayout;
    monthBox->setSpacing(4);
    // The month is padded to two digits, so March 2024 reads "2024/03" and the labels keep an even
    // width.
    month_ = new QLabel(
        QStringLiteral("%1/%2").arg(day.year()).arg(day.month(), 2, 10, QLatin1Char('0')));
    month_->setFont(theme.bodyMedium.font());
    monthBox->addWidget(month_);
    if (row_.isRealtimeValue) {
        auto *tag = new QLabel(s.balance_sheet_realtime());
        QFont font = theme.bodySmall.font();
        font.setPixelSize(10);
        font.setBold(true);
        tag->setFont(font);
        QColor bg = theme.colorScheme.secondary;
        bg.setAlphaF(0.2);
        // The background needs HexArgb, since the plain name() leaves out the alpha. An opacity of
        // 0.2 becomes the leading 33 in "#33rrggbb"; without it the tag would be a solid block
        // with its text in the same colour.
        tag->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:2px;padding:0 3px")
                               .arg(theme.colorScheme.secondary.name(), bg.name(QColor::HexArgb)));
        monthBox->addWidget(tag, 0, Qt::AlignVCenter);
    }
    monthBox->addStretch();
    line->addLayout(monthBox, 1);

    // Difference.
    auto *diffColumn = new Tappable<QWidget>([this] { tapDiff(); });
    if (!row_.asset && !options_.onDiff)
        diffColumn->setFocusPolicy(Qt::NoFocus); // its tap opens nothing: no Tab stop
    diffColumn->setCursor(Qt::PointingHandCursor);
    auto *diffBox = new QVBoxLayout(diffColumn);
    // With the hint there are two lines of text, so the inset is halved to limit the row's growth.
    const int inset = options_.hint ? 8 : 16;
    diffBox->setContentsMargins(0, inset, 0, inset);
    diffBox->setSpacing(2);
    // Bill types serve here only to pick a colour for the sign of the difference; no bill is
    // involved. The choice also applies to the live row, whose text is "--" whatever its
    // difference is.
    const int colourType = row_.diff > 0 ? Bill::kTypeIncome
        : row_.diff < 0                  ? Bill::kTypeSpend
                                         : Bill::kTypeRefund;
    // The plus is added by hand for amounts above zero only, so a difference of 0 appears without
    // a sign.
    diff_ = new QLabel(row_.isRealtimeValue
            ? QStringLiteral("--")
            : (row_.diff > 0 ? QStringLiteral("+") : QString()) + formatMoney(row_.diff, -1, sign));
    diff_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    diff_->setFont(theme.bodyMedium.font());
    diff_->setStyleSheet(
        QStringLiteral("color:%1").arg(getBillColor(colourType, theme.isDark()).name()));
    diffBox->addWidget(diff_);
    // Without this option hint_ stays null, so callers of hintLabel() must expect null.
    if (options_.hint) {
        hint_ = new QLabel(s.common_click_see());
        hint_->setAlignment(Qt::AlignRight);
        hint_->setFont(theme.bodySmall.font());
        hint_->setStyleSheet(QStringLiteral("color:%1").arg(theme.textCaption.name()));
        diffBox->addWidget(hint_);
    }
    line->addWidget(diffColumn, 1);

    // Balance.
    auto *valueColumn = new Tappable<QWidget>([this] { tapValue(); });
    // The opposite of the conditions in tapValue(): the live row opens a dialog, and another row
    // needs both adjust mode and a callback.
    if (!row_.isRealtimeValue && !(options_.editable && options_.onValue))
        valueColumn->setFocusPolicy(Qt::NoFocus); // its tap opens nothing: no Tab stop
    auto *valueBox = new QHBoxLayout(valueColumn);
    // In adjust mode the arrow follows the amount, so the right inset shrinks from 16 to 8.
    valueBox->setContentsMargins(0, 16, options_.editable ? 8 : 16, 16);
    valueBox->setSpacing(2);
    value_ = new QLabel(formatMoney(row_.getDisplayValue(), -1, sign));
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setFont(theme.bodyMedium.font());
    value_->setStyleSheet(
        QStringLiteral("color:%1")
            .arg((row_.isCalculated ? theme.textMain : theme.colorScheme.secondary).name()));
    valueBox->addWidget(value_, 1);
    if (options_.editable) {
        valueBox->addWidget(new ArrowIndicatorRightWidget);
        valueColumn->setCursor(Qt::PointingHandCursor);
    }
    line->addWidget(valueColumn, 1);
}

// The live row is handled first and returns, so it is not passed to onValue even in adjust mode.
void AssetSnapshotItemWidget::tapValue()
{
    if (row_.isRealtimeValue) {
        const S &s = S::current();
        whenDone(
            showDialogReact(this, s.common_tips(),
                s.asset_line_realtime_ms1() + QStringLiteral("\n\n") + s.asset_line_realtime_ms2(),
                { .confirmText = s.common_close(), .withCancel = false }),
            this, [](bool) {});
        return;
    }
    if (options_.editable && options_.onValue)
        options_.onValue(row_);
}

// The two steps are independent: a row without an asset opens no sheet but still calls onDiff, and
// a row with one does both.
void AssetSnapshotItemWidget::tapDiff()
{
    if (row_.asset) {
        const QDate day = localDate(row_.time);
        // True for the row of the month in which the asset was created. For an asset created on 15
        // March, the March row passes true and the April row false.
        const bool initial = isSameMonth(row_.time, row_.asset->createtime);
        showSheet(this,
            new BillListByAsset(DateTimeExtension::formattedMonth(day), *row_.asset,
                DateFilter::create(day.year(), day.month()), initial, session_));
    }
    if (options_.onDiff)
        options_.onDiff();
}

// Without a shape the background keeps its default radii. Rows are painted one by one, so the
// owner gives a shape to those that need their own corners.
void AssetSnapshotItemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    CardBackground background;
    background.fill = AppTheme::current().cardColor;
    if (options_.shape)
        background.radii = *options_.shape;
    background.paint(&painter, rect());
}
