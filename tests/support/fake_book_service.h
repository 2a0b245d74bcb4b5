#pragma once

#include "support/fake_service.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The server's book area on top of a FakeService: it keeps books (server form, JSON), the book
// types and the ready-made cover addresses, and answers "book/typeList", "settings/headimages"
// and "book/submit" as the service does, so a test sees the server's copy change.
//
//   FakeBookService area(api.service);
//   area.types = { FakeBookService::type(1, "Daily") };
//   area.covers = { "https://img.nelvox.example/cover1.jpg" };
//   area.failWith("book/submit", 500, "Busy");
//
// "book/submit" without "bookid" creates a book of the caller ("uid") with the next id from 5000
// on; with "bookid" it changes the name, cover and range of a stored book of that owner.
class FakeBookService
{
public:
    using Json = FakeService::Json;

    explicit FakeBookService(FakeService &service);

    // The server's books, in the order they were created.
    QList<Json> books;
    // The answers of "book/typeList" and "settings/headimages" ("list").
    Json types = Json::array();
    Json covers = Json::array();
    qint64 nextBookId = 5000;

    // A stored book by id, or none.
    std::optional<Json> find(qint64 bookId) const;
    // The path answers with the error code `ec` and message `em` from now on.
    void failWith(const QString &path, int ec, const QString &em);

    // A book type object of the server; `range` empty: none.
    static Json type(int type, const QString &name, const QString &range = {});

private:
    FakeService::Reply answer(
        const QString &path, const std::function<FakeService::Reply()> &reply) const;
    FakeService::Reply submit(const FakeService::Request &request);

    FakeService &service_;
    QHash<QString, QPair<int, QString>> failures_;
};
