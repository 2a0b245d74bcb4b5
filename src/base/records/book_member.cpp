/*
 * Converts a member row between JSON and its fields, and holds the rules for leaving a book and
 * removing a member. The two rules are plain comparisons of ids and touch no stored data.
 */
#include "base/records/book_member.h"

#include "base/records/json_reader.h"
#include "base/records/user.h"

BookMember::BookMember(qint64 bookId, QString id, QString name, QString avatar)
    : bookId(bookId)
    , id(std::move(id))
    , name(std::move(name))
    , avatar(std::move(avatar))
{ }

std::optional<BookMember> BookMember::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    JsonReader r(map, "BookMember");
    BookMember member;
    member.bookId = r.requireInt("bookid");
    member.id = r.requireText("id");
    member.name = r.text("name");
    member.avatar = r.text("avatar");
    return member;
}

Json BookMember::toJson() const
{
    Json json = Json::object();
    // Derived from the book id and user id at each write, so a change to either gives the row
    // another key.
    json["pkey"] = primaryKey().toStdString();
    json["bookid"] = bookId;
    json["id"] = jsonText(id);
    json["name"] = jsonText(name);
    json["avatar"] = jsonText(avatar);
    return json;
}

BookMember BookMember::fromUser(const User &user)
{
    return BookMember(-1, user.id, user.name, user.avatar);
}

bool BookMember::canQuitBook(
    const QString &ownerId, const QString &memberId, const QString &signedInUserId)
{
    // Together with canRemoveMember this leaves the owner's own row in place: he can neither quit
    // nor be removed.
    return signedInUserId == memberId && memberId != ownerId;
}

bool BookMember::canRemoveMember(
    const QString &ownerId, const QString &memberId, const QString &signedInUserId)
{
    return signedInUserId == ownerId && ownerId != memberId;
}
