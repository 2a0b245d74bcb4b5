/*
 * Shows one installment plan with its figures, status and bills, and offers its settings,
 * pre-payment and deletion. The presenter holds the plan and loads the bills; the page watches
 * both and draws the plan through `showPlan`, which runs again on a change of plan, language or
 * theme. Events from the bus lead back to the presenter, which reloads the bills or takes a newer
 * plan. The options dialog leads to the three actions, and a deletion passes two confirmations
 * before `confirmDelete` runs it and closes the page.
 */
#include "gui/cycle/installment_detail_page.h"

#include "base/book/user_session.h"
#include "base/cycle/installment_card.h"
#include "base/cycle/installment_detail_presenter.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/utils/responsive.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/cycle/cycle_bills_view.h"
#include "gui/cycle/installment_plan_bills_sheet.h"
#include "gui/cycle/installment_prepay_submit_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/header_item_widget.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/tappable.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// The plan row: the card colour with rounded option corners.
class DetailPlanRow : public Tappable<QWidget>
{
public:
    using Tappable<QWidget>::Tappable;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        CardBackground bg { AppTheme::current().cardColor, buildOptionBg() };
        bg.paint(&p, rect());
    }
};

QColor statusToneColor(InstallmentStatusLine::Tone tone)
{
    // There is no default case: `Normal` leaves the switch and shares the main text colour after
    // it, as would a value outside the enum.
    switch (tone) {
    case InstallmentStatusLine::Tone::Hint:
        return AppTheme::current().hintColor;
    case InstallmentStatusLine::Tone::Error:
        return AppTheme::current().colorScheme.error;
    case InstallmentStatusLine::Tone::Normal:
        break;
    }
    return AppTheme::current().textMain;
}

// A row of the settings dialog: its text and a switch.
QWidget *settingsSwitchRow(const QString &text, bool value, std::function<void(bool)> onChanged)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    auto *label = new ThemedLabel(text, [] { return AppTheme::current().bodyMedium; });
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    layout->addWidget(new NXSwitchWidget(value, std::move(onChanged)));
    return row;
}

} // namespace

// Builds the widgets once and leaves them without plan data: the figures, status and counter are
// filled by `showPlan`, and the bill list is connected to the presenter in `onStart`.
InstallmentDetailPage::InstallmentDetailPage(
    const Installment &plan, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , db_(db)
    , presenter_(new InstallmentDetailPresenter(
          plan, [&session] { return session.userId(); }, session, db, this))
{
    setObjectName(QStringLiteral("InstallmentDetailPage"));
    const S &s = S::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Made before the app bar, which takes it as its scroll target, though it is laid out under
    // the bar.
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    options_ = NXAppBar::buildSimpleBarAction(
        [this] { openOptions(); }, { .icon = Icons::kSettings, .tooltips = s.common_setting() });
    bar_ = NXAppBar::build(s.installment_detail_title(),
        { .actions = { options_ }, .scrollTarget = scroll_, .tapScrollToTop = true });
    layout->addWidget(bar_);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    header_ = new CardFrame;
    grid_ = new QGridLayout(header_);
    grid_->setContentsMargins(4, 8, 4, 8);
    grid_->setSpacing(0);
    column->addWidget(header_);

    planRow_ = new DetailPlanRow([this] { openPlanSheet(); });
    planRow_->setObjectName(QStringLiteral("installmentPlanRow"));
    planRow_->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(planRow_);
    row->setContentsMargins(16, 14, 8, 14);
    row->setSpacing(8);
    status_ = new QLabel;
    status_->setWordWrap(true);
    row->addWidget(status_, 1);
    counter_ = new QLabel;
    row->addWidget(counter_);
    arrow_ = new IconButton(Icons::kChevronRight);
    arrow_->setIconSize(20);
    arrow_->setButtonSize(20);
    // The arrow is a button by type but only a glyph here: clicks on it fall through to the row,
    // which opens the billing plan.
    arrow_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow_);
    column->addWidget(planRow_);

    BillListViewOptions listOptions;
    listOptions.row.showDate = true;
    listOptions.row.fullDate = true;
    bills_ = new BillListView(session, listOptions, nullptr);
    bills_->setShrinkWrap(true);
    column->addWidget(bills_);
    // Takes up the spare height, so that a short page keeps its parts together at the top.
    column->addStretch(1);
    scroll_->setWidget(content);
    layout->addWidget(scroll_, 1);
}

