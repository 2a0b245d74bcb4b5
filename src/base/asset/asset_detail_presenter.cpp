#include "base/asset/asset_detail_presenter.h"

#include "base/asset/asset_stat.h"
#include "base/config/user_api_configs.h"
#include "base/currency/currency_convertor.h"
#include "base/currency/currency_helper.h"
#include "base/database/account_runs_dao.h"
#include "base/database/asset_dao.h"
#include "base/database/background_reader.h"
#include "base/database/bill_dao.h"
#include "base/database/db_provider.h"
#include "base/intl/s.h"
#include "base/records/bill_list/range_bill_list_credit.h"
#include "base/records/bill_list/range_bill_list_debt.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/money/money_text.h"
#include "base/utils/timers.h"
#include "base/utils/when_done.h"

namespace {

// The page cache of the page's reader: its reads pass over each page once (the account's day
// sums in key order, a group's bills by time), and a thread's fresh memory for SQLite's default
// cache (2,000 KiB, filled by one cycle of a busy account) cost more than the reading.
constexpr int kReaderCacheKib = 256;

} // namespace

// What one read gives: with the groups, their layout and the bills of every group wanted (by
// group); without, the bills of the groups asked for.
struct AssetDetailPresenter::Read
{
    std::optional<AssetDetailList::Layout> layout;
    bool partial = false; // the layout holds the newest groups only, older ones follow
    bool extends = false; // the whole layout, for a list that holds its newest groups
    std::vector<std::optional<AssetDetailList::BillsRead>> bills;
    std::vector<qsizetype> parts; // without the groups: the parts read
    std::vector<AccountBillRun> runs; // and their runs as they were asked for
};

AssetDetailPresenter::AssetDetailPresenter(
    Database *db, QString userId, Asset asset, QObject *parent)
    : QObject(parent)
    , db_(db)
    , userId_(std::move(userId))
    , asset_(std::move(asset))
    , list_(asset_.isDebtLoan())
    , reader_(std::make_unique<BackgroundReader>(
          db ? *db : DBProvider::instance().database(), nullptr, kReaderCacheKib))
{ }

AssetDetailPresenter::~AssetDetailPresenter() = default;

std::unique_ptr<AbsRangeBillList> AssetDetailPresenter::makeList() const
{
    if (asset_.type == Asset::kTypeCredit)
        return std::make_unique<RangeBillListCredit>(asset_);
    if (asset_.isDebtLoan())
        return std::make_unique<RangeBillListDebt>(asset_);
    return std::make_unique<RangeBillListMonth>(asset_);
}

void AssetDetailPresenter::markSharedLimit(Asset &asset, Database *db, const QString &userId)
{
    if (asset.type != Asset::kTypeCredit || !asset.creditInfo)
        return;
    const std::optional<QList<Asset>> group = sharedLimitGroup(asset, db, userId);
    // Only a group whose main card is stored: without it the card shows its own limit.
    const qint64 mainId = asset.creditInfo->shareid.value_or(asset.assetId);
    if (!group || group->isEmpty() || group->front().assetId != mainId)
        return;
    for (const Asset &card : *group) {
        if (card.assetId == asset.assetId && card.creditInfo) {
            asset.creditInfo->shareAsset = card.creditInfo->shareAsset;
            asset.creditInfo->shareMoney = card.creditInfo->shareMoney;
        }
    }
}

