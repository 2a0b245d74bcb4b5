/*
 * Drives two dialogs through their own buttons and checks what each leaves behind: the navigator's
 * depth, the links handed to a recording opener and the ignore flag in the key-value settings.
 * Each dialog is opened by show() over the fixture's home and then fetched from the top of the
 * navigator, so it has to be looked up again after another show(). Depth 1 is home alone, depth 2
 * a dialog over it.
 */
#include "gui/remote_config/config_kit_dialogs.h"

#include "base/kv/kv.h"
#include "base/remote_config/upgrade_version_info.h"

#include "support/kit_fixture.h"
#include "support/recording_url_opener.h"
#include "support/temp_settings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {

class ConfigKitDialogsTest : public KitWindowTest
{
protected:
    TempSettings settings;
    RecordingUrlOpener opener;
};

} // namespace

TEST_F(ConfigKitDialogsTest, TheNoticeClosesAndOpensItsLinkOnlyWhenItHasOne)
{
    ConfigKitNoticeDialog::show(home,
        { .title = QStringLiteral("Maintenance"),
            .content = QStringLiteral("Sync pauses tonight."),
            .gotoUrl = QStringLiteral("https://www.nelvox.example/notice") });
    auto *notice = top<ConfigKitNoticeDialog>();
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->moreButton(), nullptr);
    EXPECT_EQ(notice->moreButton()->text(), QStringLiteral("View details"));
    EXPECT_EQ(notice->closeButton()->text(), QStringLiteral("Close"));
    // A tap outside does not close it.
    QTest::mouseClick(nav->top()->parentWidget()->parentWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(nav->depth(), 2);
    notice->moreButton()->click();
    EXPECT_EQ(nav->depth(), 1);
    ASSERT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(opener.opened().first(), QUrl(QStringLiteral("https://www.nelvox.example/notice")));

    // A button title is not enough: with gotoUrl empty there is no more button, although gotoTitle
    // is set.
    ConfigKitNoticeDialog::show(home,
        { .title = QStringLiteral("Hello"),
            .content = QStringLiteral("Welcome"),
            .gotoUrl = QString(),
            .gotoTitle = QStringLiteral("More") });
    auto *plain = top<ConfigKitNoticeDialog>();
    EXPECT_EQ(plain->moreButton(), nullptr);
    plain->closeButton()->click();
    EXPECT_EQ(nav->depth(), 1);
    // The opener keeps its list through the test, so a count still at 1 is the first notice's link
    // and this one opened nothing.
    EXPECT_EQ(opener.opened().size(), 1);
}

TEST_F(ConfigKitDialogsTest, NotNowSetsTheVersionAsideAndUpdateOpensTheDownload)
{
    const UpgradeDialogData offer { .versionName = QStringLiteral("4.2.0"),
        .versionCode = 1400,
        .changeLogs = { QStringLiteral("Faster sync"), QStringLiteral("New charts") },
        .downloadUrl = QStringLiteral("https://www.nelvox.example/download") };
    UpgradeVersionDialog::show(home, offer);
    auto *dialog = top<UpgradeVersionDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->versionLabel()->text(), QStringLiteral("4.2.0-1400"));
    ASSERT_EQ(dialog->changeLogLabels().size(), 2);
    EXPECT_EQ(dialog->changeLogLabels().at(1)->text(), QStringLiteral("New charts"));
    // Relies on the heading being the first label found among the dialog's children; a label
    // created ahead of it would break this.
    EXPECT_EQ(
        dialog->findChildren<QLabel *>().first()->text(), QStringLiteral("New Version Incoming!"));
    EXPECT_FALSE(UpgradeVersionInfo::isIgnored(1400));
    dialog->ignoreButton()->click();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_TRUE(UpgradeVersionInfo::isIgnored(1400));
    // The key ends in the version code, so setting 1400 aside leaves 1401 on offer.
    EXPECT_TRUE(KV::getBool(QStringLiteral("configkit_ignore_version_1400")));
    EXPECT_FALSE(UpgradeVersionInfo::isIgnored(1401));
    EXPECT_TRUE(opener.opened().isEmpty());

    // Version 1400 is ignored by now, yet show() still opens the dialog: it does not consult the
    // flag itself.
    UpgradeVersionDialog::show(home, offer);
    top<UpgradeVersionDialog>()->downloadButton()->click();
    EXPECT_EQ(nav->depth(), 1);
    ASSERT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(
        opener.opened().first().toString(), QStringLiteral("https://www.nelvox.example/download"));
}
