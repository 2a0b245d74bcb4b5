#pragma once

#include "support/fake_book_service.h"
#include "support/fake_service.h"

#include <QHash>
#include <QString>

// Copying books and sharing them by invitation code, over the books of a FakeBookService:
// "book/copy" (a new book of the caller with the source's name and cover), "book/invitecode"
// (the owner of a stored book gets an 8-digit code, valid for `codeLifeMs`), "book/infobycode"
// (the book of a valid code) and "book/addbycode" (the caller becomes a member of that book;
// the answer carries his "memberid").
//
//   FakeBookService books(api.service);
//   FakeBookJoinService join(api.service, books);
//   const QString code = join.issue(5000); // as if its owner had asked
class FakeBookJoinService
{
public:
    using Json = FakeService::Json;

    FakeBookJoinService(FakeService &service, FakeBookService &books);

    qint64 codeLifeMs = 5 * 60 * 1000;
    // "book/infobycode" answers 200 without a book (a garbled answer).
    bool answerWithoutBook = false;

    // A new code for the book `bookId` (numbered from 10000000 on).
    QString issue(qint64 bookId);
    // The user ids that joined the book `bookId`, in order.
    QStringList membersOf(qint64 bookId) const { return members_.value(bookId); }

private:
    struct Code
    {
        qint64 bookId = 0;
        qint64 issuedMs = 0;
    };
    std::optional<Json> bookOfCode(const QString &code) const;

    FakeBookService &books_;
    QHash<QString, Code> codes_;
    QHash<qint64, QStringList> members_;
    qint64 nextCode_ = 10000000;
};
