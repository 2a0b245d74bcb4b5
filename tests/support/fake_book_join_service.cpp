/*
 * Lets users copy a stored book or join it by a code, working on the book list that the book area
 * owns. A code comes from issue(), either through a request of the owner or directly from a test,
 * and bookOfCode() turns it back into a book while it is valid. The handlers keep references to
 * this object and to the book area, so both must outlive the requests.
 */
#include "support/fake_book_join_service.h"

#include <QDateTime>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

FakeBookJoinService::FakeBookJoinService(FakeService &service, FakeBookService &books)
    : books_(books)
{
    service.on(QStringLiteral("book/copy"), [this](const FakeService::Request &request) {
        const std::optional<Json> source
            = books_.find(request.field(QStringLiteral("v")).toLongLong());
        if (!source)
            return Reply::error(404, QStringLiteral("No such book"));
        // The copy starts with every field of the source; those that belong to the old owner or
        // his membership are then replaced or removed. The id comes from the book area's counter,
        // so copies and submitted books never share one.
        Json copy = *source;
        copy["bookid"] = books_.nextBookId++;
        copy["userid"] = request.field(QStringLiteral("uid")).toStdString();
        copy["createtime"] = QDateTime::currentSecsSinceEpoch();
        copy["membercount"] = 1;
        copy.erase("memberid");
        books_.books.append(copy);
        return Reply::ok(Json { { "v", copy } });
    });
    service.on(QStringLiteral("book/invitecode"), [this](const FakeService::Request &request) {
        const qint64 bookId = request.field(QStringLiteral("bookid")).toLongLong();
        const std::optional<Json> book = books_.find(bookId);
        if (!book
            || book->value("userid", std::string())
                != request.field(QStringLiteral("uid")).toStdString())
            return Reply::error(403, QStringLiteral("Only the creator can invite"));
        return Reply::ok(Json { { "v", issue(bookId).toStdString() } });
    });
    service.on(QStringLiteral("book/infobycode"), [this](const FakeService::Request &request) {
        // Comes before the code is looked up, so even an invalid code gets this empty success.
        if (answerWithoutBook)
            return Reply::ok(Json::object());
        const std::optional<Json> book = bookOfCode(request.field(QStringLiteral("v")));
        if (!book)
            return Reply::error(404, QStringLiteral("Invalid invitation code"));
        return Reply::ok(Json { { "v", *book } });
    });
    service.on(QStringLiteral("book/addbycode"), [this](const FakeService::Request &request) {
        // This is a copy of the stored book: the member fields set below travel in the answer,
        // while members_ keeps who joined.
        std::optional<Json> book = bookOfCode(request.field(QStringLiteral("v")));
        if (!book)
            return Reply::error(404, QStringLiteral("Invalid invitation code"));
        const QString userId = request.field(QStringLiteral("uid"));
        const qint64 bookId = (*book)["bookid"].get<qint64>();
        // Joining twice leaves one entry. The count below adds one for the owner, so two joined
        // users give 3.
        if (!members_[bookId].contains(userId))
            members_[bookId].append(userId);
        (*book)["memberid"] = userId.toStdString();
        (*book)["membercount"] = 1 + members_[bookId].size();
        return Reply::ok(Json { { "v", *book } });
    });
}

QString FakeBookJoinService::issue(qint64 bookId)
{
    const QString code = QString::number(nextCode_++);
    codes_.insert(code, { bookId, QDateTime::currentMSecsSinceEpoch() });
    return code;
}

std::optional<Json> FakeBookJoinService::bookOfCode(const QString &code) const
{
    const auto found = codes_.constFind(code);
    // A code is still valid at exactly `codeLifeMs`. The limit is read at each lookup, so changing
    // it also affects codes issued earlier.
    if (found == codes_.constEnd()
        || QDateTime::currentMSecsSinceEpoch() - found->issuedMs > codeLifeMs)
        return std::nullopt;
    return books_.find(found->bookId);
}
