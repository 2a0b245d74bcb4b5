/*
 * Answers the requests for book types, covers and book submission from lists that tests can fill
 * and read directly. Each handler goes through answer(), which first looks for a failure set by
 * failWith() and otherwise runs the normal reply. Lists and failures are read when a request
 * arrives, so they may change after construction. The handlers point to this object, which must
 * outlive the requests.
 */
#include "support/fake_book_service.h"

#include <QDateTime>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

namespace {

Json parseValue(const FakeService::Request &request)
{
    // Malformed text gives a discarded value instead of an exception; submit() then refuses it
    // because it is no object.
    return Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
}

// {"range": text} for a text range, else null (the service's form of a book's configuration).
Json configOf(const Json &value)
{
    const auto range = value.find("range");
    if (range == value.end() || !range->is_string() || range->get<std::string>().empty())
        return nullptr;
    return Json { { "range", *range } };
}

} // namespace

FakeBookService::FakeBookService(FakeService &service)
    : service_(service)
{
    service_.on(QStringLiteral("book/typeList"), [this](const FakeService::Request &) {
        return answer(QStringLiteral("book/typeList"), [this] {
            return Reply::ok(Json { { "list", types } });
        });
    });
    service_.on(QStringLiteral("settings/headimages"), [this](const FakeService::Request &) {
        return answer(QStringLiteral("settings/headimages"), [this] {
            return Reply::ok(Json { { "list", covers } });
        });
    });
    service_.on(QStringLiteral("book/submit"), [this](const FakeService::Request &request) {
        return answer(QStringLiteral("book/submit"), [this, request] { return submit(request); });
    });
}

std::optional<Json> FakeBookService::find(qint64 bookId) const
{
    for (const Json &book : books) {
        // The default stands in for a missing "bookid", so such a book is passed over instead of
        // raising an exception.
        if (book.value("bookid", qint64(-2)) == bookId)
            return book;
    }
    return std::nullopt;
}

void FakeBookService::failWith(const QString &path, int ec, const QString &em)
{
    // A second call for the same path replaces the first code and message.
    failures_.insert(path, { ec, em });
}

Json FakeBookService::type(int type, const QString &name, const QString &range)
{
    Json object { { "type", type }, { "name", name.toStdString() },
        { "desc", (name + QStringLiteral(" book")).toStdString() }, { "icon", "" } };
    // The key is present either way: an empty range is written as null, not as empty text.
    object["range"] = range.isEmpty() ? Json(nullptr) : Json(range.toStdString());
    return object;
}

Reply FakeBookService::answer(const QString &path, const std::function<Reply()> &reply) const
{
    // The reply runs only when no failure is set, so a failing "book/submit" changes no book and
    // uses up no id.
    if (const auto failure = failures_.constFind(path); failure != failures_.constEnd())
        return Reply::error(failure->first, failure->second);
    return reply();
}

Reply FakeBookService::submit(const FakeService::Request &request)
{
    const Json value = parseValue(request);
    // The order matters: contains() needs an object to find anything, and reading a missing key of
    // a constant object with [] is not allowed.
    if (!value.is_object() || !value.contains("name") || !value["name"].is_string())
        return Reply::error(400, QStringLiteral("Invalid book"));
    const std::string userId = request.field(QStringLiteral("uid")).toStdString();
    const Json cover = value.value("cover", Json(nullptr));
    // A "bookid" that is no integer, such as text or null, counts as absent, so the request
    // creates a book.
    if (const auto id = value.find("bookid"); id != value.end() && id->is_number_integer()) {
        for (Json &book : books) {
            if (book.value("bookid", qint64(-2)) != id->get<qint64>())
                continue;
            if (book.value("userid", std::string()) != userId)
                return Reply::error(403, QStringLiteral("Only the owner can edit the book"));
            // Only these three fields change. A request without "cover" or "range" clears them,
            // since both then become null.
            book["name"] = value["name"];
            book["cover"] = cover;
            book["config"] = configOf(value);
            return Reply::ok(Json { { "v", book } });
        }
        return Reply::error(404, QStringLiteral("No such book"));
    }
    // The id is taken after the name was checked, so a refused request leaves no gap in the
    // numbers.
    Json book { { "bookid", nextBookId++ }, { "userid", userId }, { "name", value["name"] },
        { "cover", cover }, { "createtime", QDateTime::currentSecsSinceEpoch() }, { "sort", 0 },
        { "visible", 1 }, { "membercount", 1 } };
    // The type is optional, and a number that `types` does not list is stored without a
    // "typename".
    if (const auto type = value.find("type"); type != value.end() && type->is_number_integer()) {
        book["type"] = *type;
        for (const Json &known : types) {
            if (known.value("type", -1) == type->get<int>())
                book["typename"] = known.value("name", std::string());
        }
    }
    book["config"] = configOf(value);
    books.append(book);
    return Reply::ok(Json { { "v", book } });
}