BaseState::EventMap InstallmentDetailPage::initEventBus()
{
    const auto reload = [this] { presenter_->loadBills(); };
    // One handler serves all four bill events and does not look at which bill changed, so a bill
    // that has nothing to do with this plan causes a reload too.
    return { BillEvents::onEdited(reload), BillEvents::onDeleted(reload),
        BillEvents::onAdded(reload), BillEvents::onSyncSucceeded(reload),
        InstallmentEvents::onDetailsRefreshed([this](const std::optional<Installment> &newer) {
            // Without a plan in the event the shown one stays, and only the bills are loaded
            // again.
            if (newer)
                presenter_->takePlan(*newer);
            else
                presenter_->loadBills();
        }) };
}

void InstallmentDetailPage::onStart()
{
    // Both watchers are set up before the first load starts, so that no state of that load is
    // missed.
    presenter_->plan.watch(this, [this](const Installment &plan) { showPlan(plan); });
    watchCycleBills(*presenter_, bills_, this);
    presenter_->loadBills();
}

void InstallmentDetailPage::retranslate()
{
    // The figures' labels and the status text are finished strings in the earlier language, so
    // showing the plan again is what replaces them.
    bar_->setTitle(S::current().installment_detail_title());
    showPlan(presenter_->plan.get());
    presenter_->loadBills();
}

// `showPlan` sets the status colours as fixed values, which is why a new theme needs it run again.
// `std::exchange` gives back the old flag: the first call only sets it, and from the second on the
// plan is redrawn.
void InstallmentDetailPage::applyTheme()
{
    // The first call comes at the start, right after `retranslate` showed the plan.
    if (std::exchange(themed_, true))
        showPlan(presenter_->plan.get());
}

void InstallmentDetailPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    placeFigures();
}

void InstallmentDetailPage::showPlan(const Installment &plan)
{
    const S &s = S::current();
    // The figures are made anew rather than updated. A deleted widget leaves its layout by itself,
    // so the grid needs no clearing.
    qDeleteAll(figures_);
    figures_.clear();
    // Three totals, then the same three for what remains; each third figure is the sum of the two
    // before it. Money of 1200 with a fee of 60 gives 1260 to pay.
    const std::pair<double, QString> figures[] = {
        { plan.totalMoney, s.installment_total_money() },
        { plan.totalFee, s.installment_total_fee() },
        { plan.totalFee + plan.totalMoney, s.installment_total_pay() },
        { plan.money, s.installment_left_money() },
        { plan.fee, s.installment_left_fee() },
        { plan.fee + plan.money, s.installment_left_pay() },
    };
    for (const auto &[money, label] : figures)
        figures_ << new HeaderMoneyItemWidget(money, label);
    // 0 matches neither 3 nor 6, so `placeFigures` cannot return early. Without this reset the new
    // figures would not reach the grid, which also gives them their parent.
    columns_ = 0;
    placeFigures();

    const InstallmentStatusLine line = InstallmentStatusLine::of(plan);
    const QColor color = statusToneColor(line.tone);
    TextStyle style = AppTheme::current().bodyMedium;
    style.weight = QFont::Bold;
    style.color = color;
    status_->setText(line.text);
    styleText(status_, style);
    counter_->setVisible(line.showsCounter);
    // A missing count reads as 0, so a plan with neither number gives "0/0". The text is set even
    // while the counter is hidden.
    counter_->setText(QString::number(plan.count.value_or(0)) + u'/'
        + QString::number(plan.totalCount.value_or(0)));
    styleText(counter_, style);
    arrow_->setIconColor(color);
}

void InstallmentDetailPage::placeFigures()
{
    // The width class comes from the whole window, not from the page. Resizes that keep the class
    // end at the check below, so the grid is laid out again only when the number of columns
    // changes.
    const int columns = Responsive::isDesktop(window()->size()) ? 6 : 3;
    if (columns == columns_)
        return;
    columns_ = columns;
    // Fills row by row: figure 4 goes to row 1, column 1 with three columns, and to row 0, column
    // 4 with six. Adding a widget the grid already holds moves it.
    for (int i = 0; i < figures_.size(); ++i)
        grid_->addWidget(figures_[i], i / columns, i % columns);
    // Runs over all six columns even when three are used: columns 3 to 5 must fall back to stretch
    // 0, or they would keep their share of the width after a change from six to three.
    for (int c = 0; c < 6; ++c)
        grid_->setColumnStretch(c, c < columns ? 1 : 0);
}

