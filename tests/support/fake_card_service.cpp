/*
 * Answers card requests from a list of JSON objects held in memory. The constructor registers one
 * handler per path, and the handlers share `cards`, while `nextId_` supplies the id of a new card.
 * Changing, deleting and reordering find their card through `indexOf`, which checks the owner as
 * well as the id. A card's place is its "sort" number, not its position in the list: submitting
 * and reordering write it, listing reads it.
 */
#include "support/fake_card_service.h"

#include "base/utils/clock.h"

#include <algorithm>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

FakeCardService::FakeCardService(FakeService &service)
    : service_(service)
{
    // The handlers capture `this`, so this object must stay alive at the same address while the
    // service can still receive these requests.
    service_.on(QStringLiteral("usercard/mycards"),
        [this](const FakeService::Request &r) { return list(r); });
    service_.on(QStringLiteral("usercard/submit"),
        [this](const FakeService::Request &r) { return submit(r); });
    service_.on(QStringLiteral("usercard/delete"),
        [this](const FakeService::Request &r) { return remove(r); });
    service_.on(QStringLiteral("usercard/reorder"),
        [this](const FakeService::Request &r) { return reorder(r); });
}

Json FakeCardService::state() const
{
    return fakeRecordsState(cards, "cards", nextId_);
}

bool FakeCardService::restore(const Json &state)
{
    return restoreFakeRecords(state, "cards", cards, nextId_, qint64(300));
}

Json FakeCardService::find(qint64 id) const
{
    return findFakeRecord(cards, id);
}

void FakeCardService::failWith(const QString &path, int ec, const QString &em)
{
    service_.on(path, [ec, em](const FakeService::Request &) { return Reply::error(ec, em); });
}

qsizetype FakeCardService::indexOf(const QString &userId, qint64 id) const
{
    const std::string uid = userId.toStdString();
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // A missing "id" or "userid" reads as null and matches nothing. Another user's card gives
        // -1 as well, which the callers answer with 404.
        if (cards[i].value("id", Json()) == id && cards[i].value("userid", Json()) == uid)
            return i;
    }
    return -1;
}

Reply FakeCardService::list(const FakeService::Request &request) const
{
    const std::string uid = request.field(QStringLiteral("uid")).toStdString();
    QList<Json> mine;
    for (const Json &card : cards) {
        if (card.value("userid", Json()) == uid)
            mine.append(card);
    }
    std::stable_sort(mine.begin(), mine.end(), [](const Json &a, const Json &b) {
        const qint64 sortA = a.value("sort", Json(0)).is_number() ? a["sort"].get<qint64>() : 0;
        const qint64 sortB = b.value("sort", Json(0)).is_number() ? b["sort"].get<qint64>() : 0;
        if (sortA != sortB)
            return sortA < sortB;
        return a.value("id", qint64(0)) < b.value("id", qint64(0));
    });
    Json list = Json::array();
    for (const Json &card : std::as_const(mine))
        list.push_back(card);
    return Reply::ok(Json { { "list", list } });
}

Reply FakeCardService::submit(const FakeService::Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    Json card = Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
    // Bad JSON was parsed into a discarded value, which fails `is_object()`. That test has to come
    // before `value()`, which throws on anything but an object.
    if (userId.isEmpty() || !card.is_object() || !card.value("cardno", Json()).is_string()
        || card["cardno"].get_ref<const std::string &>().empty())
        return Reply::error(400, QStringLiteral("bad card"));
    card["userid"] = userId.toStdString();
    const Json id = card.value("id", Json());
    if (id.is_number_integer() && id.get<qint64>() > 0) {
        const qsizetype at = indexOf(userId, id.get<qint64>());
        if (at < 0)
            return Reply::error(404, QStringLiteral("no such card"));
        // The sent card replaces the stored one whole, so these two fields must be copied over
        // first.
        card["createtime"] = cards[at].value("createtime", Json());
        card["sort"] = cards[at].value("sort", Json(0));
        cards[at] = card;
        return Reply::ok(card);
    }
    // Starting at -1 gives a user's first card place 0. The highest place counts, not the number
    // of cards: with places 0 and 2 left after a deletion, the new card gets 3, while a count
    // would give 2 again.
    int last = -1;
    for (const Json &stored : std::as_const(cards)) {
        if (stored.value("userid", Json()) == card["userid"]
            && stored.value("sort", Json()).is_number())
            last = std::max(last, stored["sort"].get<int>());
    }
    card["id"] = nextId_++;
    card["createtime"] = Clock::nowSeconds();
    card["sort"] = last + 1;
    cards.append(card);
    return Reply::ok(card);
}

Reply FakeCardService::remove(const FakeService::Request &request)
{
    const qsizetype at = indexOf(request.field(QStringLiteral("uid")), fakeFieldId(request, "did"));
    if (at < 0)
        return Reply::error(404, QStringLiteral("no such card"));
    const Json card = cards.takeAt(at);
    return Reply::ok(card);
}

Reply FakeCardService::reorder(const FakeService::Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const Json ids = Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
    if (!ids.is_array())
        return Reply::error(400, QStringLiteral("bad order"));
    // All ids are resolved before a card changes, so one unknown id leaves the old order intact.
    QList<qsizetype> places;
    for (const Json &id : ids) {
        const qsizetype at = id.is_number_integer() ? indexOf(userId, id.get<qint64>()) : -1;
        if (at < 0)
            return Reply::error(404, QStringLiteral("no such card"));
        places.append(at);
    }
    // For [302, 300] card 302 gets 0 and card 300 gets 1. Cards not named keep their number.
    for (qsizetype i = 0; i < places.size(); ++i)
        cards[places[i]]["sort"] = i;
    return Reply::ok();
}
