#pragma once

#include "support/fake_service.h"

#include <QList>
#include <QString>

// The server's card wallet on top of a FakeService: it keeps cards (their JSON form) and
// answers "usercard/mycards" (the caller's cards by "sort", then by id), "submit" (id -1 or
// none: a new card with the next id from 300 on, the creation time now and the last place;
// else the caller's card of that id changed, keeping its creation time and place), "delete"
// ("did", the caller's card) and "reorder" ("v", the JSON array of the caller's card ids: each
// card's "sort" becomes its place).
//
//   FakeCardService cards(api.service);
//   cards.add(card.toJson());
//   cards.failWith("usercard/reorder", 500, "Busy");
class FakeCardService
{
public:
    using Json = FakeService::Json;

    explicit FakeCardService(FakeService &service);

    // The server's cards in the order they were added.
    QList<Json> cards;

    // Adds a card as it is (its "id" given).
    void add(const Json &card) { cards.append(card); }
    // The cards and the id counter as one JSON object, and back; false (nothing replaced) for
    // anything else than such an object.
    Json state() const;
    bool restore(const Json &state);
    // The card with `id`, null when there is none.
    Json find(qint64 id) const;
    // The path answers with the error code `ec` and message `em` from now on.
    void failWith(const QString &path, int ec, const QString &em);

private:
    FakeService::Reply list(const FakeService::Request &request) const;
    FakeService::Reply submit(const FakeService::Request &request);
    FakeService::Reply remove(const FakeService::Request &request);
    FakeService::Reply reorder(const FakeService::Request &request);
    // The index in `cards` of the caller's card `id`, or -1.
    qsizetype indexOf(const QString &userId, qint64 id) const;

    FakeService &service_;
    qint64 nextId_ = 300;
};
