#pragma once

#include "base/records/category.h"

#include "support/fake_service.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// The server's category area on top of a FakeService: it keeps categories (both levels, every
// book and user) and answers "category/listv2", "submitv2", "submitmultiple", "reorder2",
// "movesubcate", "changelevel", "deletecheckv2", "deletev2" and "iconlist" as the service does,
// so a test sees the server's copy change.
//
//   FakeCategoryService area(api.service);
//   area.add(category(10, "Food", 0, -1));
//   area.failWith("category/listv2", 500, "Busy");
//
// Book -1 is one user's ("uid"); any other book is shared by everyone who asks. A new category
// takes the next id from 9000 on.
class FakeCategoryService
{
public:
    explicit FakeCategoryService(FakeService &service);

    // The server's categories, both levels, in the order they were added.
    QList<Category> categories;
    // "count" and "other" of the delete check, per category id (0, 0 when not set).
    QHash<qint64, QPair<int, int>> billCounts;
    // The "v" of a delete answer (1: deleted).
    int deleteAnswer = 1;
    // Names that "submitmultiple" reports under "repeats" instead of creating them.
    QStringList existingNames;
    // When set, the service's own rule on names: a category never shares its name (trimmed)
    // with another of its place (the same parent; at the first level the same book and kind, and
    // the same user in book -1). "submitv2" refuses a new or renamed category whose name is
    // taken with code kNameTakenCode and this message for the request; "submitmultiple" reports
    // such entries, and the repeats within one batch, under "repeats".
    std::function<QString(const FakeService::Request &)> takenNameMessage;
    static constexpr int kNameTakenCode = 1006;
    // The icon library of "iconlist": group headers and icons in order.
    QList<CategoryIcon> icons;

    void add(const Category &category) { categories.append(category); }
    // A fresh id for a category made elsewhere (an import) and then `add`ed.
    qint64 takeId() { return nextId_++; }
    // Adds copies of `set` (both levels) to `bookId` for `userId` under fresh ids, each
    // sub-category under its parent's copy (a sub-category whose parent is not in the set goes
    // under none); the copies, first level first.
    QList<Category> addCopies(const QList<Category> &set, qint64 bookId, const QString &userId);
    // The categories (with their order) and the id counter as one JSON object, and back; false
    // (nothing replaced) for anything else than such an object.
    FakeService::Json state() const;
    bool restore(const FakeService::Json &state);
    std::optional<Category> find(qint64 id) const;
    // Whether a category of the place of `place` (its book, user, kind and parent) other than
    // `except` is named `name`, trimmed.
    bool nameTaken(const Category &place, const QString &name, std::optional<qint64> except) const;
    // The path answers with the error code `ec` and message `em` from now on.
    void failWith(const QString &path, int ec, const QString &em);
    // The path answers success with `data` from now on (a garbled or empty answer).
    void answerWith(const QString &path, const FakeService::Json &data);

    // An entry of the icon library: a group header when `group` is not empty.
    static CategoryIcon icon(
        const QString &name, const QString &address, const QString &group = {});

    // A category record; a sub-category when `parent` > 0.
    static Category category(qint64 id, const QString &name, int type, qint64 book,
        qint64 parent = -1, const QString &user = QStringLiteral("u1"), qint64 sort = 0);

private:
    FakeService::Json list(const FakeService::Request &request) const;
    // The book of a new category: its parent's for a sub-category, else the one sent.
    qint64 bookOf(const FakeService::Request &request) const;
    FakeService::Reply submit(const FakeService::Request &request);
    FakeService::Json submitMultiple(const FakeService::Request &request);
    void reorder(const FakeService::Request &request);
    FakeService::Reply changeParent(const FakeService::Request &request, bool levelChange);

    FakeService &service_;
    qint64 nextId_ = 9000;
};
