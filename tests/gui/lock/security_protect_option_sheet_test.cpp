#include "gui/lock/security_protect_option_sheet.h"

#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/lock/local_auth_kit.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/lock/local_auth_code_set_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/navigation/overlay_route_host.h"
#include "gui/theme/icons.h"

#include "support/kit_fixture.h"
#include "support/recording_toasts.h"
#include "support/shown_texts.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SecurityProtectOptionSheetTest : public KitWindowTest
{
protected:
    // Opens the sheet from the home page as the settings page does.
    SecurityProtectOptionSheet *open()
    {
        SecurityProtectOptionSheet::show(home, [this] { ++changes; });
        return top<SecurityProtectOptionSheet>();
    }

    void typeCode(LocalAuthCodeSetWidget *entry, const QString &digits)
    {
        for (const QChar d : digits)
            entry->onNumber(QString(d));
    }

    TempSettings settings;
    RecordingToasts toasts;
    int changes = 0;
};

} // namespace

TEST_F(SecurityProtectOptionSheetTest, SettingTheCodeTwiceTurnsTheLockOnAndTheSheetStaysOpen)
{
    SecurityProtectOptionSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->codeSwitch()->value());
    const QStringList texts = shownTexts(sheet);
    EXPECT_TRUE(texts.contains("Security Protection"));
    EXPECT_TRUE(texts.contains("Numeric"));
    EXPECT_TRUE(texts.contains("Not Set"));
    EXPECT_FALSE(texts.contains("Fingerprint/Face Unlock")) << "no biometric rows on this build";

    sheet->tapCode();
    LocalAuthCodeSetWidget *entry = sheet->codeEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(nav->top(), entry->parentWidget());

    // A mismatched second entry: nothing stored, the entry stays open.
    typeCode(entry, QStringLiteral("1234"));
    typeCode(entry, QStringLiteral("9999"));
    EXPECT_EQ(entry->errorText(), S::current().security_code_step_error());
    EXPECT_EQ(LocalAuthKit::securityType(), -1);
    EXPECT_EQ(changes, 0);

    typeCode(entry, QStringLiteral("1234"));
    flushDeletes();
    EXPECT_EQ(nav->top(), sheet) << "the entry closed, the sheet stays";
    EXPECT_EQ(sheet->codeEntry(), nullptr);
    EXPECT_EQ(LocalAuthKit::securityType(), 2);
    EXPECT_TRUE(LocalAuthKit::matchSecurityCode(QStringLiteral("1234")));
    EXPECT_TRUE(sheet->codeSwitch()->value());
    EXPECT_EQ(toasts.messages(), QStringList { "Security Verification Enabled" });
    EXPECT_EQ(changes, 1);
    // The code is nowhere on the sheet, nor in its accessible names.
    for (const QWidget *widget : sheet->findChildren<QWidget *>())
        EXPECT_FALSE(widget->accessibleName().contains(QStringLiteral("1234")));
    EXPECT_FALSE(shownTexts(sheet).join(u' ').contains(QStringLiteral("1234")));
    EXPECT_EQ(SecurityModeIcons::glyphsFor(LocalAuthKit::securityType()),
        QStringList { Icons::kPassword });

    // Not Set: -1, the toast, the sheet closes.
    sheet->tapNotSet();
    flushDeletes();
    EXPECT_EQ(nav->top(), home);
    EXPECT_EQ(LocalAuthKit::securityType(), -1);
    EXPECT_FALSE(KV::containsKey(KV::userKey(QStringLiteral("securityPinCode"))));
    EXPECT_EQ(toasts.messages().last(), "Security Verification Disabled");
    EXPECT_EQ(changes, 2);
}

TEST_F(SecurityProtectOptionSheetTest, CancellingTheEntryAndNotSetWithoutALockChangeNothing)
{
    SecurityProtectOptionSheet *sheet = open();
    sheet->tapCode();
    ASSERT_NE(sheet->codeEntry(), nullptr);
    typeCode(sheet->codeEntry(), QStringLiteral("1234"));
    const auto cancel = nav->top()->findChildren<QAbstractButton *>();
    QAbstractButton *cancelButton = nullptr;
    for (QAbstractButton *button : cancel) {
        if (button->text() == S::current().common_cancel())
            cancelButton = button;
    }
    ASSERT_NE(cancelButton, nullptr);
    QTest::mouseClick(cancelButton, Qt::LeftButton);
    flushDeletes();
    EXPECT_EQ(nav->top(), sheet);
    EXPECT_FALSE(sheet->codeSwitch()->value());
    EXPECT_EQ(LocalAuthKit::securityType(), -1);

    // "Not Set" with mode -1 only closes the sheet.
    sheet->tapNotSet();
    flushDeletes();
    EXPECT_EQ(nav->top(), home);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(toasts.messages(), QStringList());
    EXPECT_EQ(SecurityModeIcons::glyphsFor(-1), QStringList());
    EXPECT_EQ(
        SecurityModeIcons::glyphsFor(3), (QStringList { Icons::kFingerprint, Icons::kPassword }));
}

// The code row by the keys: Return asks for the code and, once it is set, the row made anew
// holds the keys; Space then turns the lock off and the keys stay on the row again (they had gone
// to the next stop as the row was rebuilt under them).
TEST_F(SecurityProtectOptionSheetTest, TheCodeRowKeepsTheKeysAcrossItsTurns)
{
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    SecurityProtectOptionSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    sheet->codeRow()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(sheet->codeRow()->hasFocus());

    QTest::keyClick(sheet->codeRow(), Qt::Key_Return);
    ASSERT_NE(sheet->codeEntry(), nullptr);
    typeCode(sheet->codeEntry(), QStringLiteral("1234"));
    typeCode(sheet->codeEntry(), QStringLiteral("1234"));
    flushDeletes();
    ASSERT_EQ(nav->top(), sheet);
    EXPECT_TRUE(sheet->codeSwitch()->value());
    EXPECT_EQ(QApplication::focusWidget(), sheet->codeRow());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    flushDeletes();
    EXPECT_FALSE(sheet->codeSwitch()->value());
    EXPECT_EQ(LocalAuthKit::securityType(), -1);
    EXPECT_EQ(QApplication::focusWidget(), sheet->codeRow());
}

TEST_F(SecurityProtectOptionSheetTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString outDir = screenshotDir(temp.path());
    LocalAuthKit::saveSecurityType(2, QStringLiteral("2580"));
    // A narrow window: the sheet rises from the bottom across its whole width.
    nav->resize(520, 900);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        SecurityProtectOptionSheet *sheet = open();
        ASSERT_NE(sheet, nullptr);
        spinFor(30);
        // The rounded frame the sheet lies in, as the user sees it.
        QWidget *frame = sheet;
        for (QWidget *w = sheet; w; w = w->parentWidget()) {
            if (auto *host = qobject_cast<OverlayRouteHost *>(w))
                frame = host->frame();
        }
        EXPECT_EQ(look.dark, meanLightness(renderWidget(frame)) < 0.5);
        EXPECT_TRUE(saveWidgetScreenshot(frame,
            QDir(outDir).filePath(QStringLiteral("lock_options_sheet_") + look.suffix() + ".png")));
        nav->pop();
        flushDeletes();
    });
}
