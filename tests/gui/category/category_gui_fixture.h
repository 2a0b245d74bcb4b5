/*
 * Gives the category tests their common ground: SetUp opens a database and points the shared
 * BookManager at it, cat() builds a row, and store() writes rows to the table only, so a test that
 * needs them on the fake server adds them there too. A derived SetUp must call this one before
 * dbp() or store(), as db_ is null until then.
 */
#pragma once

#include "base/book/book_manager.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "gui/kit/category_painter.h"

#include "support/fake_api.h"
#include "support/fake_category_service.h"
#include "support/kit_fixture.h"

#include <QTemporaryDir>

#include <memory>

// A window with a navigator (KitWindowTest), a database file of its own that the current-book
// manager reads too, the fake service with its category area, and English texts.
class CategoryWindowTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db_ = DBProvider::openDatabase(dir_.filePath(QStringLiteral("gui.db")), QString());
        BookManager::bookManager().setDatabase(db_.get());
        BookManager::bookManager().init();
        CategoryPainter::clearCache();
    }
    void TearDown() override
    {
        // The window goes while the database is still open; then the manager drops its plain
        // pointer before db_ is destroyed.
        KitWindowTest::TearDown();
        BookManager::bookManager().setDatabase(nullptr);
        BookManager::bookManager().init();
    }

    Database *dbp() { return db_.get(); }

    static Category cat(qint64 id, const char *name, int type, qint64 book, qint64 parent = -1,
        const char *user = "u1", qint64 sort = 0)
    {
        return FakeCategoryService::category(
            id, QString::fromUtf8(name), type, book, parent, QString::fromUtf8(user), sort);
    }
    void store(const QList<Category> &rows) { CategoryDao(dbp()).saveAll(rows); }

    QTemporaryDir dir_;
    std::unique_ptr<Database> db_;
    FakeApi api;
    FakeCategoryService server { api.service };
};
