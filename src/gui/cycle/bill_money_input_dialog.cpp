/*
 * Builds the amount, coupon and fee fields that the bill type allows and leaves the rules on their
 * values to a BillMoneyInputState. That state turns the incoming pair into field texts, decides
 * when typing in one field empties the other, and checks the texts on Confirm. onConfirm() either
 * keeps the dialog open with an error or closes it and then calls the callback. Rows the type
 * doesn't have stay null, so code that uses `coupon_` or `fee_` has to test them first.
 */
#include "gui/cycle/bill_money_input_dialog.h"

#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/utils/toast.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/themed_label.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

BillMoneyInputDialog::BillMoneyInputDialog(
    int billType, QPair<double, double> values, OnResult onResult, QWidget *parent)
    : QWidget(parent)
    , state_(billType)
    , onResult_(std::move(onResult))
{
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new ThemedLabel(s.money_input_dialog_title(), [] {
        TextStyle style = AppTheme::current().titleLarge;
        style.weight = QFont::Bold;
        return style;
    }));
    if (state_.showsSubtitle()) {
        auto *subtitle = new ThemedLabel(
            s.money_input_dialog_sub_title(), [] { return AppTheme::current().bodySmall; });
        subtitle->setWordWrap(true);
        titles->addWidget(subtitle);
    }
    titleRow->addLayout(titles, 1);
    auto *help = new IconButton(Icons::kHelp);
    help->setIconColor(theme.hintColor);
    // The icon colour is a fixed value, so it has to be set again on a theme change, unlike the
    // labels, which are given style functions. Passing `help` as the context ends the connection
    // with the button.
    connect(&AppTheme::instance(), &AppTheme::changed, help,
        [help] { help->setIconColor(AppTheme::current().hintColor); });
    connect(help, &QAbstractButton::clicked, this, &BillMoneyInputDialog::showTipsSheet);
    titleRow->addWidget(help, 0, Qt::AlignTop);
    layout->addLayout(titleRow);
    layout->addSpacing(12);
    layout->addWidget(new DividerLine);

    amount_ = buildInputWidget(s.total_amount(), Row::Amount);
    layout->addWidget(amount_);
    if (state_.showsCoupon()) {
        layout->addWidget(new DividerLine);
        coupon_ = buildInputWidget(s.coupon(), Row::Coupon);
        layout->addWidget(coupon_);
    }
    if (state_.showsFee()) {
        layout->addWidget(new DividerLine);
        fee_ = buildInputWidget(s.fee(), Row::Fee);
        layout->addWidget(fee_);
    }
    layout->addWidget(new DividerLine);
    layout->addSpacing(24);

    // The pair's second value is the signed fee, so this one number has to be split into separate
    // texts for the fee and coupon rows.
    const BillMoneyInputState::Texts texts = state_.initialTexts(values.first, values.second);
    amount_->setText(texts.amount);
    if (fee_) {
        fee_->setText(texts.fee);
        // Each field is filled before its own handler is connected, so setting the initial texts
        // can't make one field empty the other.
        connect(fee_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
            // Emptying the coupon fires its own textChanged with an empty text, which asks
            // couponClearsFee() in turn. That must be false for an empty text, or the fee just
            // typed would be wiped; the same holds the other way round.
            if (coupon_ && state_.feeClearsCoupon(text))
                coupon_->setText(QString());
        });
    }
    if (coupon_) {
        coupon_->setText(texts.coupon);
        connect(coupon_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
            if (fee_ && state_.couponClearsFee(text))
                fee_->setText(QString());
        });
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(NXDialogReact::buildCancelButton(), 1);
    const QColor accent = theme.colorScheme.secondary;
    confirm_ = new DialogButton(
        s.common_confirm(), withOpacity(accent, 0.2), accent, [this] { onConfirm(); });
    buttons->addWidget(confirm_, 1);
    layout->addLayout(buttons);
}

