/*
 * Keeps a list of card grace periods that follows one process-wide switch, and turns it into
 * display text. A load reads the switch from the shared holder, fills or drops the list, then
 * raises `revision`, the signal to watch because the list is a plain member. Saving exclusions and
 * switching the feature off both end in a load, so the list is never patched in place. A new
 * presenter has no list, so its entry row stays hidden until the first load.
 */
#include "base/asset/grace_period_presenter.h"

#include "base/config/user_api_configs.h"
#include "base/database/asset_dao.h"
#include "base/database/grace_period_disable_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/network/api/user_api.h"
#include "base/utils/clock.h"
#include "base/utils/when_done.h"

StateHolder<bool> &gracePeriodSwitchProvider()
{
    // Lives for the whole run; the switch is the signed-in user's, so it is read again for
    // whoever signs in (or out).
    static StateHolder<bool> *const holder
        = AccountEvents::newUserSwitch(&UserApiConfigs::isGracePeriodEnabled);
    return *holder;
}

void reloadGracePeriodSwitch()
{
    gracePeriodSwitchProvider().set(UserApiConfigs::isGracePeriodEnabled());
}

GracePeriodPresenter::GracePeriodPresenter(Database *db, QString userId, QObject *parent)
    : QObject(parent)
    , db_(db)
    , userId_(std::move(userId))
{ }

void GracePeriodPresenter::load()
{
    // Goes by the shared holder, not the stored setting, so whoever changes the switch has to set
    // the holder before loading. Dropping the list, rather than emptying it, is how `list()` tells
    // "off" from "on without cards".
    if (gracePeriodSwitchProvider().get())
        list_ = AssetDao(db_).loadGracePeriodList(userId_);
    else
        list_.reset();
    revision.set(revision.get() + 1);
}

GracePeriodEntryText GracePeriodPresenter::entryText() const
{
    GracePeriodEntryText entry;
    if (!list_ || list_->isEmpty())
        return entry;
    entry.shown = true;
    entry.days = QStringLiteral("--");
    // The first enabled card wins, so the choice rests on the order in which the DAO returned the
    // list. If none is enabled, the name stays empty and the days stay "--".
    for (const GracePeriod &period : *list_) {
        if (period.enabled) {
            entry.name = period.asset.name;
            entry.days = daysText(period.currentDays);
            break;
        }
    }
    return entry;
}

void GracePeriodPresenter::save(const QList<GracePeriod> &edited)
{
    // Collects just the ids of the cards left out; an empty list means that none is excluded.
    QList<qint64> disabled;
    for (const GracePeriod &period : edited) {
        if (!period.enabled)
            disabled.append(period.asset.assetId);
    }
    GracePeriodDisableDao(db_).saveForUser(userId_, disabled);
    EventBus::eventBus().sendEvent(QStringLiteral("grace_period.refresh"));
    load();
}

void GracePeriodPresenter::switchOff()
{
    Json configs = Json::object();
    configs["graceperiod"] = false;
    // The answer is ignored: the stored switch and the holder change below even when the server
    // refuses.
    whenDone(UserAPI::updateConfig(userId_, configs), this, [](const ApiResult<void> &) {});
    UserApiConfigs::updateUserSwitch(QStringLiteral("graceperiod"), 0);
    // Must come before the load, which reads this holder and would otherwise fill the list again.
    gracePeriodSwitchProvider().set(false);
    load();
}

QString GracePeriodPresenter::daysText(int days)
{
    const S &s = S::current();
    return QString::number(days) + s.common_money_space()
        + countUnit(days, s.register_day_suffix(), s.register_day_suffix_1());
}

QString GracePeriodPresenter::periodsText(const GracePeriod &period)
{
    return daysText(period.currentDays) + QStringLiteral("/") + daysText(period.maxDays);
}

QString GracePeriodPresenter::statementText(const CreditInfo &credit)
{
    const S &s = S::current();
    const int stateDay = credit.statedate.value_or(0);
    const int n = CreditInfo::getPayDateInt(credit.paydate2);
    int payDay = n;
    if (CreditInfo::isLaterPayDate(credit.paydate2)) {
        const QDate today = Clock::now().date();
        // Counting from the first of the month keeps the date valid when the month lacks the day:
        // 31 in a 30-day month becomes the 1st of the next. With statement day 25 and 20 days, a
        // 31-day month gives the 14th and a 30-day month the 15th.
        const QDate statement = QDate(today.year(), today.month(), 1).addDays(stateDay - 1);
        payDay = statement.addDays(n).day();
    }
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return s.account_state_date_short() + QStringLiteral(" ") + two(stateDay) + QStringLiteral(" ")
        + s.account_pay_date_short() + QStringLiteral(" ") + two(payDay);
}
