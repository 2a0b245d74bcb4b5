/*
 * Switches an app bar action between an icon and a text button and lets the user pick a currency.
 * Two inputs meet in refresh: the codes on offer, set by setCurrencies, and the chosen currency,
 * watched in the holders. Either button opens the dialog, whose choice goes through changeCurrency
 * to the holders. The widget keeps no choice of its own and refers to the holders, which must
 * outlive it.
 */
#include "gui/statistics/bill_stat_currency_action_button.h"

#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/statistics/stat_filter_holders.h"
#include "base/utils/money/currency_signs.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// The casts are unchecked: they rely on buildSimpleBarAction making an IconButton for an icon and
// a QAbstractButton for a title.
BillStatCurrencyActionButton::BillStatCurrencyActionButton(
    StatFilterHolders &holders, QWidget *parent)
    : QWidget(parent)
    , holders_(holders)
    , icon_(static_cast<IconButton *>(NXAppBar::buildSimpleBarAction(
          [this] { showCurrencyList(); }, { .icon = Icons::kCurrency })))
    , text_(static_cast<QAbstractButton *>(NXAppBar::buildSimpleBarAction(
          [this] { showCurrencyList(); }, { .title = QStringLiteral("-") })))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(icon_);
    layout->addWidget(text_);
    holders_.currency.watch(this, [this](const auto &) { refresh(); });
}

void BillStatCurrencyActionButton::setCurrencies(const std::optional<QSet<QString>> &currencies)
{
    codes_ = StatFilterHolders::currencyChoices(currencies);
    refresh();
}

void BillStatCurrencyActionButton::refresh()
{
    const std::optional<CurrencyFilter> &chosen = holders_.currency.get();
    // Without codes the whole widget hides, even while a currency is chosen; otherwise exactly one
    // of the two buttons shows.
    setVisible(!codes_.isEmpty());
    icon_->setVisible(!chosen);
    text_->setVisible(chosen.has_value());
    if (chosen)
        text_->setText(chosen->currency);
    icon_->setToolTip(S::current().currency_list());
}

void BillStatCurrencyActionButton::applyTheme()
{
    icon_->setIconColor(AppTheme::current().appBarTitle.color);
    text_->update();
}

QWidget *BillStatCurrencyActionButton::showCurrencyList()
{
    auto *menu = new QWidget;
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const S &s = S::current();
    // The dialog may outlive the button's page (a window closed under it).
    const QPointer<BillStatCurrencyActionButton> self(this);
    // Closes the dialog first, then applies the choice if the button still exists. An empty code
    // stands for all currencies.
    const auto choose = [self, menu](std::optional<QString> code) {
        closeRoute(menu);
        if (self)
            self->changeCurrency(code);
    };
    layout->addWidget(new NXSimpleDialogTitle(s.currency_list()));
    layout->addWidget(new NXSimpleDialogOption(s.all(), [choose] { choose(std::nullopt); }));
    // Each option holds its own copy of the code, so a later setCurrencies does not alter the rows
    // of a dialog already open.
    for (const QString &code : std::as_const(codes_)) {
        layout->addWidget(new NXSimpleDialogOption(
            withParentheses(code, CurrencySigns::signOf(code)), [choose, code] { choose(code); }));
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(this, menu, { .showAsDialog = true });
    return menu;
}

void BillStatCurrencyActionButton::changeCurrency(const std::optional<QString> &code)
{
    holders_.chooseCurrency(code);
}