AssetDetailHeader AssetDetailPresenter::header() const
{
    const S &s = S::current();
    AssetDetailHeader h;
    const QString sign = CurrencyHelper::getAssetSign(&asset_);
    h.money = asset_.getMoneyWithInstalment();
    h.moneyText = formatMoney(h.money, -1, sign);
    if (const double install = asset_.getInstallMoney(); install > 0)
        h.installmentText = formatMoney(install, -1, sign);
    h.isCredit = isCredit();
    if (!h.isCredit) {
        h.label = AssetDetailHeader::Label::Balance;
        h.labelText = s.yue();
        return h;
    }
    if (h.money == 0) {
        h.label = AssetDetailHeader::Label::NoDebt;
        h.labelText = s.asset_credit_no_debt();
    } else if (h.money > 0) {
        h.label = AssetDetailHeader::Label::Surplus;
        h.labelText = s.asset_credit_over();
    } else {
        h.label = AssetDetailHeader::Label::CurrentDebt;
        h.labelText = s.account_credit_debt();
    }

    const CreditInfo credit = asset_.creditInfo.value_or(CreditInfo());
    // A shared limit is the main card's, known when the record came marked (`markSharedLimit`,
    // the account list); any other record shows its own limit under "Limit".
    h.limitShared = credit.shareAsset || credit.shareMoney.has_value();
    double limit = credit.limit.value_or(-1);
    QString limitSign = sign;
    if (credit.shareAsset) {
        // The main card's limit, in the main card's currency.
        const auto &main = credit.shareAsset->creditInfo;
        limit = main ? main->limit.value_or(-1) : -1;
        limitSign = CurrencyHelper::getAssetSign(credit.shareAsset.get());
    }
    h.limitTitle = h.limitShared ? s.account_credit_limit_shared() : s.account_credit_limit_short();
    if (limit >= 0)
        h.limitText = formatMoney(limit, -1, limitSign);
    if (credit.statedate && *credit.statedate > 0)
        h.statementText = QStringLiteral("%1").arg(*credit.statedate, 2, 10, QLatin1Char('0'));
    h.payDateSet = !credit.paydate2.isEmpty();
    if (const std::optional<QDate> next = credit.getNextPayDate())
        h.payDateText = DateTimeExtension::formattedMonthDate(*next);
    return h;
}

QList<AssetDetailShortcut> AssetDetailPresenter::shortcuts()
{
    QList<AssetDetailShortcut> list;
    if (UserApiConfigs::isAssetRecordOpened())
        list << AssetDetailShortcut::Trend;
    list << AssetDetailShortcut::Statistics << AssetDetailShortcut::Edit;
    return list;
}

void AssetDetailPresenter::requestRefresh()
{
    refreshLater_.request();
}

void AssetDetailPresenter::doRefresh()
{
    groupsWanted_ = true;
    startRead();
}

void AssetDetailPresenter::startRead()
{
    if (groupsWanted_ || restWanted_)
        ++loads_;
    // Read on the loader's next turn, with what is wanted then; a newer request made before the
    // answer is shown drops it (its own read follows).
    reading_ = true;
    auto read = loader_.reload<Read>({
        .readLater = [this] { return readWanted(); },
        .show = [this](Read read) { show(std::move(read)); },
        .stillWanted
        = [this] { return groupsWanted_ || restWanted_ || !list_.partsToRead().empty(); },
        .busy = ReloadBusy::Never,
        .toastOnFailure = false, // a failed read is reported only
    });
    whenDone(std::move(read), &loader_, [this, request = loader_.reloadRequests()](ReloadOutcome) {
        // Not shown (failed, or nothing was wanted any more) and no newer read asked for.
        if (request == loader_.reloadRequests())
            reading_ = false;
    });
}

QCoro::Task<std::optional<AssetDetailPresenter::Read>> AssetDetailPresenter::readWanted()
{
    const bool withGroups = groupsWanted_ || restWanted_;
    // What of the groups is read: the newest ones, on the first load of a list whose groups
    // hold not every bill; the older ones after them; otherwise all (a reload keeps the list
    // whole, never shrinking it under the user's eyes).
    const bool newestOnly = groupsWanted_ && !shownGroups_ && !list_.keepsEveryBill();
    const bool restOnly = !groupsWanted_ && restWanted_;
    std::vector<qsizetype> parts;
    std::vector<AccountBillRun> runs;
    std::vector<std::optional<Bill>> afters; // where each part's read goes on from
    if (!withGroups) {
        parts = list_.partsToRead();
        for (qsizetype part : parts) {
            const AssetDetailList::Part &p = list_.parts()[size_t(part)];
            runs.push_back(p.run);
            afters.push_back(p.bills ? p.last : std::nullopt);
        }
    }
    // What the read needs is taken here, on this thread: the grouping rule (a list of its own,
    // used by the read alone), the base currency, the collapse states.
    std::shared_ptr<AbsRangeBillList> rule = makeList();
    const QString baseCurrency = MoneySettings::current().getBaseCurrency();
    auto read = [userId = userId_, assetId = asset_.assetId, rule, baseCurrency, withGroups,
                    newestOnly, restOnly, states = list_.collapseStates(),
                    keepEvery = list_.keepsEveryBill(), parts = std::move(parts),
                    runs = std::move(runs), afters = std::move(afters)](Database &db) {
        Read out;
        BillDao bills(&db);
        // A run's bills whole, or a part of them: its newest, or the next after `after`.
        const auto billsOf = [&](const AccountBillRun &run, const std::optional<Bill> &after) {
            AssetDetailList::BillsRead read;
            if (!AssetDetailList::readsInParts(run, keepEvery)) {
                read.bills = bills.listByAssetBetween(userId, assetId, run.oldest, run.newest);
                return read;
            }
            BillListPage page
                = bills.readPage(bills.partsByAssetBetween(userId, assetId, run.oldest, run.newest),
                    BillListOrder::Time, after, after ? kNextBills : kFirstBills);
            read.bills = std::move(page.bills);
            read.more = page.next.has_value();
            if (after)
                read.after = after->id;
            return read;
        };
        if (!withGroups) {
            out.parts = parts;
            out.runs = runs;
            for (size_t i = 0; i < runs.size(); ++i)
                out.bills.emplace_back(billsOf(runs[i], afters[i]));
            return out;
        }
        AccountRunsDao runsDao(db);
        QList<AccountBillRun> runs = newestOnly
            ? runsDao.newestRuns(userId, *rule, baseCurrency, kFirstGroups, out.partial)
            : runsDao.runs(userId, *rule, baseCurrency);
        AssetDetailList::Layout layout = AssetDetailList::layoutOf(std::move(runs), *rule);
        if (restOnly) {
            // The groups held keep their bills; those of the new ones are read when wanted.
            out.extends = true;
            out.layout = std::move(layout);
            return out;
        }
        std::vector<QString> keys;
        for (const auto &group : layout.groups)
            keys.push_back(group->getCollapseKey());
        OrderedMap<QString, bool> opened = states;
        const std::vector<bool> open = AssetDetailList::openGroups(keys, opened);
        out.bills.resize(open.size());
        for (size_t i = 0; i < open.size(); ++i) {
            if (keepEvery || open[i])
                out.bills[i] = billsOf(layout.runs[qsizetype(i)], std::nullopt);
        }
        out.layout = std::move(layout);
        return out;
    };
    // None: a newer read overtook this one; its answer is shown instead.
    return reader_->read<Read>(std::move(read));
}

