#include "base/cards/card_manage_presenter.h"

#include "base/book/user_session.h"
#include "base/cards/card_number_format.h"
#include "base/cards/submit_card_presenter.h"
#include "base/database/card_dao.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/card_api.h"
#include "base/utils/when_done.h"

CardManagePresenter::CardManagePresenter(Database *db, UserSession &session, QObject *parent)
    : QObject(parent)
    , db_(db)
    , session_(session)
{
    // A refused or failed list request still ends the wait: the cards stay, an unsaved order
    // is dropped as with every server list.
    loader_.state.watch(this, [this](const LoadState &state) {
        if (state.hasFailed())
            onGetList(allCards_, true);
    });
}

void CardManagePresenter::doRefresh(bool force)
{
    const QString userId = session_.userId();
    if (!force) {
        onGetList(CardDao(db_).listOfUser(userId), false);
        if (!shownCards.get().isEmpty()
            && !isExpired(QString::fromLatin1(kRefreshKey), kRefreshSpanMs))
            return;
    }
    if (!session_.signedIn())
        return;
    loader_.load<ApiResult<QList<Card>>>({
        .remote = [userId] { return CardAPI::list(userId); },
        .showRemote =
            [this, userId](const ApiResult<QList<Card>> &answer) {
                const QList<Card> list = answer.data.value_or(QList<Card>());
                onGetList(list, true);
                CardDao(db_).replaceUserCards(userId, list);
                recordExpire(QString::fromLatin1(kRefreshKey));
            },
        .askedBy = session_.asker(),
        .askedByWhat = "card list",
    });
}

void CardManagePresenter::onGetList(const QList<Card> &list, bool fromServer)
{
    allCards_ = list;
    filterTypes();
    filterList();
    if (fromServer)
        orderChanged.set(false);
    loaded.set(true);
}

void CardManagePresenter::filterTypes()
{
    QList<QPair<int, int>> counts;
    if (!allCards_.isEmpty())
        counts.append({ kAllTypes, int(allCards_.size()) });
    for (const Card &card : std::as_const(allCards_)) {
        auto it = std::find_if(counts.begin() + 1, counts.end(),
            [&card](const QPair<int, int> &entry) { return entry.first == card.type; });
        if (it == counts.end())
            counts.append({ card.type, 1 });
        else
            ++it->second;
    }
    typeCounts.set(counts);
}

void CardManagePresenter::filterList()
{
    const int type = chosenType.get();
    if (type == kAllTypes) {
        shownCards.set(allCards_);
        return;
    }
    QList<Card> shown;
    for (const Card &card : std::as_const(allCards_)) {
        if (card.type == type)
            shown.append(card);
    }
    shownCards.set(shown);
}

void CardManagePresenter::changeType(int type)
{
    chosenType.set(type);
    filterList();
    orderChanged.set(false);
}

bool CardManagePresenter::moveCard(int oldIndex, int newIndex)
{
    const int count = int(shownCards.get().size());
    if (chosenType.get() != kAllTypes)
        return false;
    newIndex = std::max(newIndex, 0);
    if (oldIndex < 0 || oldIndex >= count || newIndex > count)
        return false;
    if (oldIndex < newIndex)
        --newIndex;
    if (oldIndex == newIndex)
        return false;
    shownCards.update([&](QList<Card> &cards) { cards.move(oldIndex, newIndex); });
    orderChanged.set(true);
    return true;
}

QCoro::Task<std::optional<QList<Card>>> CardManagePresenter::saveOrder(
    Database *db, AskedBy asker, QList<Card> cards)
{
    QList<qint64> ids;
    for (const Card &card : std::as_const(cards))
        ids.append(card.id);
    const ApiResult<void> answer = co_await CardAPI::reorder(asker.userId(), ids);
    if (!answer.isSuccess() || !asker.mayStore("card order"))
        co_return std::nullopt;
    CardDao(db).reOrder(cards);
    co_return cards;
}

void CardManagePresenter::saveOrders()
{
    if (savingOrder.get())
        return;
    savingOrder.set(true);
    // The order the server took is stored even when the wallet closed before the answer.
    whenDone(
        saveOrder(db_, session_.asker(), shownCards.get()), this,
        [this](const std::optional<QList<Card>> &cards) {
            savingOrder.set(false);
            // Refused: the order stays, and so does the button to save it.
            if (!cards)
                return;
            // The saved order is the order of all cards from now on (a filter changed later
            // shows it too).
            if (chosenType.get() == kAllTypes)
                allCards_ = *cards;
            shownCards.set(*cards);
            orderChanged.set(false);
            sortMode.set(false);
        },
        [this](const TaskFailure &) { savingOrder.set(false); });
}

QCoro::Task<bool> CardManagePresenter::deleteOnServer(Database *db, AskedBy asker, qint64 id)
{
    const ApiResult<Card> answer = co_await CardAPI::deleteCard(asker.userId(), id);
    if (!answer.isSuccess() || !asker.mayStore("card deletion"))
        co_return false;
    CardDao(db).deleteUserCard(asker.userId(), id);
    co_return true;
}

void CardManagePresenter::deleteCard(const Card &card)
{
    // The card the server deleted goes here too, even when the wallet closed before the answer.
    whenDone(deleteOnServer(db_, session_.asker(), card.id), this, [this, id = card.id](bool done) {
        if (!done)
            return;
        const auto sameId = [id](const Card &c) { return c.id == id; };
        allCards_.removeIf(sameId);
        QList<Card> shown = shownCards.get();
        shown.removeIf(sameId);
        if (shown.isEmpty()) {
            shown = allCards_;
            chosenType.set(kAllTypes);
        }
        shownCards.set(shown);
        filterTypes();
    });
}

bool CardManagePresenter::sortGuideDue() const
{
    return shownCards.get().size() >= 2 && !KV::getUserBool(QString::fromLatin1(kSortGuideKey));
}

void CardManagePresenter::markSortGuideSeen()
{
    KV::saveUserBool(QString::fromLatin1(kSortGuideKey), true);
}

QString CardManagePresenter::shareText(const Card &card, bool numberOnly)
{
    QString number = card.cardno;
    number.remove(u' ');
    if (numberOnly)
        return number;
    const S &s = S::current();
    QString text = s.card_no() + QStringLiteral(": ") + number;
    const auto add = [&text](const QString &label, const QString &value) {
        if (!value.isEmpty())
            text += QStringLiteral("\r\n") + label + QStringLiteral(": ") + value;
    };
    add(s.common_bank(), card.bank);
    add(s.card_holder(), card.owner);
    add(s.remark(), card.remark);
    return text;
}

QString CardManagePresenter::numberText(const Card &card)
{
    if (card.type == SubmitCardPresenter::kOtherType)
        return card.cardno;
    for (const QChar c : card.cardno) {
        if (c != u' ' && (c < u'0' || c > u'9'))
            return card.cardno;
    }
    return CardNumberFormat::group(card.cardno);
}
