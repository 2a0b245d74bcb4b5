/*
 * Shows one tip card or collapses to no height, depending on what `trendTipKind` returns for the
 * debt flag. `refresh` builds the card from nothing, once in the constructor and again whenever
 * the shared `trendTipsProvider` changes. A tap on the card or its close button opens the
 * explanation sheet; confirming there acknowledges the tip, and the provider's change signal
 * brings that back to `refresh`.
 */
#include "gui/asset_record/asset_trend_tips_widget.h"

#include "base/asset_record/asset_trend_presenter.h"
#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/utils/state_holder.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

// The flag is fixed for the life of the widget; the page makes a new one when the flag changes.
// The layout must exist before `refresh`, which adds the card to it.
AssetTrendTipsWidget::AssetTrendTipsWidget(bool hasDebtWithoutEndDate, QWidget *parent)
    : QWidget(parent)
    , flag_(hasDebtWithoutEndDate)
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("assetTrendTips"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    refresh();
    // An acknowledgement made through any card (one the page has since replaced) hides this one.
    connect(&trendTipsProvider(), &StateHolderBase::changed, this, [this] { refresh(); });
}

void AssetTrendTipsWidget::refresh()
{
    kind_ = trendTipKind(flag_);
    // The close button is a child of the card and dies with it, so both pointers are cleared
    // before the early return below can leave them dangling.
    delete card_;
    card_ = nullptr;
    close_ = nullptr;
    if (!kind_) {
        setFixedHeight(0);
        update();
        return;
    }
    // `setFixedHeight(0)` in the branch above sets both the minimum and the maximum height, so
    // both limits must be lifted or a returning card would stay squeezed to nothing.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    card_ = new QWidget;
    auto *row = new QHBoxLayout(card_);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(
        new NetworkImageWrapper(
            ServerHostConfig::getResUrl(QStringLiteral("app/ic_alert_round.svg")), 24, 24),
        0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(s.asset_record_tips_debtloan_no_finish_date());
    TextStyle titleStyle = theme.bodyMedium;
    titleStyle.weight = QFont::DemiBold;
    styleText(title, titleStyle);
    auto *hint = new QLabel(s.asset_record_tips_debtloan_no_finish_date_hint());
    hint->setWordWrap(true);
    styleText(hint, theme.bodySmall);
    texts->addWidget(title);
    texts->addWidget(hint);
    row->addLayout(texts, 1);
    auto *close = new IconButton(Icons::kClose);
    close->setObjectName(QStringLiteral("assetTrendTipsClose"));
    close->setIconSize(16);
    close->setIconColor(theme.hintColor);
    close->setCircleColor(theme.canvasColor);
    close->setToolTip(s.common_close());
    connect(close, &QAbstractButton::clicked, this, [this] { onTap(); });
    close_ = close;
    row->addWidget(close, 0, Qt::AlignVCenter);
    // The cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addWidget(card_);
    update();
}

// Only opens the sheet. The tip stays until the sheet is confirmed, even when the close button was
// pressed.
void AssetTrendTipsWidget::onTap()
{
    if (!kind_)
        return;
    const S &s = S::current();
    TipsSheetArgs args;
    args.confirmText = s.common_i_see();
    // "Got it" is stored whatever became of this card meanwhile: the page replaces its cards
    // when the months load again while the sheet is open.
    args.onConfirm = [kind = *kind_](QWidget *sheet) {
        // The kind was copied into the callback and nothing here uses the card, so this works
        // after the card has been deleted.
        closeRoute(sheet);
        acknowledgeTrendTip(kind);
    };
    showSheet(this,
        new IndexTipsListSheet(s.common_tips(),
            { s.asset_record_tips_debtloan_no_finish_date_tips1(),
                s.asset_record_tips_debtloan_no_finish_date_tips2() },
            args));
}

// Stores the acknowledgement directly, without opening or closing a sheet; without a tip it does
// nothing.
void AssetTrendTipsWidget::acknowledge()
{
    if (kind_)
        acknowledgeTrendTip(*kind_); // refreshes every card
}

void AssetTrendTipsWidget::paintEvent(QPaintEvent *)
{
    // The background is painted by this widget behind `card_`, at the card's geometry, so nothing
    // is drawn while there is no card.
    if (!card_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg({ .cornerSize = 8 }).paint(&painter, card_->geometry());
}

// Presses on the labels reach this widget because plain labels ignore mouse events. The close
// button consumes its own click, so one tap does not open two sheets. A release outside the card
// is dropped.
void AssetTrendTipsWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (card_ && card_->geometry().contains(event->position().toPoint()))
        onTap();
}
