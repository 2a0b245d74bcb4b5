#include "base/eventbus/typed_events.h"
#include "support/event_recorder.h"
#include "support/qt_printers.h"

#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// What a typed read gave, as a text to compare; none stays none.
template<typename T, typename Show>
std::optional<QString> shownRead(const std::optional<T> &value, Show show)
{
    return value ? std::optional<QString>(show(*value)) : std::nullopt;
}

QString shownFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString shownNumber(qint64 value)
{
    return QString::number(value);
}

// Each typed send goes out once, under its event's own text, with the payload the event's
// listeners have always read (the recorder's text: a number, a list joined by ","); its typed
// read gives the value back. Every payload of another shape, and none where the event always
// carries data, reads as nothing.
TEST(TypedEvents, EachSendIsReadBackAndAnyOtherPayloadReadsAsNothing)
{
    Bill bill;
    bill.id = 42;
    bill.remark = QStringLiteral("lunch");
    Asset asset;
    asset.assetId = 7;
    asset.name = QStringLiteral("Wallet");
    Book book(5, QStringLiteral("u1"), QStringLiteral("Trip"));
    Installment plan;
    plan.dataId = 9;
    plan.name = QStringLiteral("Phone");

    const auto billShown = [](const Bill &b) { return QString::number(b.id) + u':' + b.remark; };
    const auto assetShown
        = [](const Asset &a) { return QString::number(a.assetId) + u':' + a.name; };
    const auto bookShown = [](const Book &b) { return QString::number(b.bookId) + u':' + b.name; };

    const QVariant none;
    const QVariant aText = QStringLiteral("3");
    const QVariant aReal = 3.0;
    const QVariant aFlag = true;
    const QVariant aNumber = 3;
    const QVariant aBill = QVariant::fromValue(bill);
    const QVariant anAsset = QVariant::fromValue(asset);
    const QVariant emptyList = QVariantList {};
    const QVariant textList = QVariantList { QStringLiteral("3") };
    const QVariant twoNumbers = QVariantList { 3, 1 };

    struct Case
    {
        QString name;
        std::function<void()> send;
        std::function<std::optional<QString>(const QVariant &)> read;
        QString expected; // what the read gives of the sent payload
        QString recorded; // the recorder's text of the event, "" where it shows no payload text
        QList<QVariant> wrong;
    };
    const QList<Case> cases = {
        { "account.change", [] { AccountEvents::sendChanged(true); },
            [](const QVariant &p) { return shownRead(AccountEvents::changed(p), shownFlag); },
            "true", "account.change=true", { none, aNumber, aText } },
        { "account.refresh", [] { AccountEvents::sendRefreshed(false); },
            [](const QVariant &p) { return shownRead(AccountEvents::refreshed(p), shownFlag); },
            "false", "account.refresh=false", { none, aNumber, aText } },
        { "asset.delete", [&] { AssetEvents::sendDeleted(asset); },
            [&](const QVariant &p) { return shownRead(AssetEvents::deleted(p), assetShown); },
            "7:Wallet", "", { none, aBill, aNumber } },
        { "asset.detail_change_single", [&] { AssetEvents::sendDetailChanged(asset); },
            [&](const QVariant &p) { return shownRead(AssetEvents::detailChanged(p), assetShown); },
            "7:Wallet", "", { none, aBill, aNumber } },
        { "asset.refresh_debt_local", [] { AssetEvents::sendDebtRefreshed(Asset::kSubTypeDebt); },
            [](const QVariant &p) { return shownRead(AssetEvents::debtRefreshed(p), shownNumber); },
            "51", "asset.refresh_debt_local=51", { none, aText, aReal, aFlag, twoNumbers } },
        { "asset.submit", [&] { AssetEvents::sendSubmitted(asset); },
            [&](const QVariant &p) { return shownRead(AssetEvents::submitted(p), assetShown); },
            "7:Wallet", "", { none, aBill } },
        { "asset_trend.refresh", [] { AssetEvents::sendTrendRefreshed(8'000'000'000LL); },
            [](const QVariant &p) {
                return shownRead(AssetEvents::trendRefreshed(p), shownNumber);
            },
            "8000000000", "asset_trend.refresh=8000000000", { none, aText, aReal } },
        { "bill.add", [&] { BillEvents::sendAdded(bill); },
            [&](const QVariant &p) { return shownRead(BillEvents::added(p), billShown); },
            "42:lunch", "", { none, anAsset, aNumber } },
        { "bill.edit", [&] { BillEvents::sendEdited(bill); },
            [&](const QVariant &p) { return shownRead(BillEvents::edited(p), billShown); },
            "42:lunch", "", { none, anAsset } },
        { "bill.delete", [&] { BillEvents::sendDeleted(bill); },
            [&](const QVariant &p) { return shownRead(BillEvents::deleted(p), billShown); },
            "42:lunch", "", { none, anAsset } },
        { "bill.on_sync_success", [] { BillEvents::sendSyncSucceeded(5); },
            [](const QVariant &p) { return shownRead(BillEvents::syncSucceeded(p), shownNumber); },
            "5", "bill.on_sync_success=5", { none, aNumber, emptyList, textList, twoNumbers } },
        { "book.delete", [] { BookEvents::sendDeleted(8'000'000'001LL); },
            [](const QVariant &p) { return shownRead(BookEvents::deleted(p), shownNumber); },
            "8000000001", "book.delete=8000000001", { none, aNumber, emptyList, textList } },
        { "book.submit", [&] { BookEvents::sendSubmitted(book); },
            [&](const QVariant &p) { return shownRead(BookEvents::submitted(p), bookShown); },
            "5:Trip", "", { none, aBill } },
        { "book_refresh_local", [] { BookEvents::sendRefreshedLocal(0); },
            [](const QVariant &p) { return shownRead(BookEvents::refreshedLocal(p), shownNumber); },
            "0", "book_refresh_local=0", { none, aNumber, textList, twoNumbers } },
        { "category.delete", [] { CategoryEvents::sendDeleted(8'000'000'002LL, 1); },
            [](const QVariant &p) {
                return shownRead(CategoryEvents::deleted(p), [](const CategoryEvents::Deleted &d) {
                    return QString::number(d.id) + u',' + QString::number(d.type);
                });
            },
            "8000000002,1", "category.delete=8000000002,1",
            { none, aNumber, QVariantList { 3 }, QVariantList { 3, QStringLiteral("1") } } },
        { "category.reorder", [] { CategoryEvents::sendReordered(1); },
            [](const QVariant &p) { return shownRead(CategoryEvents::reordered(p), shownNumber); },
            "1", "category.reorder=1", { none, aText, aReal, twoNumbers } },
        { "category.update", [] { CategoryEvents::sendUpdated(0); },
            [](const QVariant &p) { return shownRead(CategoryEvents::updated(p), shownNumber); },
            "0", "category.update=0", { none, aText, aFlag, QVariant(qint64(1) << 40) } },
        { "install_refresh_details", [&] { InstallmentEvents::sendDetailsRefreshed(plan); },
            [](const QVariant &p) {
                return shownRead(InstallmentEvents::detailsRefreshed(p), [](const Installment &i) {
                    return QString::number(i.dataId.value_or(-1)) + u':' + i.name;
                });
            },
            "9:Phone", "", { none, aBill } },
        { "money_color_switch", [] { MoneyColorEvents::sendSwitched(true); },
            [](const QVariant &p) { return shownRead(MoneyColorEvents::switched(p), shownFlag); },
            "true", "money_color_switch=true", { none, aNumber } },
        { "wechat_auth_callback",
            [] {
                WechatEvents::sendAuthCallback({ QStringLiteral("code-1"), QStringLiteral("st") });
            },
            [](const QVariant &p) {
                return shownRead(WechatEvents::authCallback(p),
                    [](const WechatEvents::AuthCallback &a) { return a.code + u'|' + a.state; });
            },
            "code-1|st", "wechat_auth_callback=code-1,st",
            { none, aText, QVariantList { QStringLiteral("c") },
                QVariantList { QStringLiteral("c"), 2 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EventRecorder events({ c.name });
        c.send();
        ASSERT_EQ(events.events().size(), 1u) << "sent under another name";
        const QVariant &payload = events.events().front().payload;
        EXPECT_EQ(c.read(payload), std::optional<QString>(c.expected));
        if (!c.recorded.isEmpty()) {
            EXPECT_EQ(events.texts(), QStringList { c.recorded });
        }
        for (const QVariant &wrong : c.wrong)
            EXPECT_FALSE(c.read(wrong).has_value())
                << (wrong.isValid() ? wrong.typeName() : "none");
    }
}

} // namespace
