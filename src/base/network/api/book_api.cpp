/*
 * Builds and posts the requests about books and turns the answers into records. Calls of the
 * "book" area that concern a user start from one helper; the cover list, clearing and merging
 * belong to other areas and name theirs directly. The id of a book travels by bookId(), value() or
 * dataId() depending on the action, so a new call cannot simply copy that choice from its
 * neighbour.
 */
#include "base/network/api/book_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/book_member_list_parser.h"
#include "base/network/parser/empty_parser.h"
#include "base/network/parser/string_list_parser.h"
#include "base/network/parser/string_value_parser.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/records/book_type.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

namespace {

// Each element of "list" read as a Book.
class BookListParser : public AbsListParser<Book>
{
public:
    std::optional<Book> parseItem(const Json &element) const override
    {
        return Book::fromJson(element);
    }
};

// The book under "v" of the answer's data; none when there is none.
class BookParser : public AbsParser<Book>
{
public:
    std::optional<Book> parseFromJson(const std::optional<Json> &data) const override
    {
        // An answer can lack data altogether, so the optional is tested before it is read.
        if (!data || !data->is_object())
            return std::nullopt;
        const auto it = data->find("v");
        // A JSON null counts as missing and does not reach fromJson. A successful answer can thus
        // carry no book, so callers have to test `data` as well as isSuccess().
        if (it == data->end() || it->is_null())
            return std::nullopt;
        return Book::fromJson(*it);
    }
};

// Each element of "list" read as a BookType.
class BookTypeListParser : public AbsListParser<BookType>
{
public:
    std::optional<BookType> parseItem(const Json &element) const override
    {
        return BookType::fromJson(element);
    }
};

CommonRequest<> bookRequest(const QString &action, const QString &userId)
{
    CommonRequest<> request(u"book"_s, action);
    request.userId(apiparams::uid(userId));
    return request;
}

} // namespace

QCoro::Task<ApiResult<QList<Book>>> BookAPI::list(const QString &userId, int kind)
{
    return bookRequest(u"list"_s, userId).type(kind).parser<BookListParser>().post();
}

QCoro::Task<ApiResult<Book>> BookAPI::submit(const QString &userId, const Json &book)
{
    return bookRequest(u"submit"_s, userId).value(jsonDump(book)).parser<BookParser>().post();
}

QCoro::Task<ApiResult<Book>> BookAPI::copy(const QString &userId, qint64 bookId)
{
    // The id goes out as the value here, not through bookId() as in changeVisible.
    return bookRequest(u"copy"_s, userId).value(bookId).parser<BookParser>().post();
}

QCoro::Task<ApiResult<void>> BookAPI::changeVisible(const QString &userId, qint64 bookId)
{
    return bookRequest(u"visible"_s, userId).bookId(bookId).parser<EmptyParser>().post();
}

QCoro::Task<ApiResult<QString>> BookAPI::getInviteCode(const QString &userId, qint64 bookId)
{
    return bookRequest(u"invitecode"_s, userId).bookId(bookId).parser<StringValueParser>().post();
}

QCoro::Task<ApiResult<Book>> BookAPI::getBookInfoByCode(const QString &userId, const QString &code)
{
    // Same parameters and parser as joinBookByCode; the action alone separates looking a book up
    // from joining it.
    return bookRequest(u"infobycode"_s, userId).value(code).parser<BookParser>().post();
}

QCoro::Task<ApiResult<Book>> BookAPI::joinBookByCode(const QString &userId, const QString &code)
{
    return bookRequest(u"addbycode"_s, userId).value(code).parser<BookParser>().post();
}

QCoro::Task<ApiResult<QList<BookMember>>> BookAPI::members(const QString &userId, qint64 bookId)
{
    return bookRequest(u"members"_s, userId).bookId(bookId).parser<BookMemberListParser>().post();
}

QCoro::Task<ApiResult<void>> BookAPI::removeMember(
    const QString &userId, qint64 bookId, const QString &memberId)
{
    // Two different people may be named: userId is who asks, memberId who leaves the book.
    return bookRequest(u"quit"_s, userId)
        .bookId(bookId)
        .value(memberId)
        .parser<EmptyParser>()
        .post();
}

QCoro::Task<ApiResult<void>> BookAPI::deleteBook(const QString &userId, qint64 bookId)
{
    return bookRequest(u"delete"_s, userId).bookId(bookId).parser<EmptyParser>().post();
}

QCoro::Task<ApiResult<void>> BookAPI::saveConfig(
    const QString &userId, qint64 bookId, const std::optional<BookConfig> &config)
{
    // "range" is present in both cases: without a config the value is {"range":null}, not an empty
    // object or a missing "v".
    Json value = Json::object();
    value["range"] = config ? jsonText(config->range) : Json();
    // The book id goes through dataId() here, unlike the member calls, which use bookId().
    return bookRequest(u"config"_s, userId)
        .dataId(bookId)
        .value(jsonDump(value))
        .parser<EmptyParser>()
        .post();
}

QCoro::Task<ApiResult<QList<BookType>>> BookAPI::typeList()
{
    // The action is written with a capital L, unlike "typelist" of the asset area, so the two
    // strings are not interchangeable.
    return CommonRequest(u"book"_s, u"typeList"_s).parser<BookTypeListParser>().post();
}

QCoro::Task<ApiResult<QStringList>> BookAPI::coverList()
{
    return CommonRequest(u"settings"_s, u"headimages"_s).parser<StringListParser>().post();
}

QCoro::Task<ApiResult<void>> BookAPI::clearBook(
    const QString &userId, qint64 bookId, qint64 start, qint64 end)
{
    // Both bounds are handed on unconverted, so the caller supplies them in the unit and order the
    // service reads.
    return CommonRequest(u"data"_s, u"clearbook"_s)
        .userId(apiparams::uid(userId))
        .bookId(bookId)
        .param(u"start"_s, start)
        .param(u"end"_s, end)
        .parser<EmptyParser>()
        .post();
}

QCoro::Task<ApiResult<void>> BookAPI::migrateBook(
    const QString &userId, qint64 sourceBookId, qint64 targetBookId)
{
    // The source goes in bookId() and the target in dataId(); swapping them would merge the wrong
    // way round. This is the one request here marked silent().
    return CommonRequest(u"data"_s, u"mergebook"_s)
        .userId(apiparams::uid(userId))
        .bookId(sourceBookId)
        .dataId(targetBookId)
        .parser<EmptyParser>()
        .silent()
        .post();
}
