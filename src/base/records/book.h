#pragma once

#include "base/records/book_config.h"
#include "base/records/book_member.h"
#include "base/records/ibean.h"

#include <QList>
#include <QString>

#include <optional>

// A book (ledger). Book -1 is the user's local default book. A shared book carries, in
// `memberId`, the id of the signed-in member it was shared with.
class Book : public IBean
{
public:
    Book() = default;
    Book(qint64 bookId, QString userid, QString name = QString())
        : bookId(bookId)
        , userid(std::move(userid))
        , name(std::move(name))
    { }

    qint64 bookId = -1;
    QString userid; // the owner
    QString name;
    QString cover; // image address; "-" or "--": a plain colour
    qint64 createtimeInSec = 0;
    std::optional<int> sort = 0;
    std::optional<int> type;
    int visible = 1;
    int membercount = 1;
    QString typeName;
    QString memberId;
    std::optional<BookConfig> config;
    // The members, when the answer carries them; never written.
    std::optional<QList<BookMember>> members;

    // Path of the built-in cover on the resource host, and of the background shown behind a
    // custom cover.
    static const QString kDefaultCoverPath;
    static const QString kCustomCoverBgPath;
    // The addresses of those two images under `resourceHost` (which ends in "/").
    static QString defaultCover(const QString &resourceHost);
    static QString customCoverBg(const QString &resourceHost);

    // None for a missing map; "config" may be an object or its JSON text.
    static std::optional<Book> fromJson(const Json &map);
    // Server and table form: "config" is always one JSON text ("null" without a range).
    Json toJson() const override;

    // The fixed Chinese name of the local default book (id -1), which it keeps until its owner
    // renames it: a stored record name, never shown as such (views name the book through
    // RecordTexts::bookName, which gives the display language's "book_default_name").
    static QString defaultName() { return QStringLiteral("初始账本"); }
    // The local default book of `signedInUserId` ("" when signed out), by default with the
    // fixed Chinese name and no type name (RecordTexts::defaultBook gives the display
    // language's).
    static Book newDefaultBook(const QString &signedInUserId, const QString &resourceHost,
        const QString &name = defaultName(), const QString &typeName = QString());

    bool isVisible() const { return visible == 1; }
    bool canUser(const QString &userId) const;
    bool isBookOwner(const QString &userId) const { return userid == userId; }
    bool isOwner(const QString &signedInUserId) const { return signedInUserId == userid; }
    bool isMember(const QString &signedInUserId) const;

    // The cover, or the built-in cover under `resourceHost` when none is set.
    QString getCover(const QString &resourceHost) const;
    bool isPureCover() const;
    // Address of an uploaded cover image under the cover image host.
    static QString buildCoverImageUrl(const QString &imageKey, const QString &coverImageHost);
    // Width-to-height ratio of a book card in the book list.
    static double getBookRatio(bool landscape, int columns);

    // Debug text.
    QString toString() const;

    // Two records are the same book when their ids are equal.
    bool operator==(const Book &other) const { return bookId == other.bookId; }
};
