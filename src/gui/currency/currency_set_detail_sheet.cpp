/*
 * Lists the amounts of a set of currencies, each with the formula that converts it by its rate.
 * show decides whether there is anything to convert and opens the sheet; loadFromDB names the
 * codes, and buildItem makes the row of a code from set_ and priceMap_. No method here changes
 * these two after construction, so the rows rest on the data given to show.
 */
#include "gui/currency/currency_set_detail_sheet.h"

#include "base/config/user_api_configs.h"
#include "base/intl/s.h"
#include "base/utils/decimal.h"
#include "base/utils/functions.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "base/utils/when_done.h"
#include "gui/currency/currency_manage_page.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QPainter>

CurrencySetDetailSheet::CurrencySetDetailSheet(std::optional<AssetCurrencySet> currencySet,
    std::optional<CurrencyPriceMap> priceMap, UserSession &session, QWidget *parent)
    : AbsListSheet<QString>({ .shrinkWrap = true,
                                .subTitle = S::current().currency_update_tips(),
                                .title = S::current().currency_convert_detail_title() },
        std::nullopt, parent)
    , set_(std::move(currencySet))
    , priceMap_(std::move(priceMap))
    , session_(session)
{ }

// Returns false and opens nothing when there is no price map, no code in it other than the base
// currency, or no widget to open over. With base USD, a map of USD alone gives false, one of USD
// and EUR true.
bool CurrencySetDetailSheet::show(QWidget *context, std::optional<AssetCurrencySet> currencySet,
    std::optional<CurrencyPriceMap> priceMap, UserSession &session)
{
    QWidget *from = context ? context : Navigator::root();
    const QString base = UserApiConfigs::getBaseCurrency();
    bool other = false;
    if (priceMap) {
        for (const auto &[code, row] : *priceMap) {
            Q_UNUSED(row);
            other = other || code != base;
        }
    }
    if (!from || !other)
        return false;
    whenDone(showSheet(from,
                 new CurrencySetDetailSheet(std::move(currencySet), std::move(priceMap), session)),
        from, [](const QVariant &) {});
    return true;
}

double CurrencySetDetailSheet::getValue(const QString &code) const
{
    // A missing set and a code missing from it both count as an amount of 0.
    return set_ ? set_->moneyMap.value(code, 0) : 0;
}

QString CurrencySetDetailSheet::moneyTextOf(const QString &code) const
{
    return formatMoney(getValue(code), -1, CurrencySigns::getCurrencySign(code));
}

QString CurrencySetDetailSheet::formulaOf(const QString &code) const
{
    const double rate
        = CurrencyConvertor::getCurrencyPrice(priceMap_ ? &*priceMap_ : nullptr, code);
    // An amount of 100 at a rate of 7.1 gives 710; the numbers are multiplied, not their formatted
    // texts.
    const double base = Decimal::multiple(getValue(code), rate);
    return moneyTextOf(code) + QStringLiteral(" * ") + doubleToString(rate) + QStringLiteral(" ≈ ")
        + formatMoney(base, -1, CurrencySigns::getCurrencySign(QString()));
}

CurrencySetDetailSheet::List CurrencySetDetailSheet::loadFromDB()
{
    // The codes come from the amounts, not the prices: a code with a price but no amount gets no
    // row.
    return set_ ? set_->moneyMap.keys() : QStringList();
}

bool CurrencySetDetailSheet::needRefresh(const List &)
{
    return false;
}

QCoro::Task<CurrencySetDetailSheet::List> CurrencySetDetailSheet::loadFromAPI()
{
    co_return QStringList();
}

QList<ActionItem> CurrencySetDetailSheet::buildActions()
{
    return { ActionItem { .onPressed = [this] { CurrencyManagePage::show(this, session_); },
        .text = S::current().currency_price() } };
}

ListSheetRow CurrencySetDetailSheet::buildItem(const QString &code, int) const
{
    ListSheetRow row;
    row.height = 64;
    row.title = code;
    const QString money = moneyTextOf(code);
    const QString formula = formulaOf(code);
    row.subtitle = formula;
    // Captures the finished texts by value because it runs later, at paint time, and then needs
    // nothing from the sheet; the theme is read on each paint.
    row.paint = [code, money, formula](QPainter *p, const QRect &rect, const ListRowPaintState &) {
        const ThemeData &theme = AppTheme::current();
        const QRectF area = QRectF(rect).adjusted(16, 0, -16, 0);
        const double half = rect.height() / 2.0;
        QFont bold = theme.bodyLarge.font();
        bold.setWeight(QFont::Bold);
        p->setFont(bold);
        p->setPen(theme.bodyLarge.color);
        p->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, code);
        QFont medium = theme.bodyMedium.font();
        medium.setWeight(QFont::Medium);
        p->setFont(medium);
        p->setPen(theme.bodyMedium.color);
        p->drawText(area.adjusted(0, 0, 0, -half + 1), Qt::AlignRight | Qt::AlignBottom, money);
        p->setFont(theme.bodySmall.font());
        p->setPen(theme.bodySmall.color);
        p->drawText(area.adjusted(0, half + 2, 0, 0), Qt::AlignRight | Qt::AlignTop, formula);
        p->setPen(QPen(theme.dividerColor, 0));
        // QRect::bottom() is the last pixel row inside: for a row 64 high at y = 0 that is 63, and
        // the line runs through its middle at 63.5.
        p->drawLine(
            QPointF(rect.left(), rect.bottom() + 0.5), QPointF(rect.right(), rect.bottom() + 0.5));
    };
    return row;
}
