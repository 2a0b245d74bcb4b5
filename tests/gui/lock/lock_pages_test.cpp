#include "gui/lock/auth_panel_code.h"
#include "gui/lock/code_marks.h"
#include "gui/lock/local_auth_code_set_widget.h"
#include "gui/lock/local_auth_error_sheet.h"
#include "gui/lock/local_auth_page.h"
#include "gui/lock/pin_code_panel.h"

#include "base/book/user_session.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/lock/local_auth_kit.h"
#include "gui/kit/decoration.h"
#include "gui/theme/app_theme.h"
#include "support/fake_clock.h"
#include "support/fake_timers.h"
#include "support/qt_printers.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class LockPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        languageProvider().set(QLocale(QLocale::English));
        LocalAuthKit::saveSecurityType(2, QStringLiteral("1234"));
    }

    TempSettings settings;
};

void press(QWidget *target, Qt::Key key, const QString &text = {}, bool autoRepeat = false,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(target, &event);
}

void release(QWidget *target, Qt::Key key, const QString &text = {})
{
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST_F(LockPagesTest, CodeIsTypedByKeysWithRepeatsAndBackspaceButNeverByReleasesOrOtherKeys)
{
    QList<bool> reports;
    AuthPanelCode panel(
        false, [&](bool ok) { reports << ok; }, UserSession::app());
    panel.resize(400, 800);

    press(&panel, Qt::Key_1, QStringLiteral("1"));
    release(&panel, Qt::Key_1, QStringLiteral("1"));
    EXPECT_EQ(panel.typedDigits(), QStringLiteral("1")) << "a release types nothing";
    press(&panel, Qt::Key_2, QStringLiteral("2"));
    press(&panel, Qt::Key_2, QStringLiteral("2"), /*autoRepeat=*/true);
    EXPECT_EQ(panel.typedDigits(), QStringLiteral("122")) << "a held key repeats";

    // Other keys do nothing: letters, function keys, signs, the number pad's arrows.
    for (const Qt::Key k : { Qt::Key_A, Qt::Key_F1, Qt::Key_Exclam, Qt::Key_Space, Qt::Key_Home })
        press(&panel, k);
    EXPECT_EQ(panel.typedDigits(), QStringLiteral("122"));

    press(&panel, Qt::Key_Backspace);
    press(&panel, Qt::Key_Backspace, {}, /*autoRepeat=*/true);
    EXPECT_EQ(panel.typedDigits(), QStringLiteral("1"));
    press(&panel, Qt::Key_Delete);
    press(&panel, Qt::Key_Delete);
    EXPECT_EQ(panel.typedDigits(), QString()) << "deleting nothing changes nothing";
    EXPECT_FALSE(panel.isWrongCode());

    // A wrong code clears the digits and says so; nothing is reported, nothing counted.
    for (int i = 0; i < 4; ++i)
        press(&panel, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(panel.typedDigits(), QString());
    EXPECT_TRUE(panel.isWrongCode());
    EXPECT_EQ(panel.titleText(), S::current().security_code_verify_failed());
    EXPECT_TRUE(reports.isEmpty());

    // The right code unlocks although the wrong-code title still stands (the number pad types
    // as the digit row does); the digits stay and a fifth is ignored.
    press(&panel, Qt::Key_1, QStringLiteral("1"), false, Qt::KeypadModifier);
    press(&panel, Qt::Key_2, QStringLiteral("2"));
    press(&panel, Qt::Key_3, QStringLiteral("3"));
    EXPECT_EQ(panel.titleText(), S::current().security_code_verify_failed());
    press(&panel, Qt::Key_4, QStringLiteral("4"));
    EXPECT_EQ(reports, QList<bool> { true });
    press(&panel, Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(panel.typedDigits(), QStringLiteral("1234"));
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(LockPagesTest, KeypadTypesAndDeletesByMouse)
{
    QList<bool> reports;
    AuthPanelCode panel(
        false, [&](bool ok) { reports << ok; }, UserSession::app());
    panel.resize(400, 800);
    panel.show();
    EXPECT_EQ(panel.bottomLink(), nullptr) << "without biometrics the bottom row is empty";
    for (const char *k : { "4", "3", "delete", "2" })
        QTest::mouseClick(panel.key(QString::fromLatin1(k)), Qt::LeftButton);
    EXPECT_EQ(panel.typedDigits(), QStringLiteral("42"));
    QTest::mouseClick(panel.key(QStringLiteral("delete")), Qt::LeftButton);
    QTest::mouseClick(panel.key(QStringLiteral("delete")), Qt::LeftButton);
    for (const char *k : { "1", "2", "3", "4" })
        QTest::mouseClick(panel.key(QString::fromLatin1(k)), Qt::LeftButton);
    EXPECT_EQ(reports, QList<bool> { true });
}

TEST_F(LockPagesTest, SettingACodeTakesTheSameDigitsTwice)
{
    QStringList set;
    LocalAuthCodeSetWidget widget([&](const QString &code) { set << code; });
    widget.resize(360, 480);
    widget.show();
    auto tap = [&](const QString &digits) {
        for (const QChar d : digits)
            QTest::mouseClick(widget.keypad()->key(QString(d)), Qt::LeftButton);
    };
    EXPECT_EQ(widget.titleText(), S::current().security_code_step_1());
    tap(QStringLiteral("123"));
    EXPECT_EQ(widget.step(), 1);
    tap(QStringLiteral("4"));
    EXPECT_EQ(widget.step(), 2);
    EXPECT_EQ(widget.titleText(), S::current().security_code_step_2());
    EXPECT_EQ(widget.errorText().trimmed(), QString());

    // A different second entry: the mismatch text, step 2 again with an empty second entry.
    tap(QStringLiteral("1243"));
    EXPECT_TRUE(widget.isMismatch());
    EXPECT_EQ(widget.errorText(), S::current().security_code_step_error());
    EXPECT_EQ(widget.step(), 2);
    EXPECT_EQ(widget.secondEntry(), QString());
    EXPECT_EQ(widget.firstEntry(), QStringLiteral("1234"));
    EXPECT_TRUE(set.isEmpty());

    // The same code again (by keyboard this time) sets it, once.
    tap(QStringLiteral("12"));
    press(&widget, Qt::Key_3, QStringLiteral("3"));
    press(&widget, Qt::Key_4, QStringLiteral("4"));
    EXPECT_EQ(set, QStringList { QStringLiteral("1234") });
    tap(QStringLiteral("5678"));
    EXPECT_EQ(set.size(), 1);
}

TEST_F(LockPagesTest, CodeMarksFillOnePlacePerTypedDigitInBothLooks)
{
    // The lock's panel: check-mark circles that follow the digits and empty on a wrong code.
    AuthPanelCode panel(
        false, [](bool) {}, UserSession::app());
    ASSERT_EQ(panel.marks()->look(), CodeMarks::Look::CheckCircles);
    EXPECT_EQ(panel.marks()->places(), AuthPanelCode::kCodeLength);
    press(&panel, Qt::Key_1, QStringLiteral("1"));
    press(&panel, Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(panel.marks()->count(), 2);
    press(&panel, Qt::Key_Backspace);
    EXPECT_EQ(panel.marks()->count(), 1);
    for (int i = 0; i < 3; ++i)
        press(&panel, Qt::Key_9, QStringLiteral("9"));
    EXPECT_EQ(panel.marks()->count(), 0) << "a wrong code empties the places";

    // The code-setting view: dots for the entry being typed, empty again for the second entry.
    LocalAuthCodeSetWidget setter([](const QString &) {});
    ASSERT_EQ(setter.marks()->look(), CodeMarks::Look::Dots);
    for (const QChar d : QStringLiteral("123"))
        setter.onNumber(QString(d));
    EXPECT_EQ(setter.marks()->count(), 3);
    setter.onNumber(QStringLiteral("4"));
    EXPECT_EQ(setter.step(), 2);
    EXPECT_EQ(setter.marks()->count(), 0);

    // Each look: the count is held to the places, and a filled place looks unlike an empty one
    // while the places left keep their look.
    for (const CodeMarks::Look look : { CodeMarks::Look::CheckCircles, CodeMarks::Look::Dots }) {
        CodeMarks marks(look, 4);
        marks.setCount(9);
        EXPECT_EQ(marks.count(), 4);
        marks.setCount(-2);
        EXPECT_EQ(marks.count(), 0);
        const QImage empty = renderWidget(&marks, 1.0);
        marks.setCount(1);
        const QImage one = renderWidget(&marks, 1.0);
        const int place = marks.width() / 4;
        EXPECT_NE(empty.copy(0, 0, place, marks.height()), one.copy(0, 0, place, marks.height()));
        EXPECT_EQ(empty.copy(place, 0, marks.width() - place, marks.height()),
            one.copy(place, 0, marks.width() - place, marks.height()));
    }
}

// A window behind the lock: a bright button-like block and a line of bold text on the page.
class BusyBackdrop : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::current().canvasColor);
        p.fillRect(QRect(360, 200, 72, 72), QColor(0x37, 0x92, 0xFA));
        p.fillRect(QRect(250, 320, 300, 24), AppTheme::current().textMain);
    }
};

TEST_F(LockPagesTest, TheWindowBehindTheLockShowsOnlyAsFaintGreyShades)
{
    LocalAuthKit::saveSecurityType(LocalAuthKit::kSecurityProtectNone, QString());
    for (const bool dark : { false, true }) {
        AppTheme::instance().apply(AppTheme::build(dark));
        QWidget window;
        window.resize(800, 600);
        auto *behind = new BusyBackdrop;
        behind->setParent(&window);
        behind->setGeometry(window.rect());
        auto *page = new LocalAuthPage([](bool) {}, UserSession::app(), behind, &window);
        page->setGeometry(window.rect());
        window.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasBackdrop(); }, 2000));
        const QImage shot = renderWidget(page, 1.0);
        const QColor plain = shot.pixelColor(10, 590);
        double worstContrast = 1.0;
        double worstSaturation = 0.0;
        for (int y = 0; y < shot.height(); y += 4) {
            for (int x = 0; x < shot.width(); x += 4) {
                const QColor c = shot.pixelColor(x, y);
                worstContrast = std::max(worstContrast, contrastRatio(c, plain));
                worstSaturation = std::max(worstSaturation, double(c.hsvSaturationF()));
            }
        }
        // (Blurred 8 times smaller under a 90 % veil, the block showed as a blue key: 1.26, 0.49.)
        EXPECT_LT(worstContrast, 1.1) << (dark ? "dark" : "light");
        EXPECT_LT(worstSaturation, 0.02) << (dark ? "dark" : "light");
    }
    AppTheme::instance().apply(AppTheme::build(false));
}

