#pragma once

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "gui/navigation/overlay_route_host.h"

#include "support/fake_api.h"
#include "support/kit_fixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

// The window of the account sheets' tests: a signed-in user of the fake service and a fresh
// database file, with the clicks and the sheet frame the tests look at.
class AssetSheetTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("sheet.db")), QString());
        api.signIn();
    }

    // A left click in the middle of `widget`, which must be there.
    static void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(
            widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    // The rounded frame a sheet's content lies in, as the user sees it.
    static QWidget *frameOf(QWidget *content)
    {
        for (QWidget *w = content; w; w = w->parentWidget()) {
            if (auto *host = qobject_cast<OverlayRouteHost *>(w))
                return host->frame();
        }
        return content;
    }

    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};
