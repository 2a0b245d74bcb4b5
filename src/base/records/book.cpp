/*
 * Converts a book record between JSON and its fields, builds the local default book, and answers
 * questions about access and covers. Reading insists on the book id and the owner and gives the
 * other fields fallbacks; the period configuration and the members are parsed by their own
 * classes. Cover addresses are put together by plain joining, so the host passed in has to bring
 * its own trailing slash.
 */
#include "base/records/book.h"

#include "base/records/json_reader.h"

const QString Book::kDefaultCoverPath
    = QStringLiteral("headerimages2/cover_default.jpg!headerimages2");
const QString Book::kCustomCoverBgPath = QStringLiteral("custom_book_cover.jpg!headerimages2");

QString Book::defaultCover(const QString &resourceHost)
{
    return resourceHost + kDefaultCoverPath;
}

QString Book::customCoverBg(const QString &resourceHost)
{
    return resourceHost + kCustomCoverBgPath;
}

std::optional<Book> Book::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    JsonReader r(map, "Book");
    Book book;
    book.bookId = r.requireInt("bookid");
    book.userid = r.requireText("userid");
    book.name = r.text("name");
    book.cover = r.text("cover");
    book.createtimeInSec = r.intOr("createtime", 0);
    // A new Book starts with sort 0, so a missing value has to clear it explicitly; type starts as
    // none and needs no such branch.
    if (std::optional<qint64> sort = r.optInt("sort"))
        book.sort = int(*sort);
    else
        book.sort.reset();
    if (std::optional<qint64> type = r.optInt("type"))
        book.type = int(*type);
    book.visible = int(r.intOr("visible", 1));
    book.membercount = int(r.intOr("membercount", 1));
    book.typeName = r.text("typename");
    book.memberId = r.text("memberid");
    book.config = BookConfig::fromJson(r.nested("config"));
    book.members = r.list<BookMember>("members", JsonReader::NullList::Empty,
        [](const Json &entry) { return BookMember::fromJson(entry); });
    return book;
}

Json Book::toJson() const
{
    Json json = Json::object();
    json["bookid"] = bookId;
    json["userid"] = jsonText(userid);
    json["name"] = jsonText(name);
    json["cover"] = jsonText(cover);
    json["createtime"] = createtimeInSec;
    json["sort"] = jsonOptional(sort);
    json["type"] = jsonOptional(type);
    json["visible"] = visible;
    json["membercount"] = membercount;
    json["typename"] = jsonText(typeName);
    json["memberid"] = jsonText(memberId);
    // The configuration goes out as text inside the outer object: range "m25" becomes the string
    // {"range":"m25"}.
    json["config"] = config ? config->toJson().dump() : Json().dump();
    return json;
}

Book Book::newDefaultBook(const QString &signedInUserId, const QString &resourceHost,
    const QString &name, const QString &typeName)
{
    // A null user id is turned into an empty, non-null text before it becomes the owner.
    Book book(-1, signedInUserId.isNull() ? QStringLiteral("") : signedInUserId);
    book.name = name;
    book.visible = 1;
    book.membercount = 1;
    book.cover = defaultCover(resourceHost);
    book.typeName = typeName;
    return book;
}

bool Book::canUser(const QString &userId) const
{
    // QString treats null and empty as equal, so without the null test a book that has no member
    // id would match an empty user id.
    return isBookOwner(userId) || (!memberId.isNull() && memberId == userId);
}

bool Book::isMember(const QString &signedInUserId) const
{
    return !isOwner(signedInUserId) && !memberId.isNull() && signedInUserId == memberId;
}

QString Book::getCover(const QString &resourceHost) const
{
    return cover.isEmpty() ? defaultCover(resourceHost) : cover;
}

bool Book::isPureCover() const
{
    return cover == QLatin1String("--") || cover == QLatin1String("-");
}

QString Book::buildCoverImageUrl(const QString &imageKey, const QString &coverImageHost)
{
    return coverImageHost + imageKey + QStringLiteral("!headimages");
}

double Book::getBookRatio(bool landscape, int columns)
{
    // Several columns give 2.0 in either orientation; a single column gives 4.0 in landscape and
    // about 2.48 in portrait.
    if (columns != 1)
        return 2.0;
    return landscape ? 4.0 : 347.0 / 140.0;
}

QString Book::toString() const
{
    const QString range = config ? config->range : QString();
    // The texts are passed to one arg call, which fills the places in a single pass, so a name
    // containing "%3" is not expanded again.
    return QStringLiteral("bookid=%1; name=%2; config=%3; cover=%4")
        .arg(QString::number(bookId), name.isNull() ? QStringLiteral("null") : name,
            range.isNull() ? QStringLiteral("null") : range,
            cover.isNull() ? QStringLiteral("null") : cover);
}
