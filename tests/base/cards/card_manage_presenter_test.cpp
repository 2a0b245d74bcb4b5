// The card wallet's rules against a real database and the fake service: the type counts and the
// filter, the refresh rule, the stored list kept per user in one transaction, moving and saving
// the order, deleting, the sort guide and the copied texts.

#include "base/cards/card_manage_presenter.h"
#include "base/cards/submit_card_presenter.h"

#include "base/book/user_session.h"
#include "base/database/card_dao.h"
#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/records/user.h"
#include "base/utils/clock.h"
#include "support/dao_fixture.h"
#include "support/fake_api.h"
#include "support/fake_card_service.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/spin_until.h"

#include <gtest/gtest.h>

namespace card_manage_presenter_test {
namespace {

const QString kUser = QStringLiteral("u1");

Card card(qint64 id, int type, int sort = 0, const QString &user = kUser)
{
    Card c(id, user, type, QStringLiteral("62220000%1").arg(id), QStringLiteral("Bank %1").arg(id));
    c.sort = sort;
    c.createtime = 1700000000 + id;
    return c;
}

QList<qint64> idsOf(const QList<Card> &cards)
{
    QList<qint64> ids;
    for (const Card &c : cards)
        ids << c.id;
    return ids;
}

class CardManagePresenterTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        api_.signIn(kUser, QStringLiteral("token-1"));
        User user;
        user.id = kUser;
        session_.setUser(user);
        owner_ = std::make_unique<CardManagePresenter>(dbp(), session_);
        presenter_ = owner_.get();
    }
    void TearDown() override
    {
        FakeApi::waitForRequestsToEnd();
        owner_.reset();
        api_.signOut();
    }

    // A presenter whose first refresh has shown the server's list `cards`.
    CardManagePresenter &loaded(const QList<Card> &cards)
    {
        for (const Card &c : cards)
            service_.add(c.toJson());
        presenter_->refreshByUser();
        EXPECT_TRUE(spinUntil([this] { return !presenter_->loadState().get().isLoading(); }));
        return *presenter_;
    }
    int listRequests() { return api_.service.requestCount(QStringLiteral("usercard/mycards")); }

    FakeClock clock_;
    FakeApi api_;
    FakeCardService service_ { api_.service };
    FixedUserSession session_;
    std::unique_ptr<CardManagePresenter> owner_;
    CardManagePresenter *presenter_ = nullptr;
};

} // namespace

TEST_F(CardManagePresenterTest, CountsTypesInTheOrderOfTheirFirstCardAndFiltersByThem)
{
    loaded({ card(1, 1), card(2, 0), card(3, 1), card(4, 3) });
    using Counts = QList<QPair<int, int>>;
    EXPECT_EQ(presenter_->typeCounts.get(), (Counts { { -1, 4 }, { 1, 2 }, { 0, 1 }, { 3, 1 } }));
    EXPECT_EQ(idsOf(presenter_->shownCards.get()), (QList<qint64> { 1, 2, 3, 4 }));

    presenter_->changeType(1);
    EXPECT_EQ(idsOf(presenter_->shownCards.get()), (QList<qint64> { 1, 3 }));
    presenter_->changeType(-1);
    EXPECT_EQ(idsOf(presenter_->shownCards.get()), (QList<qint64> { 1, 2, 3, 4 }));
}

TEST_F(CardManagePresenterTest, AnAutomaticRefreshAsksTheServerForAnEmptyListOrEveryTwoHours)
{
    // Nothing stored: the server is asked each time, whatever the stamp says.
    presenter_->refreshAuto();
    ASSERT_TRUE(spinUntil([this] { return listRequests() == 1; }));
    ASSERT_TRUE(spinUntil([this] { return presenter_->loaded.get(); }));
    FakeApi::waitForRequestsToEnd();
    presenter_->refreshAuto();
    ASSERT_TRUE(spinUntil([this] { return listRequests() == 2; }));
    FakeApi::waitForRequestsToEnd();

    // Cards stored with a fresh stamp: shown from the table, no request within 2 hours.
    service_.add(card(7, 0).toJson());
    presenter_->refreshByUser();
    ASSERT_TRUE(spinUntil([this] { return presenter_->shownCards.get().size() == 1; }));
    FakeApi::waitForRequestsToEnd();
    const int before = listRequests();
    clock_.advance(CardManagePresenter::kRefreshSpanMs);
    presenter_->refreshAuto();
    QCoreApplication::processEvents();
    FakeApi::waitForRequestsToEnd();
    EXPECT_EQ(listRequests(), before);
    EXPECT_EQ(idsOf(presenter_->shownCards.get()), QList<qint64> { 7 });

    clock_.advance(1);
    presenter_->refreshAuto();
    EXPECT_TRUE(spinUntil([&] { return listRequests() == before + 1; }));

    // Signed out: the stored cards of nobody (none), and no request.
    FakeApi::waitForRequestsToEnd();
    session_.setUser(std::nullopt);
    presenter_->refreshByUser();
    presenter_->refreshAuto();
    FakeApi::waitForRequestsToEnd();
    EXPECT_EQ(listRequests(), before + 1);
    EXPECT_TRUE(presenter_->shownCards.get().isEmpty());
}

