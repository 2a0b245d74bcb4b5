/*
 * Finds the currency sign of an account, alone or within its balance text, and the currency code
 * of a bill.
 */
#include "base/currency/currency_helper.h"

#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/money/money_text.h"

QString CurrencyHelper::getAssetSign(const Asset *asset)
{
    if (!asset)
        return QString();
    return CurrencySigns::getCurrencySign(asset->currency);
}

QString CurrencyHelper::getAssetMoneyFormat(const Asset &asset)
{
    return formatMoney(asset.money, -1, getAssetSign(&asset));
}

QString CurrencyHelper::getBillCurrencySymbol(const Bill &bill)
{
    // Each link may be absent, so the order of the tests matters; a record with an empty source
    // code counts as none.
    if (bill.extra && bill.extra->curr && !bill.extra->curr->srcSymbol.isEmpty())
        return bill.extra->curr->srcSymbol;
    return MoneySettings::current().getBaseCurrency();
}
