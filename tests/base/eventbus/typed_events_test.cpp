/*
 * Checks that typed events and the plain payloads on the event bus agree in both directions: a
 * typed send puts a payload on the bus, a typed read or subscription turns it back into a value,
 * and payloads of another shape are refused. Tables of cases hold closures that send, read or
 * subscribe, and values are turned into text so that events with different types fit one table. A
 * subscription is a pair of event name and callback, which the tests either register on the
 * process-wide bus or call directly. Warnings about refused payloads are collected by a log
 * handler installed for the length of a scope.
 */
#include "base/eventbus/typed_events.h"
#include "support/event_recorder.h"
#include "support/qt_printers.h"

#include <QLoggingCategory>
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
    // Keeping the optional, instead of returning an empty text for none, lets a refused payload be
    // told apart from a value that happens to show as "".
    return value ? std::optional<QString>(show(*value)) : std::nullopt;
}

QString shownFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Takes 64 bits so that small numbers and ids such as 8000000001 go through the same function
// unchanged.
QString shownNumber(qint64 value)
{
    return QString::number(value);
}

// A total of 5, the ids 8000000003 and 4 and a true flag give "5:8000000003,4:true", so a lost id
// or a changed order shows in the text.
QString shownSync(const BillEvents::SyncSucceeded &outcome)
{
    QStringList ids;
    for (const qint64 id : outcome.settledIds)
        ids << QString::number(id);
    return QString::number(outcome.total) + u':' + ids.join(u',') + u':'
        + shownFlag(outcome.othersChanged);
}

// The records the typed events of these tests carry: bill 42 "lunch", account 7 "Wallet", book 5
// "Trip" of "u1", installment plan 9 "Phone".
struct TypedEventSamples
{
    // The tests unpack these members by position as bill, asset, book and plan, so a new order
    // here has to be followed there.
    Bill bill;
    Asset asset;
    Book book;
    Installment plan;
};

// The book gets its id, user and name through its constructor; the other records start from their
// defaults and have just the fields set that the tests show as text.
TypedEventSamples typedEventSamples()
{
    TypedEventSamples samples { Bill(), Asset(),
        Book(5, QStringLiteral("u1"), QStringLiteral("Trip")), Installment() };
    samples.bill.id = 42;
    samples.bill.remark = QStringLiteral("lunch");
    samples.asset.assetId = 7;
    samples.asset.name = QStringLiteral("Wallet");
    samples.plan.dataId = 9;
    samples.plan.name = QStringLiteral("Phone");
    return samples;
}

// The warnings of the events' log while it lives.
class EventWarnings
{
public:
    // Qt takes a plain function pointer as message handler, so the lambda cannot capture anything
    // and the lines have to be static. Two objects alive at once would therefore share one list,
    // and the second would empty it on construction.
    EventWarnings()
    {
        lines_.clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                // The category may be null, so it is tested before the comparison. Messages that
                // do not match are dropped while the object lives, not passed on to the previous
                // handler.
                if (type == QtWarningMsg && context.category
                    && QLatin1String(context.category) == QLatin1String("nelvox.events"))
                    lines_ << message;
            });
    }
    // Puts the earlier handler back, so objects must end in the reverse order of their
    // construction.
    ~EventWarnings() { qInstallMessageHandler(previous_); }
    // A copy would restore the handler a second time, possibly over one installed since.
    EventWarnings(const EventWarnings &) = delete;
    EventWarnings &operator=(const EventWarnings &) = delete;

    // Returns the list itself, not a copy, so that a test can empty it between deliveries.
    static QStringList &lines() { return lines_; }

private:
    static inline QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