OptionEditItem *BillMoneyInputDialog::buildInputWidget(const QString &title, Row row)
{
    OptionEditArgs args;
    args.decoration = CardBackground { .fill = QBrush(Qt::transparent) };
    args.hint = BillMoneyInputState::hint();
    args.isMoney = true;
    args.maxLength = BillMoneyInputState::kMaxLength;
    // The keyboard's action moves on to the next field (none after the last); it never
    // confirms the dialog.
    args.onSubmitted = [this, row](const QString &) {
        // With all three rows the order is amount, coupon, fee; without a coupon row the amount
        // leads straight to the fee. The members are read when the key is pressed, so it doesn't
        // matter that the later rows don't exist yet when the amount row is built.
        OptionEditItem *next = row == Row::Amount ? (coupon_ ? coupon_ : fee_)
            : row == Row::Coupon                  ? fee_
                                                  : nullptr;
        if (next)
            next->lineEdit()->setFocus(Qt::TabFocusReason);
    };
    return new OptionEditItem(title, args);
}

void BillMoneyInputDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is requested on the next turn of the event loop, once the show event has been handled.
    // The guarded pointer covers a field deleted in between.
    QPointer<QLineEdit> field(amount_->lineEdit());
    QTimer::singleShot(0, this, [field] {
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
}

void BillMoneyInputDialog::onConfirm()
{
    // A row that doesn't exist is passed as an empty text, the same as a field left blank.
    const BillMoneyInputState::Outcome outcome = state_.confirm(
        amount_->text(), fee_ ? fee_->text() : QString(), coupon_ ? coupon_->text() : QString());
    // A refusal keeps the dialog and the typed texts. When the outcome names neither fee nor
    // coupon, or the named row is absent, the focus stays where it is.
    if (!outcome.value) {
        toast(outcome.error);
        OptionEditItem *focus = outcome.focus == BillMoneyInputState::Focus::Fee ? fee_
            : outcome.focus == BillMoneyInputState::Focus::Coupon                ? coupon_
                                                                                 : nullptr;
        if (focus)
            focus->lineEdit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The callback is copied to a local because closing may destroy this dialog and its members
    // with it; `outcome` is a local too, so both can still be used after the close.
    const OnResult onResult = onResult_;
    closeRoute(this, true);
    if (onResult)
        onResult(*outcome.value);
}

void BillMoneyInputDialog::showTipsSheet()
{
    const S &s = S::current();
    // Having a fee row is what marks a transfer-like type here, and it selects only the coupon's
    // wording. Both tiles are listed in either case, so a type without a fee row still gets the
    // fee explanation, together with the spending version of the coupon hint.
    const bool transferLike = state_.showsFee();
    const QList<TileItem> tiles {
        { s.fee(), s.fee_for_transfer_hint() + u'\n' + s.fee_for_transfer_eg(),
            ServerHostConfig::getResUrl(QStringLiteral("ic_fee.svg")) },
        { s.coupon(),
            transferLike ? s.coupon_hint_transfer() + u'\n' + s.coupon_eg_2()
                         : s.coupon_hint_spend() + u'\n' + s.coupon_eg_1(),
            ServerHostConfig::getResUrl(QStringLiteral("ic_coupon.svg")) },
    };
    TipsSheetArgs args;
    args.confirmText = s.common_i_see();
    // Closes the tips sheet it is given, not the money dialog, so the typed values remain.
    args.onConfirm = [](QWidget *sheet) { closeRoute(sheet); };
    showSheet(this, new TileTipsListSheet(s.common_tips(), tiles, args));
}

void BillMoneyInputDialog::show(
    QWidget *context, int billType, QPair<double, double> values, OnResult onResult)
{
    DialogReactOptions options;
    options.child = new BillMoneyInputDialog(billType, values, std::move(onResult));
    showSheet(context, new NXDialogReact(options), { .showAsDialog = true });
}
