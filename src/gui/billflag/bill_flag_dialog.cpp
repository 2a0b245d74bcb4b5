/*
 * Lets the user edit a bill's mark bits and the switch of the whole feature. `state_` is the one
 * source of truth: a tap changes it, then `refresh` copies it back to the switch and the boxes.
 * Both ways to a result, the confirm button and a confirmed switch-off, run through `onConfirm`,
 * which closes the sheet and reports once.
 */
#include "gui/billflag/bill_flag_dialog.h"

#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/utils/when_done.h"
#include "gui/kit/buttons.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The switch starts on, and the boxes start from `bits`. The last callback of each box hands it
// the current switch state, asked anew at the time and not fixed here.
BillFlagDialog::BillFlagDialog(
    qint64 bits, int billType, OnResult onResult, QString userId, QWidget *parent)
    : BasePage(parent)
    , state_(bits, billType)
    , onResult_(std::move(onResult))
    , userId_(std::move(userId))
    , title_(new QLabel(this))
    , switch_(new NXSwitchWidget(
          true, [this](bool on) { onSwitch(on); }, this))
    , notCount_(new NXCheckBox(
          bits & BillFlagState::kNotCount,
          [this](bool) {
              // The bit is flipped in the state and the box's own new value is ignored; `refresh`
              // then makes the box follow.
              state_.toggleFlag(BillFlagState::kNotCount);
              refresh();
          },
          [this] { return std::optional<bool>(state_.switchOn()); }))
    , notCountText_(new QLabel(this))
    , budgetRow_(new QWidget(this))
    , notBudget_(new NXCheckBox(
          bits & BillFlagState::kNotBudget,
          [this](bool) {
              state_.toggleFlag(BillFlagState::kNotBudget);
              refresh();
          },
          [this] { return std::optional<bool>(state_.switchOn()); }))
    , notBudgetText_(new QLabel(budgetRow_))
    , confirm_(new NXButtonCommon(QString(), [this] { onConfirm(); }))
    , guide_(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->addWidget(title_, 1);
    header->addWidget(switch_);
    layout->addLayout(header);

    // Both rows space box and text alike, so that the two texts start in one column.
    constexpr int kBoxToText = 8;
    auto *countRow = new QHBoxLayout;
    countRow->setSpacing(kBoxToText);
    countRow->addWidget(notCount_);
    countRow->addWidget(notCountText_, 1);
    layout->addLayout(countRow);
    auto *budget = new QHBoxLayout(budgetRow_);
    budget->setContentsMargins(0, 0, 0, 0);
    budget->setSpacing(kBoxToText);
    notBudget_->setParent(budgetRow_);
    budget->addWidget(notBudget_);
    budget->addWidget(notBudgetText_, 1);
    layout->addWidget(budgetRow_);
    // Box and text share one parent widget, so hiding it takes the whole row away.
    budgetRow_->setVisible(state_.showsBudgetBox());
    notCount_->setParent(this);

    layout->addSpacing(8);
    layout->addWidget(confirm_);
    guide_->setAlignment(Qt::AlignCenter);
    // Rich text turns the anchor set in `retranslate` into a link that emits `linkActivated`. Its
    // href is a mere placeholder, as the handler asks for the real address itself.
    guide_->setTextFormat(Qt::RichText);
    guide_->setCursor(Qt::PointingHandCursor);
    connect(guide_, &QLabel::linkActivated, this,
        [] { GotoHandler::openGoto(BillFlagState::guideUrl()); });
    layout->addWidget(guide_);
    setMinimumWidth(340);
}

void BillFlagDialog::onSwitch(bool on)
{
    // The state goes off before the question is asked, so the sheet behind the dialog already
    // shows it. A cancel has to undo this.
    state_.setSwitch(on);
    refresh();
    if (on)
        return;
    const S &s = S::current();
    whenDone(showDialogReact(this, s.common_tips(), s.bill_flag_close_hint(),
                 { .themeColor = AppTheme::current().colorScheme.error }),
        this, [this](bool confirmed) {
            if (confirmed) {
                // This comes before `onConfirm`, which closes the page. The state is already off,
                // so the report is made from the switched-off result.
                BillFlagState::updateApiConfig(userId_);
                onConfirm();
            } else {
                state_.setSwitch(true);
                refresh();
            }
        });
}

void BillFlagDialog::onConfirm()
{
    // A second confirm, such as a double tap while the sheet is closing, must not close or report
    // again.
    if (reported_)
        return;
    reported_ = true;
    // The result and the callback are copied to locals because closing the route may end this
    // object's life; no member is touched after it.
    const bool on = state_.resultOn();
    const qint64 bits = state_.resultBits();
    OnResult report = onResult_;
    closeRoute(this);
    if (report)
        report(on, bits);
}

void BillFlagDialog::refresh()
{
    switch_->setValue(state_.switchOn());
    notCount_->setIsOn(state_.bits() & BillFlagState::kNotCount);
    notBudget_->setIsOn(state_.bits() & BillFlagState::kNotBudget);
}

void BillFlagDialog::retranslate()
{
    const S &s = S::current();
    title_->setText(s.bill_flag_title());
    notCountText_->setText(s.bill_flag_not_count());
    notBudgetText_->setText(s.bill_flag_not_budget());
    confirm_->setText(s.common_confirm());
    // The translated text is placed inside HTML, so it is escaped: a "&" or "<" in it would
    // otherwise be read as markup.
    guide_->setText(QStringLiteral("<a href=\"guide\" style=\"text-decoration: underline;\">%1</a>")
                        .arg(s.bill_flag_guide().toHtmlEscaped()));
}

void BillFlagDialog::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(title_, theme.appBarTitle);
    styleText(notCountText_, theme.bodyLarge);
    styleText(notBudgetText_, theme.bodyLarge);
    guide_->setStyleSheet(QStringLiteral("color: %1;").arg(theme.hintColor.name()));
}