// Each typed send goes out once, under its event's own text, with the payload the event's
// listeners have always read (the recorder's text: a number, a list joined by ","); its typed
// read gives the value back. Every payload of another shape, and none where the event always
// carries data, reads as nothing.
TEST(TypedEvents, EachSendIsReadBackAndAnyOtherPayloadReadsAsNothing)
{
    // The closures in the table refer to these records, which therefore have to outlive it.
    const auto [bill, asset, book, plan] = typedEventSamples();

    const auto billShown = [](const Bill &b) { return QString::number(b.id) + u':' + b.remark; };
    const auto assetShown
        = [](const Asset &a) { return QString::number(a.assetId) + u':' + a.name; };
    const auto bookShown = [](const Book &b) { return QString::number(b.bookId) + u':' + b.name; };

    const QVariant none;
    // QVariant would readily convert "3", 3.0 and true to a number. These payloads show that a
    // read goes by the type it finds and not by what could be converted.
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
        // Gives the value as text, or none for a refused payload. The same closure is used for the
        // sent payload and for the wrong ones, so the two results can be compared directly.
        std::function<std::optional<QString>(const QVariant &)> read;
        QString expected; // what the read gives of the sent payload
        QString recorded; // the recorder's text of the event, "" where it shows no payload text
        // A 64-bit 2^40 stands among these for category.update: cut down to 32 bits it would
        // become 0, the very value sent there, so it has to be refused and not narrowed.
        QList<QVariant> wrong;
    };
    // For book.delete and book_refresh_local a bare 3 is among the wrong payloads although both
    // carry a single number, while category.reorder refuses a list of two. The form around a
    // number is thus part of the contract with listeners, not just its value.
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
                // 8000000000 is above 2147483647, the largest 32-bit int. Narrowed on the way it
                // would come back as -589934592, so the whole path has to keep 64 bits.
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
        { "bill.on_sync_success",
            [] {
                // The wrong payloads for this event go level by level: no list, lists too short, a
                // text among the ids, and the number 1 where the flag belongs. One bad part
                // refuses the whole payload, so a listener does not get a half-filled outcome.
                BillEvents::sendSyncSucceeded({ 5, { 8'000'000'003LL, 4 }, true });
            },
            [](const QVariant &p) { return shownRead(BillEvents::syncSucceeded(p), shownSync); },
            "5:8000000003,4:true", "",
            { none, aNumber, emptyList, textList, twoNumbers, QVariantList { 5 },
                QVariantList { 5, QVariantList { aText }, false },
                QVariantList { 5, QVariantList {}, 1 } } },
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
                // Both numbers are needed: a list with the id alone is refused, and so is one
                // whose second element is the text "1".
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
                // The id is optional; -1 stands in for a missing one, so a plan that lost its id
                // would show as "-1:Phone" and fail the comparison.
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
                // Joined with "|" where the recorder uses ",", so the two expected texts differ:
                // "code-1|st" from the typed read and "code-1,st" from the bus. A list with a
                // number in place of the state is refused.
                return shownRead(WechatEvents::authCallback(p),
                    [](const WechatEvents::AuthCallback &a) { return a.code + u'|' + a.state; });
            },
            "code-1|st", "wechat_auth_callback=code-1,st",
            { none, aText, QVariantList { QStringLiteral("c") },
                QVariantList { QStringLiteral("c"), 2 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Made before the send, since the bus does not repeat past events, and for this one name,
        // so a send under another name leaves it empty.
        EventRecorder events({ c.name });
        c.send();
        // Fatal on purpose: the next line takes the first event, which must exist. A count of two
        // would mean the event went out twice.
        ASSERT_EQ(events.events().size(), 1u) << "sent under another name";
        const QVariant &payload = events.events().front().payload;
        EXPECT_EQ(c.read(payload), std::optional<QString>(c.expected));
        // Records such as a bill have no text in the recorder, so for them the typed read above is
        // the whole check.
        if (!c.recorded.isEmpty()) {
            EXPECT_EQ(events.texts(), QStringList { c.recorded });
        }
        for (const QVariant &wrong : c.wrong)
            EXPECT_FALSE(c.read(wrong).has_value())
                << (wrong.isValid() ? wrong.typeName() : "none");
    }
}

// Each typed subscription, registered on the bus, calls its handler with the value of its
// event's typed send. A payload of another shape never reaches the handler and leaves a warning
// naming the event; none does the same, except for the events also sent without data, whose
// handler hears std::nullopt without a warning.
TEST(TypedEvents, EachSubscriptionCallsItsHandlerWithTheValueOnly)
{
    const auto [bill, asset, book, plan] = typedEventSamples();

    // Shared by the handlers below, which is why it is emptied before each delivery.
    QStringList heard;
    const auto hearBill = [&](const Bill &b) { heard << QString::number(b.id) + u':' + b.remark; };
    const auto hearAsset
        = [&](const Asset &a) { heard << QString::number(a.assetId) + u':' + a.name; };
    const auto hearFlag = [&](bool value) { heard << shownFlag(value); };
    const auto hearNumber = [&](qint64 value) { heard << shownNumber(value); };
    const QString none = QStringLiteral("none");

    const QVariant aText = QStringLiteral("3");
    const QVariant aBill = QVariant::fromValue(bill);
    const QVariant anAsset = QVariant::fromValue(asset);

    struct Case
    {
        // Holds the event's name and the callback that checks the payload and passes the value on.
        EventEntry entry;
        std::function<void()> send;
        QString expected; // what the handler hears of the typed send
        QVariant wrong;
        // Not to be confused with `wrong`, which comes just before it: the single `true` in the
        // category.reorder row is a payload of the wrong type, a flag where a number is due, and
        // leaves this at false.
        bool sentWithoutData = false; // none reaches the handler as std::nullopt
    };
    // One wrong payload per event is enough here, as the reads are tried with more shapes in the
    // test above. Where a handler takes an optional, the row ends in true and an empty delivery is
    // expected to reach it.
    const QList<Case> cases = {
        { AccountEvents::onChanged(hearFlag), [] { AccountEvents::sendChanged(true); }, "true",
            aText },
        { AccountEvents::onRefreshed(hearFlag), [] { AccountEvents::sendRefreshed(false); },
            "false", 1 },
        { AssetEvents::onDeleted(hearAsset), [&] { AssetEvents::sendDeleted(asset); }, "7:Wallet",
            aBill },
        { AssetEvents::onDetailChanged([&](const std::optional<Asset> &a) {
             // This handler takes an optional because the event also goes out without data; it
             // then notes "none" instead of an asset.
             if (a)
                 hearAsset(*a);
             else
                 heard << none;
         }),
            [&] { AssetEvents::sendDetailChanged(asset); }, "7:Wallet", aBill, true },
        { AssetEvents::onDebtRefreshed(hearNumber),
            [] { AssetEvents::sendDebtRefreshed(Asset::kSubTypeDebt); }, "51", aText },
        { AssetEvents::onSubmitted(hearAsset), [&] { AssetEvents::sendSubmitted(asset); },
            "7:Wallet", aBill },
        { AssetEvents::onTrendRefreshed(hearNumber),
            [] { AssetEvents::sendTrendRefreshed(8'000'000'000LL); }, "8000000000", 3.0 },
        { BillEvents::onAdded(hearBill), [&] { BillEvents::sendAdded(bill); }, "42:lunch",
            anAsset },
        { BillEvents::onEdited(hearBill), [&] { BillEvents::sendEdited(bill); }, "42:lunch",
            anAsset },
        { BillEvents::onDeleted(hearBill), [&] { BillEvents::sendDeleted(bill); }, "42:lunch",
            anAsset },
        { BillEvents::onSyncSucceeded(
              [&](const BillEvents::SyncSucceeded &outcome) { heard << shownSync(outcome); }),
            [] {
                BillEvents::sendSyncSucceeded({ 5, { 6 }, false });
            },
            "5:6:false", 5 },
        { BookEvents::onDeleted(hearNumber), [] { BookEvents::sendDeleted(8'000'000'001LL); },
            "8000000001", QVariantList { aText } },
        { BookEvents::onSubmitted(
              [&](const Book &b) { heard << QString::number(b.bookId) + u':' + b.name; }),
            [&] { BookEvents::sendSubmitted(book); }, "5:Trip", aBill },
        { BookEvents::onRefreshedLocal([&](std::optional<int> visibility) {
             // Tests whether a number is there, not whether it is zero, so the 0 sent here is
             // heard as "0" and not as "none". The wrong payload is a bare 0: the same number in
             // another form must still be refused.
             heard << (visibility ? shownNumber(*visibility) : none);
         }),
            [] { BookEvents::sendRefreshedLocal(0); }, "0", 0, true },
        { CategoryEvents::onDeleted([&](const CategoryEvents::Deleted &d) {
             heard << QString::number(d.id) + u',' + QString::number(d.type);
         }),
            [] { CategoryEvents::sendDeleted(8'000'000'002LL, 1); }, "8000000002,1",
            QVariantList { 3 } },
        { CategoryEvents::onReordered(hearNumber), [] { CategoryEvents::sendReordered(1); }, "1",
            true },
        { CategoryEvents::onUpdated(hearNumber), [] { CategoryEvents::sendUpdated(0); }, "0",
            QVariant(qint64(1) << 40) },
        { InstallmentEvents::onDetailsRefreshed([&](const std::optional<Installment> &i) {
             // The parentheses are needed, since << binds more tightly than the conditional
             // operator.
             heard << (i ? QString::number(i->dataId.value_or(-1)) + u':' + i->name : none);
         }),
            [&] { InstallmentEvents::sendDetailsRefreshed(plan); }, "9:Phone", aBill, true },
        { MoneyColorEvents::onSwitched(hearFlag), [] { MoneyColorEvents::sendSwitched(true); },
            "true", 1 },
        { WechatEvents::onAuthCallback(
              [&](const WechatEvents::AuthCallback &a) { heard << a.code + u'|' + a.state; }),
            [] {
                WechatEvents::sendAuthCallback({ QStringLiteral("code-1"), QStringLiteral("st") });
            },
            "code-1|st", QVariantList { QStringLiteral("c"), 2 } },
    };
    EventBus &bus = EventBus::eventBus();
    // Lives for the whole loop; its lines are emptied by hand between the deliveries.
    EventWarnings warnings;
    for (const Case &c : cases) {
        const QString &name = c.entry.first;
        SCOPED_TRACE(name.toStdString());
        // Kept in a variable because removal at the end of the loop needs the same listener again.
        const EventBus::Listener listener = EventBus::makeListener(c.entry.second);
        bus.addListener(name, listener);

        heard.clear();
        EventWarnings::lines().clear();
        // First delivery: the typed send goes through the bus to the subscription, so a name that
        // differs between the two leaves `heard` empty.
        c.send();
        EXPECT_EQ(heard, QStringList { c.expected }) << "subscribed under another name";
        EXPECT_TRUE(EventWarnings::lines().isEmpty());

        heard.clear();
        // Second delivery: the wrong payload goes straight to the bus, past the typed send, which
        // could not produce it.
        bus.sendEvent(name, c.wrong);
        EXPECT_TRUE(heard.isEmpty()) << c.wrong.typeName();
        EXPECT_FALSE(EventWarnings::lines().isEmpty());
        // More than one warning is allowed, but a line that does not name the event fails.
        for (const QString &line : EventWarnings::lines())
            EXPECT_TRUE(line.contains(name)) << line.toStdString();

        heard.clear();
        EventWarnings::lines().clear();
        // Third delivery: without a second argument the listener gets an invalid QVariant, the
        // bus's form of "no data".
        bus.sendEvent(name);
        if (c.sentWithoutData) {
            EXPECT_EQ(heard, QStringList { none });
            EXPECT_TRUE(EventWarnings::lines().isEmpty());
        } else {
            EXPECT_TRUE(heard.isEmpty());
            EXPECT_FALSE(EventWarnings::lines().isEmpty());
        }
        // The bus outlives this test while the handlers refer to its local variables, so a
        // listener left behind would later write to variables that are gone.
        bus.removeListener(name, listener);
    }
}

// An entry of an event heard without its payload calls its handler on every delivery of its
// name, whatever the payload, and on no other name.
TEST(TypedEvents, AnEventHeardWithoutItsPayloadCallsItsHandlerOnEveryDelivery)
{
    int calls = 0;
    const EventEntry entry = onEvent(QStringLiteral("probe.any"), [&calls] { ++calls; });
    EXPECT_EQ(entry.first, QStringLiteral("probe.any"));
    EventBus &bus = EventBus::eventBus();
    const EventBus::Listener listener = EventBus::makeListener(entry.second);
    bus.addListener(entry.first, listener);
    // Gives the other name a listener of its own, so that the send below is a real delivery and
    // the handler's silence on it means something.
    bus.addListener(QStringLiteral("probe.other"), EventBus::makeListener([](const QVariant &) {}));
    for (const QVariant &payload :
        { QVariant(), QVariant(3), QVariant(QStringLiteral("x")), QVariant(QVariantList { 1, 2 }) })
        bus.sendEvent(entry.first, payload);
    bus.sendEvent(QStringLiteral("probe.other"));
    // One call for each of the four payloads, none, a number, a text and a list, and no fifth from
    // the other event.
    EXPECT_EQ(calls, 4);
    bus.removeListener(entry.first, listener);
    // The listener for this name was not kept, so the whole list is dropped instead.
    bus.removeListener(QStringLiteral("probe.other"));
}

// The subscription of a listener that only reloads goes by the event's own name and calls its
// handler on every delivery, whatever the payload, without a warning.
TEST(TypedEvents, EachReloadSubscriptionHearsEveryDeliveryOfItsEvent)
{
    int calls = 0;
    // Takes no argument, unlike the handlers above. The same subscription functions accept it and
    // then pass the payload by without checking its type.
    const auto reload = [&calls] { ++calls; };
    const QList<std::pair<EventEntry, QString>> cases = {
        { AccountEvents::onChanged(reload), "account.change" },
        { AccountEvents::onRefreshed(reload), "account.refresh" },
        { AssetEvents::onDeleted(reload), "asset.delete" },
        { AssetEvents::onDetailChanged(reload), "asset.detail_change_single" },
        { AssetEvents::onDebtRefreshed(reload), "asset.refresh_debt_local" },
        { AssetEvents::onSubmitted(reload), "asset.submit" },
        { AssetEvents::onTrendRefreshed(reload), "asset_trend.refresh" },
        { BillEvents::onAdded(reload), "bill.add" },
        { BillEvents::onEdited(reload), "bill.edit" },
        { BillEvents::onDeleted(reload), "bill.delete" },
        { BillEvents::onSyncSucceeded(reload), "bill.on_sync_success" },
        { BookEvents::onDeleted(reload), "book.delete" },
        { BookEvents::onSubmitted(reload), "book.submit" },
        { BookEvents::onRefreshedLocal(reload), "book_refresh_local" },
        { CategoryEvents::onDeleted(reload), "category.delete" },
        { CategoryEvents::onReordered(reload), "category.reorder" },
        { CategoryEvents::onUpdated(reload), "category.update" },
        { InstallmentEvents::onDetailsRefreshed(reload), "install_refresh_details" },
        { MoneyColorEvents::onSwitched(reload), "money_color_switch" },
        { WechatEvents::onAuthCallback(reload), "wechat_auth_callback" },
    };
    // Not emptied inside the loop, so one check at the end covers the deliveries of every case.
    EventWarnings warnings;
    for (const auto &[entry, name] : cases) {
        SCOPED_TRACE(name.toStdString());
        // The callback is called directly below, without the bus, so this comparison is what ties
        // it to the right event.
        EXPECT_EQ(entry.first, name);
        calls = 0;
        // No data and a text: the text is a payload that the typed handlers of most of these
        // events would refuse with a warning.
        for (const QVariant &payload : { QVariant(), QVariant(QStringLiteral("x")) })
            entry.second(payload);
        EXPECT_EQ(calls, 2);
    }
    EXPECT_TRUE(EventWarnings::lines().isEmpty());
}

TEST(TypedEvents, StoredBillChangesAreHeardOnEveryEventThatChangesStoredBills)
{
    int calls = 0;
    QStringList names;
    // One call returns a list of subscriptions that share a handler. They are called directly with
    // no data, so nothing is registered and nothing has to be removed.
    for (const EventEntry &entry : BillEvents::onStoredBillsChanged([&calls] { ++calls; })) {
        names << entry.first;
        entry.second(QVariant());
    }
    // The comparison includes the order, so moving an entry fails as well as adding or losing one.
    // Deleting or updating a category is in the list beside the bill events, because a view of
    // stored bills has to reload for those too.
    EXPECT_EQ(names,
        (QStringList { "bill.add", "bill.edit", "bill.delete", "bill.main_refresh_local",
            "bill.on_sync_success", "category.delete", "category.update" }));
    // One call for each of the seven names: no entry stays silent or calls the handler twice.
    EXPECT_EQ(calls, 7);
}

} // namespace