// Log Out resets the lock, then signs out the session the sheet was given (no account manager
// needed); Close does neither.
TEST_F(LockPagesTest, TheErrorSheetsLogOutResetsTheLockAndSignsItsSessionOut)
{
    User user;
    user.id = QStringLiteral("u1");
    FixedUserSession session(user, Book());
    {
        LocalAuthErrorSheet sheet(session);
        sheet.closeButton()->click();
        EXPECT_EQ(session.signOuts(), 0);
        EXPECT_FALSE(LocalAuthKit::isNotSet());
    }
    LocalAuthErrorSheet sheet(session);
    sheet.logoutButton()->click();
    EXPECT_EQ(session.signOuts(), 1);
    EXPECT_FALSE(session.signedIn());
    EXPECT_TRUE(LocalAuthKit::isNotSet());
}

// After five wrong codes the panel counts the wait down in its title and takes no digits, by
// key or mouse, the right code neither, until the wait has passed; the way out stays. A panel
// made during a wait (the lock page of the next run) shows it at once.
TEST_F(LockPagesTest, TheCodePanelRefusesCodesDuringTheWaitAfterWrongOnes)
{
    FakeClock clock;
    FakeTimers timers;
    QList<bool> reports;
    auto panel = std::make_unique<AuthPanelCode>(
        false, [&](bool ok) { reports << ok; }, UserSession::app());
    panel->resize(400, 800);
    const auto type = [&](const QString &digits) {
        for (const QChar d : digits)
            press(panel.get(), Qt::Key(Qt::Key_0 + d.digitValue()), QString(d));
    };
    for (int i = 0; i < 4; ++i)
        type(QStringLiteral("9999"));
    EXPECT_FALSE(panel->isWaiting());
    EXPECT_EQ(panel->titleText(), S::current().security_code_verify_failed());
    type(QStringLiteral("9999"));
    EXPECT_TRUE(panel->isWaiting());
    EXPECT_EQ(panel->titleText(), QStringLiteral("Too many wrong attempts, try again in 0:30"));

    type(QStringLiteral("12"));
    QTest::mouseClick(panel->key(QStringLiteral("3")), Qt::LeftButton);
    EXPECT_EQ(panel->typedDigits(), QString()) << "no digit is taken while waiting";
    EXPECT_FALSE(panel->key(QStringLiteral("1"))->isEnabled());
    EXPECT_FALSE(panel->key(QStringLiteral("delete"))->isEnabled());
    EXPECT_TRUE(panel->key(QStringLiteral("left"))->isEnabled()) << "the way out stays";

    clock.advance(10000);
    timers.advance(10000);
    EXPECT_EQ(panel->titleText(), QStringLiteral("Too many wrong attempts, try again in 0:20"));
    type(QStringLiteral("1234"));
    EXPECT_TRUE(reports.isEmpty());

    // The next run's lock page waits on.
    panel = std::make_unique<AuthPanelCode>(
        false, [&](bool ok) { reports << ok; }, UserSession::app());
    EXPECT_TRUE(panel->isWaiting());
    EXPECT_EQ(panel->titleText(), QStringLiteral("Too many wrong attempts, try again in 0:20"));

    clock.advance(20000);
    timers.advance(20000);
    EXPECT_FALSE(panel->isWaiting());
    EXPECT_TRUE(panel->key(QStringLiteral("1"))->isEnabled());
    EXPECT_EQ(panel->titleText(), S::current().security_code_title());
    type(QStringLiteral("1234"));
    EXPECT_EQ(reports, QList<bool> { true });
    EXPECT_EQ(LocalAuthKit::codeFailures(), 0);
}
