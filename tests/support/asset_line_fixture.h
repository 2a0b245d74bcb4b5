#pragma once

#include "base/book/user_session.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "gui/asset_record/asset_line_page.h"

#include "support/asset_line_seed.h"
#include "support/balance_fixture.h"
#include "support/fake_api.h"
#include "support/fake_asset_line_service.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/texts_language_scope.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A window over a database signed in as `balance::kUser` with the account line of
// seedAssetLine (account kLineAccount), the "assetline" area on the fake service, English texts
// and the clock at noon of 2024-03-15: what the asset line page's tests and the theme switch's
// open the page on.
class AssetLineWindowTest : public KitWindowTest
{
protected:
    static constexpr qint64 kLineAccount = 7;

    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("line.db")), QString());
        api.signIn(balance::kUser, QStringLiteral("token-1"));
        account = seedAssetLine(*db, server, kLineAccount);
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    }

    // A new asset line page of the account, in yuan, not yet shown.
    AssetLinePage *newPage() const
    {
        return new AssetLinePage(
            account, balance::kUser, QStringLiteral("CNY"), UserSession::app(), db.get());
    }

    TextsLanguageScope english { TextsLanguageScope::english() };
    FakeApi api;
    FakeAssetLineService server { api.service };
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Asset account;
};
