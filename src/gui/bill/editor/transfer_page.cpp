/*
 * Lets the user pick the two accounts of a transfer, swap them and mark the transfer as a
 * repayment. Taps go to state_, and refresh() then redraws the cards and the repayment row from
 * the model and state_, so the widgets are never the source of a value. Watchers on the model's
 * accounts and bill type, set in onStart(), call the same refresh() for changes made elsewhere.
 */
#include "gui/bill/editor/transfer_page.h"

#include "base/bill/bill_editor_model.h"
#include "base/bill/transfer_state.h"
#include "base/intl/s.h"
#include "gui/asset/choose_asset_sheet_widget.h"
#include "gui/bill/editor/transfer_asset_card.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/tappable.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

TransferPage::TransferPage(BillEditorModel &model, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , model_(model)
    , session_(session)
    , state_(std::make_unique<TransferState>(model))
    , outCard_(new TransferAssetCard(this))
    , swap_(new IconButton(QStringLiteral("swap_vert"), this))
    , inCard_(new TransferAssetCard(this))
    // The repayment row: a tap anywhere on it toggles the switch.
    , repaymentRow_(new Tappable<QWidget>(
          [this] {
              state_->toggleIsHuanKuan();
              refresh();
          },
          this))
    , repaymentTitle_(new QLabel(repaymentRow_))
    , repaymentHint_(new QLabel(repaymentRow_))
    , repaymentSwitch_(new NXSwitchWidget(
          false,
          [this](bool) {
              // The switch's own bool is ignored: state_ does the toggling, and refresh() puts the
              // switch on whatever repaymentOn() then says, just as for a tap on the row.
              state_->toggleIsHuanKuan();
              refresh();
          },
          repaymentRow_))
{
    repaymentRow_->setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(outCard_);
    layout->addWidget(swap_, 0, Qt::AlignHCenter);
    layout->addWidget(inCard_);
    auto *row = new QHBoxLayout(repaymentRow_);
    row->setContentsMargins(16, 8, 8, 8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    repaymentTitle_->setWordWrap(true);
    repaymentHint_->setWordWrap(true);
    texts->addWidget(repaymentTitle_);
    texts->addWidget(repaymentHint_);
    row->addLayout(texts, 1);
    row->addWidget(repaymentSwitch_);
    layout->addWidget(repaymentRow_);
    layout->addStretch(1);
    // Stays hidden until a refresh() finds repaymentAvailable() true.
    repaymentRow_->hide();

    connect(swap_, &QAbstractButton::clicked, this, [this] {
        state_->switchAsset();
        refresh();
    });
    connect(outCard_, &QAbstractButton::clicked, this, [this] { chooseAsset(true); });
    connect(inCard_, &QAbstractButton::clicked, this, [this] { chooseAsset(false); });
}

TransferPage::~TransferPage() = default;

void TransferPage::onStart()
{
    model_.outAsset.watch(this, [this](const auto &) { refresh(); });
    model_.inAsset.watch(this, [this](const auto &) { refresh(); });
    // The repayment flags change after the accounts; the type follows them.
    model_.billType.watch(this, [this](int) { refresh(); });
    // The flag limits the preselection to the first start, so a later one cannot replace accounts
    // the user has picked since. The refresh() fills the cards even if preselect() changes none of
    // the watched values.
    if (!preselected_) {
        preselected_ = true;
        state_->preselect();
        refresh();
    }
}

void TransferPage::chooseAsset(bool transferOut)
{
    // The callback needs the sheet it is passed to, which does not exist yet. It therefore
    // captures a shared holder that is filled once the constructor returns, and the QPointer
    // inside turns null if the sheet is destroyed first.
    auto sheet = std::make_shared<QPointer<QWidget>>();
    ChooseAssetArgs args;
    args.title = transferOut ? S::current().transfer_choose_out_asset()
                             : S::current().transfer_choose_in_asset();
    *sheet = new ChooseAssetSheetWidget(
        [this, sheet, transferOut](const std::optional<Asset> &asset) {
            if (*sheet)
                closeRoute(*sheet);
            // The side was fixed when the sheet opened, so the pick goes to the card that was
            // tapped. An empty optional is passed on as it is.
            if (transferOut)
                state_->onSetOutAsset(asset);
            else
                state_->onSetInAsset(asset);
            refresh();
        },
        session_, args, model_.env().db, model_.env().userId);
    showSheet(this, *sheet);
}

// Safe to repeat, as it only reads the model and state_ and overwrites what the widgets show. An
// account that is not set leaves its card with the translated hint passed here.
void TransferPage::refresh()
{
    const S &s = S::current();
    outCard_->setAsset(model_.outAsset.getAsset(Bill::kTypeTransfer), s.from_asset());
    inCard_->setAsset(model_.inAsset.get(), s.target_asset());
    repaymentRow_->setVisible(state_->repaymentAvailable());
    repaymentSwitch_->setValue(state_->repaymentOn());
}

void TransferPage::retranslate()
{
    const S &s = S::current();
    repaymentTitle_->setText(s.transfer_mark_as_huankuan());
    repaymentHint_->setText(s.transfer_mark_as_huankuan_hint());
    refresh();
}

void TransferPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(repaymentTitle_, theme.bodyLarge);
    styleText(repaymentHint_, theme.bodySmall);
    // The cards take their colours inside setAsset(), so a theme change reaches them only through
    // refresh().
    refresh();
}
