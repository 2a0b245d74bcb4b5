/*
 * Answers category requests from a list of `Category` values held in memory, with top-level
 * categories and their sub-categories side by side in `categories`. The constructor ties each path
 * to a handler; most of them read or change that list, while a few replies come from values set
 * beforehand, such as `icons`, `billCounts` and `deleteAnswer`. New entries take their id from
 * `nextId_`, and their level follows from whether they have a parent. Listing rebuilds the
 * two-level tree from level, parent id and sort number. Refusing names already in use is optional
 * and depends on `takenNameMessage` being set.
 */
#include "support/fake_category_service.h"

#include <algorithm>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

namespace {

// Missing values count as 0. The id decides between equal sort numbers, which keeps the result
// predictable although `std::sort` is not stable.
bool bySortThenId(const Category &a, const Category &b)
{
    if (a.sort.value_or(0) != b.sort.value_or(0))
        return a.sort.value_or(0) < b.sort.value_or(0);
    return a.id.value_or(0) < b.id.value_or(0);
}

// `none` stands only for an absent field. A field that is present but not a number gives 0,
// because `toLongLong()` returns 0 on failure.
qint64 fieldId(const FakeService::Request &request, const char *name, qint64 none = -1)
{
    const QString name16 = QString::fromLatin1(name);
    return request.hasField(name16) ? request.field(name16).toLongLong() : none;
}

} // namespace

FakeCategoryService::FakeCategoryService(FakeService &service)
    : service_(service)
{
    service_.on(QStringLiteral("category/listv2"),
        [this](const FakeService::Request &request) { return Reply::ok(list(request)); });
    service_.on(QStringLiteral("category/submitv2"),
        [this](const FakeService::Request &request) { return submit(request); });
    service_.on(QStringLiteral("category/submitmultiple"),
        [this](const FakeService::Request &request) { return Reply::ok(submitMultiple(request)); });
    service_.on(QStringLiteral("category/reorder2"), [this](const FakeService::Request &request) {
        reorder(request);
        return Reply::ok();
    });
    service_.on(QStringLiteral("category/movesubcate"),
        [this](const FakeService::Request &request) { return changeParent(request, false); });
    service_.on(QStringLiteral("category/changelevel"),
        [this](const FakeService::Request &request) { return changeParent(request, true); });
    service_.on(QStringLiteral("category/iconlist"), [this](const FakeService::Request &) {
        Json list = Json::array();
        for (const CategoryIcon &entry : std::as_const(icons)) {
            Json item = entry.toJson();
            if (entry.isGroup()) {
                // The service names the group under "group".
                item.erase("groupname");
                item["group"] = entry.groupName.toStdString();
            }
            list.push_back(item);
        }
        return Reply::ok(Json { { "list", list } });
    });
    service_.on(
        QStringLiteral("category/deletecheckv2"), [this](const FakeService::Request &request) {
            // Both numbers come straight from `billCounts`; the stored categories are not
            // consulted.
            const auto counts = billCounts.value(fieldId(request, "did"));
            return Reply::ok(Json { { "count", counts.first }, { "other", counts.second } });
        });
    service_.on(QStringLiteral("category/deletev2"), [this](const FakeService::Request &request) {
        const qint64 id = fieldId(request, "did");
        // Only the answer 1 removes the category. Any other value is sent back as it is and leaves
        // the list untouched, so a refused deletion can be played through.
        if (deleteAnswer == 1) {
            categories.erase(std::remove_if(categories.begin(), categories.end(),
                                 [id](const Category &c) { return c.id == id; }),
                categories.end());
        }
        return Reply::ok(Json { { "v", deleteAnswer } });
    });
}

std::optional<Category> FakeCategoryService::find(qint64 id) const
{
    for (const Category &category : categories) {
        if (category.id == id)
            return category;
    }
    return std::nullopt;
}

QList<Category> FakeCategoryService::addCopies(
    const QList<Category> &set, qint64 bookId, const QString &userId)
{
    // Stored categories may carry ids that did not come from the counter, so it is first moved
    // past the highest one: with id 340 stored and the counter at 300, the first copy gets 341.
    for (const Category &c : std::as_const(categories))
        nextId_ = std::max(nextId_, c.id.value_or(0) + 1);
    QHash<qint64, qint64> newIds;
    QList<Category> copies;
    // Top-level categories are copied first, so that a sub-category finds its parent's new id
    // whatever the order of `set`. With the counter at 500, a sub-category 12 of parent 11 becomes
    // 501 under 500. If the parent is not in `set`, the copy's parent id becomes -1.
    for (const bool sub : { false, true }) {
        for (const Category &c : set) {
            if ((c.parentId.value_or(-1) > 0) != sub)
                continue;
            Category copy = c;
            copy.id = nextId_++;
            copy.bookId = bookId;
            copy.userid = userId;
            if (c.id)
                newIds.insert(*c.id, *copy.id);
            if (sub)
                copy.parentId = newIds.value(*c.parentId, -1);
            copies.append(copy);
        }
    }
    categories.append(copies);
    return copies;
}

