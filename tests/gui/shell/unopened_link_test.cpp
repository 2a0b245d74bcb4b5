// A web address that no browser can open: the window shows it to copy (the notice that the root
// view installs), and its screenshots in both themes and languages (unopened_link_* with
// NELVOX_SCREENSHOTS_DIR set).
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/user_info/wechat_auth_helper.h"
#include "base/utils/app_config.h"
#include "base/utils/when_done.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/unopened_link_dialog.h"
#include "gui/shell/root_view.h"
#include "gui/user_info/user_baned_notice.h"

#include "support/kit_fixture.h"
#include "support/recording_toasts.h"
#include "support/recording_url_opener.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// The field, its selection and the clipboard are all compared with this string character for
// character, so it has to come through a QUrl unchanged.
const QString kGuide = QStringLiteral("https://docs.nelvox.example/guide/");

class UnopenedLinkTest : public KitWindowTest
{
protected:
    TempSettings settings; // the root view reads its switches
    RecordingUrlOpener browser;
};

TEST_F(UnopenedLinkTest, TheWindowShowsTheAddressToCopy)
{
    // A refusing recorder still notes each address but reports that it could not be opened, which
    // is what sends the link on to the notice.
    browser.refuse = true;
    {
        // Its lifetime bounds the installed notice: the block ends before the second openGoto, so
        // that call meets no notice at all.
        RootView root;
        RecordingToasts toasts; // over the root view's own
        GotoHandler::openGoto(kGuide);
        ASSERT_TRUE(spinUntil([] { return unopenedLinkField() != nullptr; }));
        QLineEdit *field = unopenedLinkField();
        EXPECT_EQ(field->text(), kGuide);
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->selectedText(), kGuide);
        NXDialogReact *dialog = nullptr;
        // Climbs from the field through its parents and stops at the first dialog, so the title
        // and buttons checked below belong to the dialog that holds this field.
        for (QWidget *w = field; w && !dialog; w = w->parentWidget())
            dialog = qobject_cast<NXDialogReact *>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->titleLabel()->text(), S::current().link_open_failed_title());
        EXPECT_EQ(dialog->confirmButton()->text(), S::current().common_copy());
        dialog->confirmButton()->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kGuide);
        EXPECT_EQ(toasts.messages().value(0), S::current().common_copied());
        // The copy closes the dialog, but its widgets go by deferred deletion; until that has run
        // the field could still be found.
        flushDeletes();
        EXPECT_EQ(unopenedLinkField(), nullptr);
    }
    // Without the root view nothing is shown (and nothing fails).
    GotoHandler::openGoto(kGuide);
    flushDeletes();
    EXPECT_EQ(unopenedLinkField(), nullptr);
}

// The links outside the rows and pages of web addresses tell too: the link of the banned-account
// notice and the sign-in page of WeChat.
TEST_F(UnopenedLinkTest, TheBannedNoticeLinkAndTheWeChatSignInTellTheAddress)
{
    browser.refuse = true;
    QList<QUrl> told;
    // Replaces the dialog by a list, and the notice is called within the opening itself: the sizes
    // are checked right after each link without spinning the event loop.
    UrlOpener::installUnopenedNotice([&told](const QUrl &address) { told.append(address); });

    ASSERT_EQ(buildUserBanedAPICallback(nav)(8888, QStringLiteral(R"({"code":40008,"msg":"x"})")),
        std::optional<bool>(true));
    QLabel *link = nullptr;
    // The notice hands out no pointer to its label, so every living widget is searched for a label
    // whose text holds an anchor.
    ASSERT_TRUE(spinUntil([&link] {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *label = qobject_cast<QLabel *>(widget);
            if (label && label->text().contains(QStringLiteral("<a href")))
                link = label;
        }
        return link != nullptr;
    }));
    const QUrl bannedInfo(AppConfig::current().bannedAccountInfoUrl);
    // The signal is emitted directly, which spares finding where the anchor lies within the
    // laid-out text.
    emit link->linkActivated(bannedInfo.toString());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first(), bannedInfo);

    WeChatAuthHelper weChat;
    weChat.startAuth();
    ASSERT_EQ(told.size(), 2);
    // The address carries the state of this very attempt, so the expected one can be built only
    // after startAuth, from the pending state.
    EXPECT_EQ(told.last(), WeChatAuthHelper::qrConnectUrl(weChat.pendingState()));
    EXPECT_EQ(browser.opened().size(), 2);
    // The installed function refers to the local list, so it must be taken out before the test
    // returns.
    UrlOpener::installUnopenedNotice({});
}

TEST_F(UnopenedLinkTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    // The width picks the file name: 1000 is over 600 and adds "_wide", 420 adds nothing.
    for (const QSize size : { QSize(420, 700), QSize(1000, 700) }) {
        nav->resize(size);
        forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
            whenDone(showUnopenedLinkDialog(nav, QUrl(kGuide)), nav, [] {});
            ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() != nullptr; }));
            QCoreApplication::processEvents();
            const QImage image = renderWidget(nav);
            EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
            EXPECT_TRUE(saveWidgetScreenshot(nav,
                shots
                    + QStringLiteral("/unopened_link%1_%2.png")
                          .arg(size.width() > 600 ? QStringLiteral("_wide") : QString(),
                              look.suffix())));
            // Each look needs the former dialog gone first, or the next wait would be met at once
            // by the old one.
            top<NXDialogReact>()->cancelButton()->click();
            ASSERT_TRUE(spinUntil([this] { return top<NXDialogReact>() == nullptr; }));
        });
    }
}

} // namespace