TEST_F(CardManagePresenterTest, TheServersListReplacesOnlyThisUsersStoredCardsInOneTransaction)
{
    CardDao dao(dbp());
    dao.saveAll(QList<Card> { card(1, 0), card(50, 0, 0, QStringLiteral("u2")) });
    // A server that sends its list in an order of its own.
    api_.service.onData(QStringLiteral("usercard/mycards"),
        FakeService::Json { { "list", { card(2, 0, 1).toJson(), card(3, 1, 0).toJson() } } });
    loaded({});
    // Shown in the server's order; stored by sort.
    EXPECT_EQ(idsOf(presenter_->shownCards.get()), (QList<qint64> { 2, 3 }));
    EXPECT_EQ(idsOf(dao.listOfUser(kUser)), (QList<qint64> { 3, 2 }));
    EXPECT_EQ(idsOf(dao.listOfUser(QStringLiteral("u2"))), QList<qint64> { 50 });

    // A write that fails half way leaves the old cards, not an empty wallet.
    failInsertsWhen("user_card", "NEW.id = 5");
    EXPECT_THROW(dao.replaceUserCards(kUser, { card(4, 0), card(5, 0) }), DbError);
    EXPECT_EQ(idsOf(dao.listOfUser(kUser)), (QList<qint64> { 3, 2 }));
}

TEST_F(CardManagePresenterTest, StoredCardsComeBySortThenNewestFirst)
{
    CardDao(dbp()).saveAll(QList<Card> { card(1, 0, 1), card(2, 0, 0), card(3, 0, 0) });
    recordExpire(QString::fromLatin1(CardManagePresenter::kRefreshKey));
    presenter_->refreshAuto();
    EXPECT_EQ(idsOf(presenter_->shownCards.get()), (QList<qint64> { 3, 2, 1 }));
    EXPECT_TRUE(presenter_->loaded.get());
}

TEST_F(CardManagePresenterTest, MovesOnlyWithIndexesInRangeAndOnlyWhileAllCardsShow)
{
    struct Move
    {
        int from;
        int to;
        bool moved;
        QList<qint64> order;
    };
    const QList<Move> moves = {
        { 0, 3, true, { 2, 3, 1 } }, // to the end: counted before the card is taken out
        { 2, 0, true, { 3, 1, 2 } },
        { 0, -4, false, { 1, 2, 3 } }, // a negative place is the first: no move
        { 2, -1, true, { 3, 1, 2 } }, { 1, 2, false, { 1, 2, 3 } }, // dropped where it was
        { 3, 0, false, { 1, 2, 3 } }, // no card at old index = count
        { -1, 0, false, { 1, 2, 3 } }, { 0, 4, false, { 1, 2, 3 } }, // beyond the end
    };
    loaded({ card(1, 0), card(2, 1), card(3, 0) });
    for (const Move &m : moves) {
        presenter_->refreshByUser(); // a server list puts the order back and drops the change
        ASSERT_TRUE(spinUntil([this] { return !presenter_->loadState().get().isLoading(); }));
        ASSERT_FALSE(presenter_->orderChanged.get());
        EXPECT_EQ(presenter_->moveCard(m.from, m.to), m.moved) << m.from << " -> " << m.to;
        EXPECT_EQ(idsOf(presenter_->shownCards.get()), m.order) << m.from << " -> " << m.to;
        EXPECT_EQ(presenter_->orderChanged.get(), m.moved);
    }

    presenter_->changeType(0);
    EXPECT_FALSE(presenter_->moveCard(0, 2)) << "only while all cards show";
    EXPECT_EQ(idsOf(presenter_->shownCards.get()), (QList<qint64> { 1, 3 }));
}

