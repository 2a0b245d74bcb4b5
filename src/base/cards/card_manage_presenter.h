#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/card.h"
#include "base/utils/asked_by.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <optional>

class Database;
class UserSession;

// The card wallet without its widgets: the signed-in user's cards (the table "user_card", kept
// in step with "usercard/mycards"), the filter by card type, the order the user drags them
// into, deleting and copying.
//
// Loading: an automatic refresh shows the stored cards at once (sort ascending, then the newest
// first) and asks the server only when they are none or the per-user stamp
// "last_refresh_cardlist" is older than 2 hours; the user's refresh always asks. Nobody signed
// in: no request. The server's list is shown in its order and replaces the user's stored cards in
// one transaction (never another user's). A failed request keeps the cards.
//
// Filter: `typeCounts` holds -1 (all cards) first and then each type in the order of its first
// card; the chosen type -1 shows all cards. Deleting the last card of the chosen type brings
// back all cards.
//
// Order: while all cards are shown, `moveCard(old, new)` moves a card (new counted before the
// card is taken out, as a drop between rows gives it); `saveOrders` sends the ids in the new
// order ("usercard/reorder") and then stores each card's `sort` as its place. `orderChanged`
// says an order waits to be saved; a list from the server or a change of the filter drops it.
class CardManagePresenter : public QObject
{
public:
    static constexpr qint64 kRefreshSpanMs = 2 * 60 * 60 * 1000;
    static constexpr auto kRefreshKey = "last_refresh_cardlist";
    static constexpr auto kSortGuideKey = "show_user_card_sort_guide2";
    static constexpr int kAllTypes = -1;

    // `db` null: the application's database.
    CardManagePresenter(Database *db, UserSession &session, QObject *parent = nullptr);

    // The cards shown: all cards, or those of the chosen type, in order.
    StateHolder<QList<Card>> shownCards;
    // (type, count) pairs: -1 with the number of all cards first (when there are cards), then
    // each type in the order of its first card.
    StateHolder<QList<QPair<int, int>>> typeCounts;
    StateHolder<int> chosenType { kAllTypes };
    // False until the first list (stored or the server's) arrived.
    StateHolder<bool> loaded { false };
    StateHolder<bool> orderChanged { false };
    StateHolder<bool> savingOrder { false };
    StateHolder<bool> sortMode { false };
    // Busy while the server's list is asked for.
    StateHolder<LoadState> &loadState() { return loader_.state; }

    const QList<Card> &allCards() const { return allCards_; }

    void refreshAuto() { doRefresh(false); }
    void refreshByUser() { doRefresh(true); }
    void changeType(int type);
    // Moves a shown card; false (nothing moved) unless all cards are shown, `oldIndex` names a
    // card and `newIndex` (a negative one counts as 0) is at most the number of cards.
    bool moveCard(int oldIndex, int newIndex);
    // Sends the shown order; `savingOrder` while it runs. Accepted: every card's sort is its
    // place, stored, and the order and sort mode end.
    void saveOrders();
    // Deletes the card on the server, then here.
    void deleteCard(const Card &card);

    // The changes themselves, to their end whatever becomes of the wallet, and stored only
    // while the user who asked is still signed in. `saveOrder`: "usercard/reorder" with the
    // cards' ids in order, then each card's sort stored as its place; the cards so numbered,
    // none when refused. `deleteOnServer`: "usercard/delete", then the user's stored card goes;
    // true when the server deleted it.
    static QCoro::Task<std::optional<QList<Card>>> saveOrder(
        Database *db, AskedBy asker, QList<Card> cards);
    static QCoro::Task<bool> deleteOnServer(Database *db, AskedBy asker, qint64 id);

    // Whether the sort guide is due: at least 2 cards shown and not yet seen by this user.
    bool sortGuideDue() const;
    void markSortGuideSeen();

    // What "Copy Card Number" (`numberOnly`) or "Copy All" puts on the clipboard.
    static QString shareText(const Card &card, bool numberOnly);
    // The number as a wallet card shows it: of a card type whose numbers are digits, a number of
    // digits (and blanks) in groups of four ("6222 0212 3456 7890 123"), as the card editor
    // writes it; any other as stored.
    static QString numberText(const Card &card);

private:
    void doRefresh(bool force);
    void onGetList(const QList<Card> &list, bool fromServer);
    void filterTypes();
    void filterList();

    Database *db_;
    UserSession &session_;
    QList<Card> allCards_;
    PageLoader loader_ { QStringLiteral("CardManagePresenter") };
};
