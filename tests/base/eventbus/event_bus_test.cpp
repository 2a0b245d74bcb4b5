/*
 * Pins down how the process-wide event bus delivers: which result a send gives, in what order
 * listeners run, and what happens when they are added, throw or are destroyed around a delivery.
 * Recorders append their tag and payload to one list, so comparing that list shows who was called
 * and in what order. Event names come from a helper that ties them to the running test and
 * remembers them for removal afterwards. Pages add a second layer, registering a whole map of
 * handlers when they start and taking it back when they end.
 */
#include "base/eventbus/base_state.h"
#include "base/eventbus/event_bus.h"
#include "base/utils/handled_errors.h"
#include "support/qt_printers.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Each test uses its own event names, so the process-wide bus needs no reset between tests.
class EventBusTest : public ::testing::Test
{
protected:
    // Both the bus and the error sink outlive the test. Listeners left on the bus hold a pointer
    // to this fixture, and a sink may refer to a test's local variables, so both are removed here.
    void TearDown() override
    {
        for (const QString &name : names_)
            bus().removeListener(name);
        HandledErrors::setSink({});
    }

    // In ListsDecideTheResult the suffix "ev" gives "ListsDecideTheResult.ev". Names made here are
    // removed in TearDown; a name written by hand would stay on the bus.
    QString name(const char *suffix)
    {
        const QString n
            = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())
            + QLatin1Char('.') + QLatin1String(suffix);
        names_ << n;
        return n;
    }

    // Records "a:7" for tag "a" and payload 7, and just "a" when the event is sent without a
    // payload. Keep the returned listener if it has to be removed by itself later.
    EventBus::Listener recorder(const QString &tag)
    {
        return EventBus::makeListener([this, tag](const QVariant &payload) {
            calls_ << tag + (payload.isValid() ? QLatin1Char(':') + payload.toString() : QString());
        });
    }

    static EventBus &bus() { return EventBus::eventBus(); }

    QStringList calls_;
    QStringList names_;
};

// A page as the shell will write it: an event map over the contract.
class Page : public BaseState
{
public:
    // The map must be stored before initState runs, because that is when the page hands it over.
    // The call stands in this constructor since the override below is not yet reachable while the
    // base class is being constructed.
    explicit Page(EventMap map)
        : map_(std::move(map))
    {
        initState();
    }

protected:
    // Moves the map out, so it can be fetched once; a second call would find it in a moved-from
    // state.
    EventMap initEventBus() override { return std::move(map_); }

private:
    EventMap map_;
};

} // namespace

TEST_F(EventBusTest, ListsDecideTheResult)
{
    const QString ev = name("ev");
    EXPECT_FALSE(bus().sendEvent(ev)) << "never registered";
    const auto a = recorder(QStringLiteral("a"));
    bus().addListener(ev, a);
    EXPECT_TRUE(bus().sendEvent(ev, 7));
    bus().removeListener(ev, a);
    // The result tells whether the event has a list, not whether anyone heard it. Removing the
    // last listener leaves an empty list, so this is still true.
    EXPECT_TRUE(bus().sendEvent(ev)) << "an empty list stays";
    bus().addListener(ev, a);
    bus().removeListener(ev);
    EXPECT_FALSE(bus().sendEvent(ev)) << "removal without a callback drops the list";
    EXPECT_EQ(calls_, QStringList { QStringLiteral("a:7") });

    // The list was dropped just above, so this also shows that a null listener does not create a
    // new one.
    bus().addListener(ev, nullptr);
    EXPECT_FALSE(bus().hasList(ev)) << "a missing listener adds nothing";
    bus().removeListener(name("unknown"), a); // nothing happens
}

TEST_F(EventBusTest, DeliversInRegistrationOrderOncePerEntry)
{
    const QString ev = name("ev");
    const auto a = recorder(QStringLiteral("a"));
    const auto b = recorder(QStringLiteral("b"));
    bus().addListener(ev, a);
    bus().addListener(ev, b);
    bus().addListener(ev, a);
    bus().sendEvent(ev, QStringLiteral("x"));
    EXPECT_EQ(calls_, (QStringList { "a:x", "b:x", "a:x" }));

    calls_.clear();
    // From a, b, a the first entry goes and b, a is left. Had the last been removed, the order
    // below would be a, b.
    bus().removeListener(ev, a); // the first of the two entries
    bus().sendEvent(ev);
    EXPECT_EQ(calls_, (QStringList { "b", "a" }));
}