TEST_F(CardManagePresenterTest, SavingTheOrderSendsTheIdsAndStoresEachPlaceAsSort)
{
    loaded({ card(1, 0), card(2, 1), card(3, 0) });
    presenter_->sortMode.set(true);
    ASSERT_TRUE(presenter_->moveCard(2, 0));

    service_.failWith(QStringLiteral("usercard/reorder"), 500, QStringLiteral("Busy"));
    presenter_->saveOrders();
    EXPECT_TRUE(presenter_->savingOrder.get());
    ASSERT_TRUE(spinUntil([this] { return !presenter_->savingOrder.get(); }));
    EXPECT_TRUE(presenter_->orderChanged.get()) << "a refused order can be saved again";
    EXPECT_TRUE(presenter_->sortMode.get());

    FakeCardService accepting(api_.service);
    for (const Card &c : { card(1, 0), card(2, 1), card(3, 0) })
        accepting.add(c.toJson());
    presenter_->saveOrders();
    ASSERT_TRUE(spinUntil([this] { return !presenter_->savingOrder.get(); }));
    EXPECT_EQ(api_.service.lastRequest(QStringLiteral("usercard/reorder"))->field("v"),
        QStringLiteral("[3,1,2]"));
    EXPECT_FALSE(presenter_->orderChanged.get());
    EXPECT_FALSE(presenter_->sortMode.get());
    const QList<Card> stored = CardDao(dbp()).listOfUser(kUser);
    EXPECT_EQ(idsOf(stored), (QList<qint64> { 3, 1, 2 }));
    EXPECT_EQ(stored.at(0).sort, 0);
    EXPECT_EQ(stored.at(2).sort, 2);
    // The saved order holds through a change of the filter.
    presenter_->changeType(0);
    presenter_->changeType(-1);
    EXPECT_EQ(idsOf(presenter_->shownCards.get()), (QList<qint64> { 3, 1, 2 }));
}

TEST_F(CardManagePresenterTest, DeletingTheLastCardOfTheChosenTypeShowsAllCardsAgain)
{
    loaded({ card(1, 0), card(2, 1), card(3, 0) });
    presenter_->changeType(1);
    ASSERT_EQ(idsOf(presenter_->shownCards.get()), QList<qint64> { 2 });

    // Refused: nothing changes.
    presenter_->deleteCard(card(9, 0));
    FakeApi::waitForRequestsToEnd();
    EXPECT_EQ(presenter_->allCards().size(), 3);

    presenter_->deleteCard(presenter_->shownCards.get().first());
    ASSERT_TRUE(spinUntil([this] { return presenter_->allCards().size() == 2; }));
    EXPECT_EQ(presenter_->chosenType.get(), -1);
    EXPECT_EQ(idsOf(presenter_->shownCards.get()), (QList<qint64> { 1, 3 }));
    using Counts = QList<QPair<int, int>>;
    EXPECT_EQ(presenter_->typeCounts.get(), (Counts { { -1, 2 }, { 0, 2 } }));
    EXPECT_TRUE(service_.find(2).is_null());
}

TEST_F(CardManagePresenterTest, TheSortGuideIsDueOnceForEachUserWithTwoCardsShown)
{
    loaded({ card(1, 0) });
    EXPECT_FALSE(presenter_->sortGuideDue()) << "one card";
    service_.add(card(2, 1).toJson());
    presenter_->refreshByUser();
    ASSERT_TRUE(spinUntil([this] { return presenter_->shownCards.get().size() == 2; }));
    EXPECT_TRUE(presenter_->sortGuideDue());
    presenter_->markSortGuideSeen();
    EXPECT_FALSE(presenter_->sortGuideDue());

    api_.signIn(QStringLiteral("u2"), QStringLiteral("token-2"));
    EXPECT_TRUE(presenter_->sortGuideDue()) << "another user has not seen it";
}

TEST_F(CardManagePresenterTest, CopiesTheNumberWithoutBlanksOrEveryFieldThatIsGiven)
{
    Card c(5, kUser, 0, QStringLiteral("6222 0000 1234"), QString());
    EXPECT_EQ(CardManagePresenter::shareText(c, true), QStringLiteral("622200001234"));
    EXPECT_EQ(
        CardManagePresenter::shareText(c, false), QStringLiteral("Card Number: 622200001234"));
    c.bank = QStringLiteral("Bank A");
    c.remark = QStringLiteral("salary");
    EXPECT_EQ(CardManagePresenter::shareText(c, false),
        QStringLiteral("Card Number: 622200001234\r\nBank: Bank A\r\nRemark: salary"));
}

// The wallet shows a number of digits in groups of four, as the editor writes it; a number
// with other characters, or of the type "other", as stored.
TEST(CardNumberText, GroupsDigitNumbersInFoursAndLeavesOthersAsStored)
{
    struct Case
    {
        int type;
        const char *stored;
        const char *shown;
    };
    const Case cases[] = {
        { 0, "6222020012345", "6222 0200 1234 5" },
        { 1, "4392260011112222", "4392 2600 1111 2222" },
        { 3, "666800123456", "6668 0012 3456" },
        { 2, "6222 0200 12", "6222 0200 12" }, // stored with blanks: grouped alike
        { 0, "1234", "1234" },
        { 0, "", "" },
        { 0, "62-22", "62-22" },
        { SubmitCardPresenter::kOtherType, "ABCD12345678", "ABCD12345678" },
        { SubmitCardPresenter::kOtherType, "12345678", "12345678" },
    };
    for (const Case &c : cases) {
        const Card stored(1, kUser, c.type, QString::fromUtf8(c.stored));
        EXPECT_EQ(CardManagePresenter::numberText(stored).toStdString(), c.shown)
            << c.type << " " << c.stored;
    }
}

} // namespace card_manage_presenter_test
