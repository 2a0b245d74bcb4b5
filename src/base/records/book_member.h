#pragma once

#include "base/records/ibean.h"

#include <QString>

#include <optional>

class User;

// A member of a shared book.
class BookMember : public IBean
{
public:
    BookMember() = default;
    BookMember(qint64 bookId, QString id, QString name = QString(), QString avatar = QString());

    qint64 bookId = -1;
    QString id; // the member's user id
    QString name;
    QString avatar;

    // The row key: the decimal book id followed by the user id (book 12, user u9: "12u9").
    QString primaryKey() const { return QString::number(bookId) + id; }

    // None for a missing map; "bookid" must be an integer, "id" a text. "pkey" is computed.
    static std::optional<BookMember> fromJson(const Json &map);
    Json toJson() const override;

    // A member without book (-1) for a user's own profile: his id, name and avatar.
    static BookMember fromUser(const User &user);

    // The signed-in user may leave the book: it is his row and he does not own the book.
    static bool canQuitBook(
        const QString &ownerId, const QString &memberId, const QString &signedInUserId);
    // The signed-in user may remove the member: he owns the book and the row is not his own.
    static bool canRemoveMember(
        const QString &ownerId, const QString &memberId, const QString &signedInUserId);
};
