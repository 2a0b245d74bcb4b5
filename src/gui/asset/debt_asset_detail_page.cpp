/*
 * Shows one debt or loan and drives its repayment, further borrowing and finishing. The account
 * and its bills come from the presenter of the base page, while a second presenter, `finish_`,
 * sends the finish request and reports whether it is running. Finishing passes through a
 * confirmation and a date picker to `doFinish`; taking the finish back skips the picker and passes
 * a null day. When the request ends, a returned account goes to the page's presenter and the page
 * is rebuilt, which gives the buttons and header their new state.
 */
#include "gui/asset/debt_asset_detail_page.h"

#include "base/asset/asset_detail_presenter.h"
#include "base/asset/asset_page_args.h"
#include "base/asset/debt_detail_presenter.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/utils/clock.h"
#include "base/utils/responsive.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/asset/asset_delete_flow.h"
#include "gui/asset/asset_labels.h"
#include "gui/asset/asset_navigation.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/process_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/theme/app_theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// One item of the header grid: the title over the value; a tap runs `onTap` when given.
class DebtHeaderItem : public QWidget
{
public:
    DebtHeaderItem(const DebtDetailItem &item, std::function<void()> onTap)
        : onTap_(std::move(onTap))
    {
        guardOwnDoubleClicks(this);
        const ThemeData &theme = AppTheme::current();
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(4);
        auto *title = new QLabel(item.title);
        styleText(title, theme.bodySmall);
        auto *value = new QLabel(item.value);
        value->setObjectName(QStringLiteral("debtHeaderValue"));
        TextStyle style = theme.bodyMedium;
        if (item.bold) {
            style.pixelSize = 22;
            style.weight = QFont::Bold;
        }
        styleText(value, style);
        column->addWidget(title);
        column->addWidget(value);
        if (onTap_)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    // The tap counts only when the release is still inside the item, so dragging off it cancels.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onTap_ && rect().contains(event->position().toPoint()))
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

} // namespace

DebtAssetDetailPage::DebtAssetDetailPage(
    Asset asset, UserSession &session, Database *db, QWidget *parent)
    : AssetDetailPage(std::move(asset), session, db, parent)
    , finish_(new DebtFinishPresenter(session.userId(), session, db, this))
{
    const S &s = S::current();
    edit_ = NXAppBar::buildSimpleBarAction(
        [this] { asset_navigation::gotoEdit(presenter()->asset()); }, { .title = s.common_edit() });
    delete_ = NXAppBar::buildSimpleBarAction(
        [this] {
            // `this->session()` is spelled out because the constructor's parameter `session` hides
            // the accessor of the same name. The completion callback holds a guarded pointer: if
            // the page has been destroyed before the deletion ends, there is nothing left to
            // close.
            AssetDeleteFlow::start(
                this, presenter()->asset(), this->session(),
                [self = QPointer<DebtAssetDetailPage>(this)] {
                    if (self)
                        self->closePage();
                },
                database(), QString());
        },
        { .title = s.common_delete() });
    settingsAction()->hide(); // Edit and Delete take the place of the information sheet
    appBar()->setActions({ edit_, delete_ });
    // The finish button does not exist until `buildBottomActions` has run, hence the null test.
    // The watch looks up the member each time, so it reaches the button built last.
    finish_->busy.watch(this, [this](bool busy) {
        if (finishButton_)
            finishButton_->setLoading(busy);
    });
}

DebtAssetDetailPage::~DebtAssetDetailPage() = default;

bool DebtAssetDetailPage::isDebt() const
{
    return presenter()->asset().stype == Asset::kSubTypeDebt;
}

int DebtAssetDetailPage::headerColumns(QSizeF window, qsizetype itemCount)
{
    if (Responsive::isTablet(window))
        return itemCount < 5 ? 2 : 4;
    if (Responsive::isDesktop(window))
        return 4;
    return 2;
}

// `headerColumns_` is 0 until a header has been built, so earlier resizes change nothing here. The
// comparison uses the stored item count, since on a tablet the columns depend on it as well as on
// the window.
void DebtAssetDetailPage::resizeEvent(QResizeEvent *event)
{
    AssetDetailPage::resizeEvent(event);
    // The header's columns follow the window's layout: a page opened wide and then narrowed (or
    // the other way) lays its figures out again.
    if (isStarted() && headerColumns_ > 0
        && headerColumns(windowSizeOf(this), headerItemCount_) != headerColumns_)
        rebuild();
}

QWidget *DebtAssetDetailPage::buildHeader()
{
    const QList<DebtDetailItem> items
        = debtDetailItems(presenter()->asset(), presenter()->billList().bills());
    const int columns = headerColumns(windowSizeOf(this), items.size());
    // Remembered for `resizeEvent`, which rebuilds only when the window calls for a different
    // number of columns than this header has.
    headerColumns_ = columns;
    headerItemCount_ = items.size();

    auto *outer = new QWidget;
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(16, 12, 16, 4);
    auto *card = new CardFrame;
    card->setObjectName(QStringLiteral("debtDetailHeader"));
    outerLayout->addWidget(card);
    auto *grid = new QGridLayout(card);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    // A finished account says so above its figures.
    int firstRow = 0;
    if (presenter()->asset().isFinished()) {
        auto *finished = new AssetFinishedLabel;
        finished->setObjectName(QStringLiteral("debtDetailFinishedLabel"));
        grid->addWidget(finished, 0, 0, 1, columns, Qt::AlignLeft);
        // The label takes the whole of row 0, so the figures move down by one row. With 4 columns,
        // the fifth figure (index 4) then lands in row 2, column 0, instead of row 1.
        firstRow = 1;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        std::function<void()> onTap;
        // Only the finish date has an explanation to open; the other items get an empty function
        // and so neither react to a tap nor show the hand cursor.
        if (items[i].key == DebtDetailItem::Key::FinishDate)
            onTap = [this] { showFinishDateHint(); };
        grid->addWidget(new DebtHeaderItem(items[i], std::move(onTap)), firstRow + int(i / columns),
            int(i % columns));
    }
    // Equal stretch shares the spare width evenly among the columns, also when the last row is not
    // full.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    return outer;
}

// A finished account gets only the finish button, which then offers the way back; repayment and
// appending need an open one.
void DebtAssetDetailPage::buildBottomActions(QHBoxLayout *row)
{
    const S &s = S::current();
    const Asset &asset = presenter()->asset();
    if (!asset.isFinished()) {
        auto *pay = new NXButtonCommon(
            isDebt() ? s.tranfser_credit_simple() : s.title_pay_loan(), [this] { onPay(); });
        pay->setObjectName(QStringLiteral("debtDetailPay"));
        row->addWidget(pay, 1);
        auto *append = new NXButtonCommon(s.title_debtloan_append(),
            [this] { openPage(AppendDebtArgs { .id = presenter()->getAssetId() }); });
        append->setObjectName(QStringLiteral("debtDetailAppend"));
        row->addWidget(append, 1);
    }
    finishButton_ = new ProcessButton(
        asset.isFinished() ? s.title_debtloan_finish_status() : s.title_debtloan_finish(),
        [this] { beforeFinish(); });
    finishButton_->setObjectName(QStringLiteral("debtDetailFinish"));
    // A rebuild can happen while a request is running. The new button therefore takes over the
    // current busy state, as the watch reports only to the button that exists at that moment.
    finishButton_->setLoading(finish_->busy.get());
    row->addWidget(finishButton_, 1);
}

// The account is checked at the time of the tap, so a debt with nothing left to pay ends in the
// toast and the payment page is not opened.
void DebtAssetDetailPage::onPay()
{
    if (!DebtFinishPresenter::canPay(presenter()->asset())) {
        toast(S::current().debgloan_has_cleared());
        return;
    }
    openPage(PayDebtPageArgs { .id = presenter()->getAssetId() });
}

// A tap while a request is running is dropped. The account's state at the tap then chooses the
// path: a finished account needs one confirmation, an open one a confirmation and a day.
void DebtAssetDetailPage::beforeFinish()
{
    if (finish_->busy.get())
        return;
    const S &s = S::current();
    if (presenter()->asset().isFinished()) {
        whenDone(showDialogReact(this, s.common_tips(), s.debtloan_cancel_finish_msg()), this,
            [this](bool ok) {
                // The null day is what tells `doFinish` to take the finish back.
                if (ok)
                    doFinish(QDate());
            });
        return;
    }
    whenDone(showDialogReact(this, s.common_tips(), s.debtloan_finish_msg(),
                 { .themeColor = AppTheme::current().colorScheme.error }),
        this, [this](bool ok) {
            if (ok)
                showFinishDatePicker();
        });
}

void DebtAssetDetailPage::showFinishDatePicker()
{
    DatePickerWidget::Options options;
    options.initial = Clock::now();
    options.quickRow = false;
    options.title = S::current().select_debtloan_finish_date();
    // The callbacks need the picker, but they are handed to its constructor before it exists. Both
    // share this holder, which is filled once the picker has been made; the QPointer inside turns
    // null if the picker is destroyed first, and closing is then skipped.
    auto picker = std::make_shared<QPointer<QWidget>>();
    *picker = new DatePickerWidget(
        options,
        [this, picker](const QDateTime &date) {
            if (*picker)
                closeRoute(*picker);
            // The picker delivers a date with a time; only the day goes into the request.
            doFinish(date.date());
        },
        [picker] {
            if (*picker)
                closeRoute(*picker);
        });
    showSheet(this, *picker, { .enableDrag = false });
}

// The answer may arrive after the page has gone, hence the guarded pointer. An empty `stored`
// leaves the presenter's account as it was, yet the page is rebuilt in either case, so the view
// matches the account it holds.
void DebtAssetDetailPage::doFinish(const QDate &day)
{
    finish_->toggle(presenter()->asset(), day,
        [self = QPointer<DebtAssetDetailPage>(this)](const std::optional<Asset> &stored) {
            if (!self)
                return;
            if (stored)
                self->presenter()->onChangeAsset(stored);
            self->rebuild();
        });
}

void DebtAssetDetailPage::showFinishDateHint()
{
    const S &s = S::current();
    // The dialog has a single button, so its result carries no choice and is ignored.
    whenDone(showDialogReact(this, s.debtloan_finish_date(), s.debtloan_finish_date_hint(),
                 { .confirmText = s.common_close(), .withCancel = false }),
        this, [](bool) {});
}
