#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class UserSession;

// The change of the user's base currency, which the server makes first.
class BaseCurrencySetting
{
public:
    // The base currency now shown: the signed-in user's `baseCurrencyProvider` value.
    static QString current();
    // Whether choosing `code` is a change at all (another code than the current one).
    static bool isChange(const QString &code);

    // Sends "user" / "updateconfig" with {"basecur": code} for the signed-in user ("" when
    // nobody is signed in). Only when the server accepts it (200): the switch "basecur" is
    // stored (`UserApiConfigs::updateBaseCurrency`), the user's `baseCurrencyProvider` holder
    // takes the code, and "asset.refresh_local" then "bill.main_refresh_local" are sent, so the
    // pages that total amounts reload. Any other answer changes nothing (the request layer has
    // shown its toast). Gives whether the change was made. It touches no view, so the change
    // is applied even when the page that asked for it is gone.
    static QCoro::Task<bool> changeBaseCurrency(UserSession &session, QString code);
};