Json FakeCategoryService::state() const
{
    Json list = Json::array();
    for (const Category &category : categories)
        list.push_back(category.toJson());
    return { { "nextId", nextId_ }, { "categories", list } };
}

bool FakeCategoryService::restore(const Json &state)
{
    if (!state.is_object() || !state.value("categories", Json()).is_array()
        || !state.value("nextId", Json()).is_number_integer())
        return false;
    // Entries are read into a local list and swapped in only once all of them converted, so a
    // refused state changes neither the categories nor the counter.
    QList<Category> read;
    try {
        for (const Json &item : state["categories"]) {
            std::optional<Category> category = Category::fromJson(item);
            if (!category)
                return false;
            read.append(*category);
        }
    } catch (const JsonTypeError &) {
        return false;
    }
    categories = std::move(read);
    nextId_ = state["nextId"].get<qint64>();
    return true;
}

void FakeCategoryService::failWith(const QString &path, int ec, const QString &em)
{
    service_.on(path, [ec, em](const FakeService::Request &) { return Reply::error(ec, em); });
}

void FakeCategoryService::answerWith(const QString &path, const Json &data)
{
    // The data is captured by value because the handler runs after this call has returned. The
    // reply is the same whatever the request holds.
    service_.on(path, [data](const FakeService::Request &) { return Reply::ok(data); });
}

CategoryIcon FakeCategoryService::icon(
    const QString &name, const QString &address, const QString &group)
{
    CategoryIcon entry;
    entry.groupName = group;
    entry.name = name;
    entry.icon = address;
    return entry;
}

// Serves both moving and changing level. They differ only when no positive parent id is sent: a
// level change then makes the category top-level, a move is answered with 400.
FakeService::Reply FakeCategoryService::changeParent(
    const FakeService::Request &request, bool levelChange)
{
    const qint64 id = fieldId(request, "did");
    const qint64 parent = fieldId(request, "parentid");
    for (Category &c : categories) {
        if (c.id != id)
            continue;
        if (parent > 0) {
            c.parentId = parent;
            c.level = 2;
        } else if (levelChange) {
            c.parentId = -1;
            c.level = 1;
        } else {
            return Reply::error(400, QStringLiteral("No parent"));
        }
        return Reply::ok(c.toJson());
    }
    return Reply::error(404, QStringLiteral("No such category"));
}

Category FakeCategoryService::category(qint64 id, const QString &name, int type, qint64 book,
    qint64 parent, const QString &user, qint64 sort)
{
    Category c(name, type);
    c.id = id;
    c.bookId = book;
    c.parentId = parent;
    c.level = parent > 0 ? 2 : 1;
    c.userid = user;
    c.sort = sort;
    c.editable = 1;
    c.icon = QString();
    return c;
}

Json FakeCategoryService::list(const FakeService::Request &request) const
{
    const QString uid = request.field(QStringLiteral("uid"));
    const qint64 book = fieldId(request, "bookid");
    const int type = int(fieldId(request, "t"));
    // Book -1 stands for categories without a book, and only there must the user match; for a real
    // book the user is not compared. Type -1, also used when "t" is absent, lets every type
    // through.
    const auto inScope = [&](const Category &c) {
        return c.bookId.value_or(-1) == book && (book != -1 || c.userid == uid)
            && (type == -1 || c.type == type);
    };
    QList<Category> parents;
    for (const Category &c : categories) {
        if (c.level == 1 && inScope(c))
            parents.append(c);
    }
    std::sort(parents.begin(), parents.end(), bySortThenId);
    Json out = Json::array();
    for (const Category &parent : parents) {
        QList<Category> subs;
        for (const Category &c : categories) {
            // Sub-categories are chosen by parent alone, since the scope was already checked on
            // the parent.
            if (c.level == 2 && c.parentId == parent.id)
                subs.append(c);
        }
        std::sort(subs.begin(), subs.end(), bySortThenId);
        Json entry = parent.toJson();
        if (!subs.isEmpty()) {
            Json subList = Json::array();
            for (const Category &sub : subs)
                subList.push_back(sub.toJson());
            entry["sublist"] = subList;
        }
        out.push_back(entry);
    }
    return Json { { "list", out } };
}

