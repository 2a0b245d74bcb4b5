/*
 * Gives the category tests their shared ground: a local database, a fake server and a clock that
 * moves when a test advances it. Tests write local rows with `store` and `storeBill`, put the
 * server's rows into `server`, and run a presenter's task through `await`. They then read the
 * result back as short strings, so that a whole list can be compared in one line. Presenters are
 * built anew on request and share state through the database and the fakes.
 */
#pragma once

#include "base/book/user_session.h"
#include "base/category/manage_presenter.h"
#include "base/database/category_dao.h"
#include "base/database/row_dao.h"

#include "support/dao_fixture.h"
#include "support/fake_api.h"
#include "support/fake_category_service.h"
#include "support/fake_clock.h"

#include <QStringList>

// A database file, the fake service with its category area, a fixed clock and English texts.
// `stored` builds local rows; `names` shows a loaded tree as "Parent[Sub,Sub]".
class CategoryTest : public DaoTest
{
protected:
    using Json = nlohmann::ordered_json;

    // A parent of -1 makes a first-level category. The defaults describe one owned by u1 with sort
    // 0, so a test names just what matters to it.
    static Category cat(qint64 id, const char *name, int type, qint64 book, qint64 parent = -1,
        const char *user = "u1", qint64 sort = 0)
    {
        return FakeCategoryService::category(
            id, QString::fromUtf8(name), type, book, parent, QString::fromUtf8(user), sort);
    }

    // Rows stored earlier stay in place, so a test can add more half-way through.
    void store(const QList<Category> &rows) { CategoryDao(dbp()).saveAll(rows); }

    // A bill of `user` in `book` with category `cateId`.
    void storeBill(qint64 id, const char *user, qint64 book, qint64 cateId)
    {
        // An existing bill with the same id is replaced. The time is offset by the id, so bill 2
        // gets 1700000002 and bills with different ids never share a time.
        RowDao("user_bill", dbp())
            .insertOrReplaceRow(
                Json { { "id", id }, { "userid", user }, { "money", 10 }, { "status", 1 },
                    { "cateid", cateId }, { "time", 1700000000 + id }, { "bookid", book } });
    }
    // "id:cateid@bookid" of every bill, by id.
    QStringList bills()
    {
        QStringList out;
        for (const Json &row : db().query("SELECT id, cateid, bookid FROM user_bill ORDER BY id"))
            out << QStringLiteral("%1:%2@%3")
                       .arg(row["id"].get<qint64>())
                       .arg(row["cateid"].get<qint64>())
                       .arg(row["bookid"].get<qint64>());
        return out;
    }

    // Goes one level deep. A missing and an empty sub-list look alike: both give the bare name
    // without brackets.
    static QStringList names(const QList<Category> &list)
    {
        QStringList out;
        for (const Category &c : list) {
            QString entry = c.name;
            if (c.subList && !c.subList->isEmpty()) {
                QStringList subs;
                for (const Category &s : *c.subList)
                    subs << s.name;
                entry += QStringLiteral("[") + subs.join(QLatin1Char(',')) + QStringLiteral("]");
            }
            out << entry;
        }
        return out;
    }

    // Names with their stored sort values: "Food:2".
    QStringList storedSorts(qint64 book, int type, const QString &user = QStringLiteral("u1"))
    {
        // The user matters for the default book (-1) alone; in any other book the rows of every
        // member are read. Rows come by id and not by sort, so a changed order shows in the
        // numbers while the names keep their places.
        QStringList out;
        for (const Json &row :
            db().query("SELECT name, sort FROM category WHERE bookid=? AND type=? AND "
                       "(bookid!=-1 OR userid=?) ORDER BY id",
                { book, type, user }))
            out << QString::fromStdString(row["name"].get<std::string>()) + QLatin1Char(':')
                    + QString::number(row["sort"].get<qint64>());
        return out;
    }

    // An empty `userId` stands for a signed-out user.
    ManagePresenter presenter(const QString &userId = QStringLiteral("u1"))
    {
        return ManagePresenter(dbp(), userId, UserSession::app());
    }

    // The task is handed on by move because a QCoro task cannot be copied.
    template<class T> T await(QCoro::Task<T> task) { return FakeApi::await(std::move(task)); }

    FakeClock clock;
    FakeApi api;
    // Must stay below `api`: members are initialised in the order of declaration, and this one is
    // built from `api.service`.
    FakeCategoryService server { api.service };
};