TEST_F(EventBusTest, ListenerAddedDuringDeliveryHearsTheNextOne)
{
    const QString ev = name("ev");
    const QString other = name("other");
    const auto late = recorder(QStringLiteral("late"));
    // Keeps the second delivery from adding `late` again and from sending the nested event once
    // more.
    bool added = false;
    const auto adder = EventBus::makeListener([&](const QVariant &) {
        calls_ << QStringLiteral("adder");
        if (!added) {
            added = true;
            // The delivery in progress must not pick up this entry, although the list grows while
            // it is being worked through.
            bus().addListener(ev, late);
            // A nested delivery of another event runs to its end inside this one.
            bus().sendEvent(other, 1);
        }
    });
    bus().addListener(other, recorder(QStringLiteral("nested")));
    bus().addListener(ev, adder);
    bus().sendEvent(ev);
    EXPECT_EQ(calls_, (QStringList { "adder", "nested:1" }));
    calls_.clear();
    bus().sendEvent(ev);
    EXPECT_EQ(calls_, (QStringList { "adder", "late" }));
}

TEST_F(EventBusTest, ThrowingListenerIsReportedAndTheOthersStillRun)
{
    const QString ev = name("ev");
    QStringList reported;
    HandledErrors::setSink([&](const QString &text) { reported << text; });
    bus().addListener(ev, recorder(QStringLiteral("before")));
    bus().addListener(ev, EventBus::makeListener([](const QVariant &) {
        throw std::runtime_error("reload failed");
    }));
    // An int is not a std::exception, so a handler for standard exceptions alone would let it
    // through. It has to be reported as well, which makes two reports.
    bus().addListener(ev, EventBus::makeListener([](const QVariant &) { throw 42; }));
    bus().addListener(ev, recorder(QStringLiteral("after")));

    bool result = false;
    EXPECT_NO_THROW(result = bus().sendEvent(ev));
    EXPECT_TRUE(result);
    EXPECT_EQ(calls_, (QStringList { "before", "after" }));
    ASSERT_EQ(reported.size(), 2);
    EXPECT_TRUE(reported[0].contains(ev));
    EXPECT_TRUE(reported[0].contains(QStringLiteral("reload failed")));
}

TEST_F(EventBusTest, PageClosedDuringDeliveryIsNotCalled)
{
    const QString ev = name("bill.delete");
    QStringList log;
    // Declared before the first page, whose handler refers to it, but filled after it. The first
    // page is therefore registered first and closes this one before its turn in the same delivery.
    std::unique_ptr<Page> second;
    // The first page closes the second one from its handler (a sheet closing itself).
    Page first(BaseState::EventMap { { ev, [&](const QVariant &) {
                                          log << QStringLiteral("first");
                                          second.reset();
                                      } } });
    second = std::make_unique<Page>(
        BaseState::EventMap { { ev, [&](const QVariant &) { log << QStringLiteral("second"); } } });
    EXPECT_EQ(bus().listenerCount(ev), 2);
    bus().sendEvent(ev);
    EXPECT_EQ(log, QStringList { QStringLiteral("first") });
    // Destroying the page took its listener off the bus, so one is left.
    EXPECT_EQ(bus().listenerCount(ev), 1);
}

TEST_F(EventBusTest, ListenerOfADestroyedContextIsSkippedAndDropped)
{
    const QString ev = name("ev");
    auto owner = std::make_unique<QObject>();
    // The third argument ties the listener to the life of a QObject, for owners that do not remove
    // it themselves.
    bus().addListener(ev, recorder(QStringLiteral("orphan")), owner.get());
    bus().addListener(ev, recorder(QStringLiteral("kept")));
    owner.reset(); // destroyed without removing its listener
    bus().sendEvent(ev);
    EXPECT_EQ(calls_, QStringList { QStringLiteral("kept") });
    // The dead entry is not merely passed over: after the delivery it is gone from the list.
    EXPECT_EQ(bus().listenerCount(ev), 1);
}

TEST_F(EventBusTest, PagesRegisterTheirMapAndRemoveExactlyItOnDispose)
{
    const QString add = name("bill.add");
    const QString edit = name("bill.edit");
    QStringList log;
    auto handler = [&log](const char *tag) {
        // Copying the pointer is enough, as the tags are string literals, while the log is shared
        // by reference.
        return [&log, tag](const QVariant &) { log << QLatin1String(tag); };
    };
    auto a = std::make_unique<Page>(
        BaseState::EventMap { { add, handler("a.add") }, { edit, handler("a.edit") } });
    Page b(BaseState::EventMap { { add, handler("b.add") } });
    // A page with an empty map starts and ends without touching the bus.
    Page silent(BaseState::EventMap {});
    bus().sendEvent(add);
    bus().sendEvent(edit);
    EXPECT_EQ(log, (QStringList { "a.add", "b.add", "a.edit" })) << "in the order pages started";

    log.clear();
    // Takes away a's two entries and leaves b's listener for the same event in place.
    a->dispose();
    a->dispose(); // a second end changes nothing
    bus().sendEvent(add);
    bus().sendEvent(edit);
    EXPECT_EQ(log, QStringList { QStringLiteral("b.add") });
    EXPECT_TRUE(bus().hasList(edit)) << "the emptied list stays";
    EXPECT_EQ(bus().listenerCount(edit), 0);
}
