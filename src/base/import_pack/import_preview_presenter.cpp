#include "base/import_pack/import_preview_presenter.h"

#include "base/book/user_session.h"
#include "base/database/category_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/network/api/import_api.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/handled_errors.h"
#include "base/utils/when_done.h"

#include <QCoreApplication>

ImportPreviewPresenter::ImportPreviewPresenter(ImportPack pack, UserSession &session, Database *db,
    std::function<void()> startSync, QObject *parent)
    : QObject(parent)
    , pack_(std::move(pack))
    , session_(session)
    , db_(db)
    , startSync_(std::move(startSync))
{
    if (!startSync_) {
        startSync_ = [] {
            whenDone(dataSyncerV2().startSync(), QCoreApplication::instance(), [](bool) {});
        };
    }
}

std::optional<QString> ImportPreviewPresenter::checkImportPack(const ImportPack &pack)
{
    if (pack.newAccounts.size() > kMaxNewAccounts)
        return S::current().import_alert_too_many_assets();
    if (pack.newSpendCates.size() > kMaxNewCategories
        || pack.newIncomeCates.size() > kMaxNewCategories)
        return S::current().import_alert_too_many_categories();
    return std::nullopt;
}

QList<ImportPreviewRow> ImportPreviewPresenter::summaryRows(const ImportPack &pack)
{
    const S &s = S::current();
    const auto count = [&s](qint64 n) {
        return QString::number(n) + countUnit(n, s.common_tiao(), s.common_tiao_one());
    };
    QList<ImportPreviewRow> rows;
    // New accounts and categories are no bills: their rows give the bare number, the unit of
    // bills ("txns", "条") only follows the counts of bills.
    const auto names = [&](const QString &title, const QStringList &list) {
        if (!list.isEmpty())
            rows.append({ title, QString::number(list.size()), list });
    };
    names(s.import_preview_new_asset(), pack.newAccounts);
    names(s.import_preview_new_spend_cate(), pack.newSpendCates);
    names(s.import_preview_new_income_cate(), pack.newIncomeCates);
    const auto number = [&](const QString &title, std::optional<qint64> n) {
        if (n && *n > 0)
            rows.append({ title, count(*n), {} });
    };
    number(s.import_preview_bill_count(), pack.count);
    number(s.import_preview_bill_spend(), pack.spendCount);
    number(s.import_preview_bill_income(), pack.incomeCount);
    number(s.import_preview_bill_transfer(), pack.transferCount);
    return rows;
}

QString ImportPreviewPresenter::billListHint(const ImportPack &pack)
{
    const qsizetype shown = pack.billlist.size();
    if (shown == 0)
        return QString();
    const S &s = S::current();
    // The language's blank around the numbers and its own comma: "Found 12 bills in total,
    // only 5 txns" and "共发现12条账单，其中可导入5条".
    const QString space = s.common_money_space();
    QString hint = s.import_preview_bill_count_prefix() + space + QString::number(pack.count)
        + space
        + countUnit(pack.count, s.import_preview_bill_count_suffix(),
            s.import_preview_bill_count_suffix_one());
    if (shown < pack.count) {
        hint += s.common_comma() + s.import_preview_bill_count_more_prefix() + space
            + QString::number(shown) + countUnit(shown, s.common_tiao(), s.common_tiao_one());
    }
    return hint;
}

std::optional<QString> ImportPreviewPresenter::beforeConfirm()
{
    if (requestState.get() != kIdle)
        return std::nullopt;
    if (!warned_) {
        warned_ = true;
        if (std::optional<QString> warning = checkImportPack(pack_))
            return warning;
    }
    confirmResult(true);
    return std::nullopt;
}

QCoro::Task<std::optional<bool>> ImportPreviewPresenter::sendDecision(
    Database *db, AskedBy asker, qint64 packId, bool confirm, std::function<void()> startSync)
{
    const ApiResult<ImportResult> result
        = co_await ImportAPI::confirmResult(asker.userId(), packId, confirm);
    if (!result.isSuccess())
        co_return std::nullopt;
    // The server took the decision; what follows here is for the user who made it only.
    if (!asker.mayStore("import decision"))
        co_return confirm;
    try {
        if (result.data && !result.data->categories.isEmpty())
            CategoryDao(db).saveAll(result.data->categories);
    } catch (const std::exception &e) {
        // The synchronisation below brings the bills; their categories come with the next
        // category refresh.
        HandledErrors::report(
            QStringLiteral("import: categories not stored: ") + QString::fromUtf8(e.what()));
    }
    if (confirm) {
        EventBus::eventBus().sendEvent(kEventAssetRefreshForce);
        if (startSync)
            startSync();
    }
    co_return confirm;
}

bool ImportPreviewPresenter::confirmResult(bool confirm)
{
    if (requestState.get() != kIdle)
        return false;
    requestState.set(confirm ? kConfirming : kCancelling);
    // The local half runs to its end even when the page is left before the answer.
    whenDone(
        sendDecision(db_, session_.asker(), pack_.id, confirm, startSync_), this,
        [this](std::optional<bool> decided) {
            if (!decided) {
                requestState.set(kIdle);
                return;
            }
            // The pressed button stays busy until the page closes.
            if (onDone)
                onDone(*decided);
        },
        [this](const TaskFailure &) { requestState.set(kIdle); });
    return true;
}
