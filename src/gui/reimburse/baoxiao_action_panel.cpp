/*
 * Keeps the panel's content in step with the bill selection it observes. Each selection change
 * runs rebuild(), which settles on one of three states: empty, the inline form, or the pair of
 * options. The options lead either to a sheet holding the same kind of form over the same
 * selection, or through a confirmation to the caller's callback.
 */
#include "gui/reimburse/baoxiao_action_panel.h"

#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/reimburse/select_bill_notifier.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/when_done.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/sheet_option_colored_item_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/reimburse/baoxiao_finish_sheet.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

BaoxiaoActionPanel::BaoxiaoActionPanel(SelectBillNotifier &selection,
    std::function<void()> onCancel, QString userId, UserSession &session, Database *db,
    QWidget *parent)
    : QWidget(parent)
    , selection_(selection)
    , onCancel_(std::move(onCancel))
    , userId_(std::move(userId))
    , session_(session)
    , db_(db)
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 8, 0, 0);
    layout_->setSpacing(0);
    connect(&selection_, &StateHolderBase::changed, this, [this] { rebuild(); });
    rebuild();
}

// Empties the panel whatever it showed; deleting a child widget also takes it out of layout_. The
// pointers go back to null because rebuild() reads them to learn what is on show.
void BaoxiaoActionPanel::clear()
{
    if (form_) {
        form_->dispose();
        delete form_;
        form_ = nullptr;
    }
    delete again_;
    again_ = nullptr;
    delete cancel_;
    cancel_ = nullptr;
}

void BaoxiaoActionPanel::rebuild()
{
    // An open sheet counts like an empty selection, so a selection change meanwhile cannot bring
    // the options back.
    if (selection_.isEmpty() || sheetOpen_) {
        clear();
        return;
    }
    if (!selection_.hasReimbursed()) {
        // The inline form keeps its account and time for as long as it stays.
        if (form_)
            return;
        clear();
        form_ = new BoxiaoFinishSheet(false, selection_, userId_, session_, db_, this);
        layout_->addWidget(form_);
        form_->start();
        return;
    }
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    const QString cancelTitle = withParentheses(
        s.baoxiao_cancel(), NXMoneyFormatter::format(selection_.totalEDMoney(), false, false));
    // again_ and cancel_ are made and deleted together, so one test covers both. Only the total
    // depends on the selection, so just the cancel title is rewritten.
    if (again_) {
        cancel_->titleLabel()->setText(cancelTitle);
        return;
    }
    clear();
    again_ = new SheetOptionColoredItemWidget({ .color = theme.colorScheme.secondary,
        .hint = s.baoxiao_again_hint(),
        .icon = QStringLiteral("done_all"),
        .onTap = [this] { reimburseAgain(); },
        .title = s.baoxiao_again() });
    cancel_ = new SheetOptionColoredItemWidget({ .color = theme.colorScheme.error,
        .hint = s.baoxiao_cancel_hint(),
        .icon = QStringLiteral("highlight_off"),
        .isLast = true,
        .onTap = [this] { confirmCancel(); },
        .title = cancelTitle });
    layout_->addWidget(again_);
    layout_->addWidget(cancel_);
}

void BaoxiaoActionPanel::reimburseAgain()
{
    // Set before rebuild(), or the options would stay on show. Once the sheet is done, rebuild()
    // chooses from the selection as it then is.
    sheetOpen_ = true;
    rebuild();
    QPointer<BaoxiaoActionPanel> self(this);
    whenDone(showSheet(this, new BoxiaoFinishSheet(true, selection_, userId_, session_, db_)), this,
        [self](const QVariant &) {
            if (!self)
                return;
            self->sheetOpen_ = false;
            self->rebuild();
        });
}

void BaoxiaoActionPanel::confirmCancel()
{
    const S &s = S::current();
    QPointer<BaoxiaoActionPanel> self(this);
    whenDone(showDialogReact(this, s.common_cancel(), s.baoxiao_undo_confirm_msg(),
                 { .themeColor = AppTheme::current().colorScheme.error }),
        this, [self](bool confirmed) {
            // The panel may be gone when the dialog is answered, and calling an empty
            // std::function would throw.
            if (confirmed && self && self->onCancel_)
                self->onCancel_();
        });
}

void BaoxiaoActionPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // With again_ in place rebuild() would refresh only the cancel title, so both options are
    // dropped first and made anew.
    if (event->type() == QEvent::LanguageChange && again_) {
        delete again_;
        again_ = nullptr;
        delete cancel_;
        cancel_ = nullptr;
        rebuild();
    }
}