void InstallmentDetailPage::openPlanSheet()
{
    InstallmentPlanBillsSheet::show(this, presenter_->plan.get(), db_);
}

QWidget *InstallmentDetailPage::openOptions()
{
    const S &s = S::current();
    auto *dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("installmentOptions"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NXSimpleDialogTitle(s.common_option()));
    // Each choice closes the dialog first, then acts.
    const std::pair<QString, std::function<void()>> choices[] = {
        { s.common_setting(), [this] { openSettings(); } },
        { s.installment_pre_pay(), [this] { openPrePay(); } },
        { s.common_delete(), [this] { startDelete(); } },
    };
    for (const auto &[text, act] : choices) {
        // `act` is captured by copy, because the array of choices ends with this method, before an
        // option can be tapped.
        layout->addWidget(new NXSimpleDialogOption(text, [dialog, act] {
            closeRoute(dialog);
            act();
        }));
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(this, dialog, { .barrierDismissible = true, .showAsDialog = true });
    return dialog;
}

QWidget *InstallmentDetailPage::openSettings()
{
    const S &s = S::current();
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The second row shows only while the first switch is on; the switches change the working
    // values at once, a cancel keeps them as last switched.
    QWidget *feeRow = settingsSwitchRow(s.installment_fee_in_count(), presenter_->interestInDebt,
        [this](bool on) { presenter_->interestInDebt = on; });
    // The fee row is made first because the switch above it shows and hides it. That switch holds
    // it weakly, so its callback does nothing to a row that is gone. Hiding the row leaves
    // `interestInDebt` as it was.
    QPointer<QWidget> fee(feeRow);
    column->addWidget(
        settingsSwitchRow(s.installment_incount(), presenter_->inDebt, [this, fee](bool on) {
            presenter_->inDebt = on;
            if (fee)
                fee->setVisible(on);
        }));
    column->addWidget(feeRow);
    // Set only after the row is in the column and so has a parent: showing a widget without one
    // would open it as a window of its own.
    feeRow->setVisible(presenter_->inDebt);
    auto *dialog = new NXDialogReact({ .messageWidget = rows,
        .onConfirm = [this] { saveSettings(); },
        .title = s.common_setting(),
        .withCancel = true,
        .withConfirm = true });
    dialog->setObjectName(QStringLiteral("installmentSettings"));
    showSheet(this, dialog, { .barrierDismissible = true, .showAsDialog = true });
    return dialog;
}

void InstallmentDetailPage::saveSettings()
{
    whenDone(presenter_->saveSettings(), this, [](bool) {});
}

void InstallmentDetailPage::openPrePay()
{
    const S &s = S::current();
    const Installment &plan = presenter_->plan.get();
    // Only an open gate leads to the pre-payment page. A finished plan and one that is not running
    // each get their own toast, and the page stays as it is.
    switch (InstallmentDetailPresenter::prePayGate(plan)) {
    case InstallmentDetailPresenter::PrePayGate::Open:
        gotoPage(this, new InstallmentPrePaySubmitPage(plan, session_, db_));
        return;
    case InstallmentDetailPresenter::PrePayGate::Finished:
        toast(s.installment_pre_pay_status_finished());
        return;
    case InstallmentDetailPresenter::PrePayGate::NotRunning:
        toast(s.installment_pre_pay_status_other());
        return;
    }
}

void InstallmentDetailPage::startDelete()
{
    const S &s = S::current();
    // Two steps guard the deletion: a confirmed dialog only opens the code dialog, and that one's
    // callback starts the deletion. Declining the first ends it with nothing changed.
    whenDone(showDialogReact(this, s.common_delete(), s.installment_delete_message(),
                 { .themeColor = AppTheme::current().colorScheme.error }),
        this, [this](bool confirmed) {
            if (confirmed)
                showConfirmCodeDialog(this, [this] { confirmDelete(); });
        });
}

void InstallmentDetailPage::confirmDelete()
{
    // Shared, because the success and the failure callback both need the handle and just one of
    // them will close the dialog.
    auto loading = std::make_shared<LoadingDialogHandle>(showLoadingDialog(this, {}, false));
    whenDone(
        InstallmentDetailPresenter::deletePlan(
            session_, db_, presenter_->openedBy(), presenter_->plan.get()),
        this,
        [this, loading](bool deleted) {
            // The loading dialog is closed whatever the result and before the page under it. When
            // nothing was deleted, the page stays open.
            loading->close();
            if (deleted)
                closePage();
        },
        [loading](const TaskFailure &) { loading->close(); });
}