// Looks for the name among the siblings `place` would have. Under a parent only that parent's
// sub-categories count; at top level it is those of the same type and book, and without a book
// also the same user. Outer spaces are ignored, so "Food " clashes with "Food". `except` lets an
// edited category keep its own name.
bool FakeCategoryService::nameTaken(
    const Category &place, const QString &name, std::optional<qint64> except) const
{
    const QString wanted = name.trimmed();
    const qint64 parent = place.parentId.value_or(-1);
    const qint64 book = place.bookId.value_or(-1);
    return std::any_of(categories.begin(), categories.end(), [&](const Category &c) {
        if ((except && c.id == except) || c.name.trimmed() != wanted)
            return false;
        if (parent > 0)
            return c.parentId.value_or(-1) == parent;
        return c.parentId.value_or(-1) <= 0 && c.type == place.type && c.bookId.value_or(-1) == book
            && (book != -1 || c.userid == place.userid);
    });
}

qint64 FakeCategoryService::bookOf(const FakeService::Request &request) const
{
    // A sub-category is sent without a book: it lives in its parent's.
    if (const qint64 parent = fieldId(request, "parentid"); parent > 0) {
        if (const std::optional<Category> of = find(parent))
            return of->bookId.value_or(-1);
    }
    // Also reached when the parent id is not found, so the request's own book applies then, or -1
    // without one.
    return fieldId(request, "bookid");
}

Reply FakeCategoryService::submit(const FakeService::Request &request)
{
    const qint64 id = fieldId(request, "did");
    const QString name = request.field(QStringLiteral("v"));
    const QString icon = request.field(QStringLiteral("icon"));
    for (Category &c : categories) {
        // An edit changes name and icon only; place, parent, book and type stay. When no stored
        // category has the id, the code below creates a new one.
        if (id > 0 && c.id == id) {
            if (takenNameMessage && nameTaken(c, name, c.id))
                return Reply::error(kNameTakenCode, takenNameMessage(request));
            c.name = name;
            c.icon = icon;
            return Reply::ok(c.toJson());
        }
    }
    const qint64 parent = fieldId(request, "parentid");
    Category created = category(nextId_, name, int(fieldId(request, "t", 0)), bookOf(request),
        parent, request.field(QStringLiteral("uid")), qint64(categories.size()));
    if (takenNameMessage && nameTaken(created, name, std::nullopt))
        return Reply::error(kNameTakenCode, takenNameMessage(request));
    // The counter moves only after the name check, so a refused name uses up no id.
    ++nextId_;
    created.icon = icon;
    categories.append(created);
    return Reply::ok(created.toJson());
}

Json FakeCategoryService::submitMultiple(const FakeService::Request &request)
{
    // This parse throws on malformed text, so "v" must hold valid JSON.
    const Json entries = Json::parse(request.field(QStringLiteral("v")).toStdString());
    Json created = Json::array();
    Json repeats = Json::array();
    for (const Json &entry : entries) {
        const QString name = QString::fromStdString(entry.value("name", std::string()));
        Category c = category(nextId_, name, int(fieldId(request, "t", 0)), bookOf(request),
            fieldId(request, "parentid"), request.field(QStringLiteral("uid")),
            qint64(categories.size()));
        // A taken name skips just its entry and the rest go on. Created categories are stored at
        // once, so with the name check on, the names A, A, B create A and B and report the second
        // A as a repeat.
        if (existingNames.contains(name)
            || (takenNameMessage && nameTaken(c, name, std::nullopt))) {
            repeats.push_back(entry);
            continue;
        }
        ++nextId_;
        c.icon = QString::fromStdString(entry.value("icon", std::string()));
        categories.append(c);
        created.push_back(c.toJson());
    }
    Json data { { "list", created } };
    if (!repeats.empty())
        data["repeats"] = repeats;
    return data;
}

void FakeCategoryService::reorder(const FakeService::Request &request)
{
    const Json ids = Json::parse(request.field(QStringLiteral("v")).toStdString());
    qint64 position = 0;
    for (const Json &id : ids) {
        for (Category &c : categories) {
            if (c.id == id.get<qint64>())
                c.sort = position;
        }
        // The position advances even for an id that matches nothing: if 99 is unknown, [5, 99, 7]
        // gives 5 the sort number 0 and 7 the number 2.
        ++position;
    }
}