void AssetDetailPresenter::show(Read read)
{
    reading_ = false;
    // Read for a user who has signed out since, or for whom another signed in: never shown, and
    // nothing is read after it.
    if (!forPageUser("account detail"))
        return;
    const auto make = [this] { return makeList(); };
    if (read.layout && read.extends) {
        restWanted_ = false;
        // The bills changed between the two reads: all are read again.
        if (!list_.extend(std::move(*read.layout)))
            groupsWanted_ = true;
    } else if (read.layout) {
        groupsWanted_ = false;
        restWanted_ = read.partial;
        shownGroups_ = true;
        list_.set(std::move(*read.layout), std::move(read.bills), make);
    } else {
        for (size_t i = 0; i < read.parts.size(); ++i) {
            if (read.bills[i])
                list_.setBills(read.parts[i], read.runs[i], std::move(*read.bills[i]), make);
        }
    }
    // The older groups, or a group opened while this read was under way.
    if (groupsWanted_ || restWanted_ || !list_.partsToRead().empty())
        startRead();
    bump();
}

bool AssetDetailPresenter::onChangeAsset(const std::optional<Asset> &asset)
{
    // A copy announced after the page's user left is another session's, never this page's.
    if (!asset || asset->assetId != asset_.assetId || !forPageUser("account detail copy"))
        return false;
    Asset next = *asset;
    next.installmentList = std::move(asset_.installmentList);
    asset_ = std::move(next);
    markSharedLimit(asset_, db_, userId_);
    bump();
    requestRefresh();
    return true;
}

void AssetDetailPresenter::toggleGroup(const AbsBillGroup &group)
{
    if (list_.toggle(group) && !loading())
        startRead();
    bump();
}

void AssetDetailPresenter::showingRowsUntil(qsizetype row)
{
    // A read under way is followed by the one wanted now (see `show`).
    if (list_.wantRowsUntil(row + kRowsAhead) && !loading())
        startRead();
}

QList<Asset> AssetDetailPresenter::sharedLimitCards() const
{
    if (!forPageUser("shared limit cards"))
        return {};
    return sharedLimitGroup(asset_, db_, userId_).value_or(QList<Asset> {});
}

std::optional<QList<Asset>> AssetDetailPresenter::sharedLimitGroup(
    const Asset &asset, Database *db, const QString &userId)
{
    std::optional<QList<Asset>> group = AssetDao(db).loadSharedLimitAsset(asset, userId);
    if (group && !group->isEmpty())
        AssetStat::sumSharedLimitGroup(*group, CurrencyConvertor::loadCurrencyMap(*group, db));
    return group;
}
