/*
 * Shows the bills of a pre-payment read-only and sends the prepared request when Save is pressed.
 * The bills serve only the display; what is sent is request_, kept unchanged from construction.
 * Pressing Save first checks the signed-in user, then starts the save, and its outcome either
 * closes the page or makes the button usable again. The button's loading state doubles as the mark
 * that a save is under way.
 */
#include "gui/cycle/installment_prepay_preview_page.h"

#include "base/book/user_session.h"
#include "base/cycle/installment_prepay_presenter.h"
#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/process_button.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

#include <QDebug>
#include <QScrollArea>
#include <QVBoxLayout>

InstallmentPrePayPreviewPage::InstallmentPrePayPreviewPage(QList<Bill> bills, Json request,
    QString userId, UserSession &session, std::function<void(bool)> onSaved, Database *db,
    QWidget *parent)
    : BasePage(parent)
    , request_(std::move(request))
    , userId_(std::move(userId))
    , session_(session)
    , onSaved_(std::move(onSaved))
    , db_(db)
{
    setObjectName(QStringLiteral("InstallmentPrePayPreviewPage"));
    const S &s = S::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(NXAppBar::build(s.installment_pre_pay_preview(), { .scrollTarget = scroll }));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    auto *hint = new ThemedLabel(
        s.installment_pre_pay_preview_hint(), [] { return AppTheme::current().bodyMedium; });
    hint->setWordWrap(true);
    column->addWidget(hint);
    BillListViewOptions options;
    options.row.showDate = true;
    options.editable = false;
    options.canClick = false; // a preview: nothing to open
    auto *list = new BillListView(session, options, nullptr);
    list->setShrinkWrap(true);
    list->billModel()->setBills(bills);
    column->addWidget(list);
    save_ = new ProcessButton(s.installment_pre_pay_confirm(), [this] { startSave(); });
    column->addWidget(save_);
    column->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

bool InstallmentPrePayPreviewPage::openerSignedIn() const
{
    // Compares the live session with the id stored at construction, so the answer can change while
    // a save is running; it is asked both before sending and after a refusal.
    return session_.userId() == userId_;
}

void InstallmentPrePayPreviewPage::startSave()
{
    // Without this a second call during a save would send the pre-payment twice.
    if (save_->isLoading())
        return;
    // Another user's pre-payment is neither sent nor kept open for him.
    if (!openerSignedIn()) {
        closePage();
        return;
    }
    // Set before the save starts, so the guard above already holds. A refusal and a failure clear
    // it again through `idle`; the paths that close the page leave it set.
    save_->setLoading(true);
    const auto idle = [this] { save_->setLoading(false); };
    whenDone(
        InstallmentPrePayPresenter::save(session_, db_, userId_, request_), this,
        [this, idle](bool saved) {
            if (!saved && !openerSignedIn()) {
                closePage(); // dropped: its user left while it was on its way
                return;
            }
            if (!saved)
                return idle();
            // The opener is told before this page closes; an empty onSaved_ is allowed.
            if (onSaved_)
                onSaved_(true);
            closePage(true);
        },
        [idle](const TaskFailure &failure) {
            qDebug() << "installment prepayment:" << failure.message;
            idle();
        });
}
