/*
 * Shows the base currency as a tappable row with a guide line below it, and carries out a change
 * of that currency. A tap leads from chooseBase() through the chooser sheet to switchBase(), which
 * asks for confirmation, and then to doChangeBaseCurrency(). The code label is written only by the
 * provider watch set up in the constructor, so nothing in that chain touches it.
 */
#include "gui/currency/base_currency_widget.h"

#include "base/book/user_session.h"
#include "base/config/base_currency_provider.h"
#include "base/currency/base_currency_setting.h"
#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/currency/choose_currency_list_sheet.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

BaseCurrencyWidget::BaseCurrencyWidget(bool inPage, UserSession &session,
    std::optional<CornerRadii> shape, QWidget *leadingIcon, Database *db, QWidget *parent)
    : QWidget(parent)
    , inPage_(inPage)
    , session_(session)
    , db_(db)
{
    // The style is passed as a function that reads the current theme when called, so no colour or
    // font is frozen at construction.
    title_ = new ThemedLabel(QString(), [inPage] {
        TextStyle style = AppTheme::current().bodyLarge;
        if (inPage)
            style.weight = QFont::Bold;
        return style;
    });
    code_ = new ThemedLabel(QString(), [] {
        TextStyle style = AppTheme::current().bodyLarge;
        style.weight = QFont::Bold;
        style.color = AppTheme::current().colorScheme.secondary;
        return style;
    });
    auto *trailing = new QWidget;
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(2);
    trailingRow->addWidget(code_);
    trailingRow->addWidget(
        new ArrowIndicatorRightWidget(20, AppTheme::current().colorScheme.secondary));

    // The leading icon is used only outside a page; with `inPage` set it is dropped and the title
    // is bold instead. Without a given shape the row takes the usual option background.
    row_ = new NXListTile({ .icon = inPage ? nullptr : leadingIcon,
        .onTap = [this] { chooseBase(); },
        .shape = shape.value_or(buildOptionBg()),
        .subTitle = S::current().currency_base_hint(),
        .titleWidget = title_,
        .trailing = trailing });

    guide_ = new ThemedLabel(QString(), [] {
        TextStyle style = AppTheme::current().bodySmall;
        style.color = AppTheme::current().colorScheme.secondary;
        return style;
    });
    guide_->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so its mouse events are caught in eventFilter().
    guide_->installEventFilter(this);
    // After the tap filter, so that it runs first: a double click begun elsewhere is no tap.
    guardOwnDoubleClicks(guide_);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(row_);
    auto *guideRow = new QHBoxLayout;
    guideRow->setContentsMargins(kListRowInset, 0, kListRowInset, 0);
    guideRow->addWidget(guide_);
    guideRow->addStretch(1);
    column->addLayout(guideRow);

    // The title and the guide were created empty and get their first texts here.
    retranslate();
    baseCurrencyProvider().watch(
        baseCurrencyUserKey(), this, [this](const QString &code) { code_->setText(code); });
}

void BaseCurrencyWidget::retranslate()
{
    title_->setText(S::current().currency_base());
    // The tile may have no subtitle label, so it is checked before use.
    if (row_->subTitleLabel())
        row_->subTitleLabel()->setText(S::current().currency_base_hint());
    guide_->setText(S::current().currency_base_guide());
}

void BaseCurrencyWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

bool BaseCurrencyWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A tap or a long press on the guide line opens the guide.
    if (watched == guide_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Only the release is looked at, so the length of the press makes no difference. Returning
        // true keeps the label from handling the event as well.
        showBaseCurrencyTips();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BaseCurrencyWidget::showBaseCurrencyTips()
{
    const S &s = S::current();
    // The sheet hands itself to onConfirm, so it can be closed without a pointer kept here.
    auto *sheet = new IndexTipsListSheet(s.currency_base(),
        { s.currency_base_guide_message1(), s.currency_base_guide_message2(),
            s.currency_base_guide_message3() },
        { .confirmText = s.common_i_see(), .onConfirm = [](QWidget *tips) { closeRoute(tips); } });
    whenDone(showSheet(this, sheet), this, [](const QVariant &) {});
}

void BaseCurrencyWidget::chooseBase()
{
    // The callback must close a sheet that does not exist yet when the callback is created, so it
    // shares a slot that is filled right after construction. The QPointer in it turns null if the
    // sheet is destroyed earlier.
    auto sheetRef = std::make_shared<QPointer<QWidget>>();
    QPointer<BaseCurrencyWidget> self(this);
    auto *sheet = new ChooseCurrencyListSheet(
        S::current().currency_base_choose(),
        [self, sheetRef](const Currency &currency) {
            // The chooser is closed before switchBase() runs, so the confirmation does not open on
            // top of it.
            if (*sheetRef)
                closeRoute(*sheetRef);
            if (self)
                self->switchBase(currency.symbol);
        },
        session_, db_);
    *sheetRef = sheet;
    whenDone(showSheet(this, sheet), this, [](const QVariant &) {});
}

void BaseCurrencyWidget::switchBase(const QString &code)
{
    // Picking a currency that is no change ends here, without a question.
    if (!BaseCurrencySetting::isChange(code))
        return;
    const S &s = S::current();
    // The code is copied into the continuation, because the reference passed in need not last
    // until the user answers. Anything but a confirmation leaves the currency as it is.
    whenDone(showDialogReact(this, s.common_tips(), s.currency_base_change_tips(),
                 { .confirmText = s.currency_base_change_confirm(),
                     .themeColor = AppTheme::current().colorScheme.error }),
        this, [this, code](bool confirmed) {
            if (confirmed)
                doChangeBaseCurrency(code);
        });
}

void BaseCurrencyWidget::doChangeBaseCurrency(const QString &code)
{
    // The handle is copied into both continuations, so the dialog closes whether the change
    // returns true, returns false or fails with an error.
    LoadingDialogHandle busy = showLoadingDialog(this);
    // The change applies whatever happens to this view; only the busy dialog, while it is still
    // open, is closed afterwards.
    whenDone(
        BaseCurrencySetting::changeBaseCurrency(session_, code), busy.dialog(),
        [busy](bool) mutable { busy.close(); },
        [busy](const TaskFailure &) mutable { busy.close(); });
}
