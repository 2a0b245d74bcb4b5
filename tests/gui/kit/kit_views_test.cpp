#include "gui/kit/button_keys.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/themed_label.h"
#include "gui/kit/toast_overlay.h"
#include "gui/theme/app_theme.h"
#include "support/temp_settings.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(KitButtons, AButtonWithoutAHandlerIsDisabledAndIgnoresPresses)
{
    int presses = 0;
    NXButtonCommon common(QStringLiteral("Add"), {});
    NXSecondaryButton secondary(QStringLiteral("More"));
    auto *alert = NXAlertButton::small(QStringLiteral("Delete"), [&] { ++presses; });
    EXPECT_FALSE(common.isEnabled());
    EXPECT_FALSE(secondary.isEnabled());
    EXPECT_TRUE(alert->isEnabled());
    EXPECT_TRUE(alert->isSmall());
    EXPECT_FALSE(secondary.isSmall());
    EXPECT_GE(alert->sizeHint().width(), 56);
    EXPECT_GE(alert->sizeHint().height(), 32);
    QTest::mouseClick(&common, Qt::LeftButton);
    QTest::mouseClick(alert, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    common.setOnPressed([&] { ++presses; });
    QTest::mouseClick(&common, Qt::LeftButton);
    EXPECT_EQ(presses, 2);
    delete alert;

    // The filled and the tinted buttons share one base: a handler given later enables either,
    // taking it away disables it again.
    for (AbsNXButton *button : std::initializer_list<AbsNXButton *> { &common, &secondary }) {
        button->setOnPressed([&] { presses += 10; });
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        button->setOnPressed({});
        EXPECT_FALSE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(presses, 22);
}

// With the application's filter, Enter presses the button that holds the focus, as Space does;
// a modified Enter, a disabled button and a key that a text field passes on press nothing.
TEST(KitButtons, EnterPressesTheFocusedButton)
{
    ButtonKeys::install();
    int presses = 0;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new NXButtonCommon(QStringLiteral("Save"), [&] { ++presses; });
    auto *field = new QLineEdit;
    layout->addWidget(button);
    layout->addWidget(field);
    window.show();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(presses, 2);
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(presses, 2);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return); // passed on to the window, never to the button
    QTest::keyClick(button, Qt::Key_Return); // not the focused widget
    EXPECT_EQ(presses, 2);
    button->setFocus();
    button->setOnPressed({});
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(presses, 2);
}

TEST(KitButtons, AnIconButtonMarksTheKeysOnlyWhenTheKeyboardBroughtThem)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    auto *icon = new IconButton(QStringLiteral("arrow_back"));
    layout->addWidget(field);
    layout->addWidget(icon);
    window.show();
    QApplication::setActiveWindow(&window);
    // The circle's tint near its top, above the glyph in the middle.
    const auto edge = [icon] {
        const QImage image = icon->grab().toImage();
        return image.pixelColor(image.width() / 2, 4).rgb();
    };
    QTest::mouseClick(field, Qt::LeftButton); // the user's last action a click
    const QRgb untouched = edge();
    icon->setFocus(Qt::OtherFocusReason); // as a page opening moves the keys
    ASSERT_TRUE(icon->hasFocus());
    EXPECT_EQ(edge(), untouched);
    field->setFocus(Qt::OtherFocusReason);
    icon->setFocus(Qt::TabFocusReason);
    EXPECT_NE(edge(), untouched);
    field->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edge(), untouched);
}

// The filled and the tinted buttons: a mark that shows on their own colours when the keyboard
// brought the keys (Tab), none when a click or a page opening moved them there.
TEST(KitButtons, TextButtonsMarkTheKeysOnlyWhenTheKeyboardBroughtThem)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    layout->addWidget(field);
    QList<AbsNXButton *> buttons { new NXButtonCommon(QStringLiteral("Add a new bill"), [] {}),
        new NXSecondaryButton(QStringLiteral("More"), [] {}),
        NXAlertButton::small(QStringLiteral("Delete"), [] {}) };
    for (AbsNXButton *button : buttons)
        layout->addWidget(button);
    window.show();
    QApplication::setActiveWindow(&window);
    for (AbsNXButton *button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        field->setFocus(Qt::OtherFocusReason);
        const QImage untouched = button->grab().toImage();
        for (const Qt::FocusReason reason : { Qt::MouseFocusReason, Qt::OtherFocusReason }) {
            button->setFocus(reason);
            ASSERT_TRUE(button->hasFocus());
            EXPECT_EQ(button->grab().toImage(), untouched) << "reason " << int(reason);
            field->setFocus(Qt::OtherFocusReason);
        }
        for (const Qt::FocusReason reason : { Qt::TabFocusReason, Qt::BacktabFocusReason }) {
            button->setFocus(reason);
            EXPECT_NE(button->grab().toImage(), untouched) << "reason " << int(reason);
            field->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(button->grab().toImage(), untouched) << "the mark leaves with the keys";
        }
    }
}

TEST(ResponsiveView, ShowsTheChildOfTheWindowsBreakpoint)
{
    QWidget window;
    auto *mobile = new QLabel(QStringLiteral("m"));
    auto *tablet = new QLabel(QStringLiteral("t"));
    auto *desktop = new QLabel(QStringLiteral("d"));
    auto *view = new ResponsiveView(mobile, tablet, desktop, &window);
    window.resize(1200, 450); // a phone by height, yet the desktop child
    window.show();
    EXPECT_EQ(view->current(), desktop);
    window.resize(800, 600);
    EXPECT_EQ(view->current(), tablet);
    window.resize(480, 800);
    EXPECT_EQ(view->current(), mobile);

    auto *footer = new ResponsiveListFooter(true, &window);
    footer->show();
    EXPECT_EQ(footer->height(), 96);
    window.resize(900, 800);
    QTest::qWait(0);
    footer->hide();
    footer->show();
    EXPECT_EQ(footer->height(), 150);
}

// A label given a new style after it was first polished (a view filled before it joins the
// window, its row shown meanwhile) keeps that style when the application's style sheet polishes
// it again: as it joins a window, moves to another, or the theme switches.
TEST(ThemedLabel, KeepsItsLatestStyleWhenPolishedAgain)
{
    AppTheme::instance().apply(AppTheme::build(false));
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    window.resize(300, 200);
    window.show();
    QWidget other;
    new QVBoxLayout(&other);
    other.show();

    bool small = false;
    const auto style = [&small] {
        TextStyle text = small ? AppTheme::current().bodySmall : AppTheme::current().titleLarge;
        text.color = small ? AppTheme::current().hintColor : AppTheme::current().textMain;
        return text;
    };
    const auto expectLatest = [&](const QLabel *label) {
        EXPECT_EQ(label->font().pixelSize(), style().pixelSize);
        EXPECT_EQ(label->font().weight(), style().weight);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), style().color);
    };
    auto *holder = new QWidget;
    auto *holderColumn = new QVBoxLayout(holder);
    auto *label = new ThemedLabel(QStringLiteral("Nothing here yet"), style);
    holderColumn->addWidget(label);
    label->show(); // polished here, in its first style
    small = true;
    styleText(label, style());

    column->addWidget(holder);
    QCoreApplication::processEvents();
    {
        SCOPED_TRACE("joined the window");
        expectLatest(label);
    }
    other.layout()->addWidget(holder);
    QCoreApplication::processEvents();
    {
        SCOPED_TRACE("moved to another window");
        expectLatest(label);
    }
    AppTheme::instance().apply(AppTheme::build(true));
    AppTheme::instance().apply(AppTheme::build(false));
    QCoreApplication::processEvents();
    {
        SCOPED_TRACE("after theme switches");
        expectLatest(label);
    }
}

TEST(ViewHelpers, CornersDividersAndColoursFollowTheirRules)
{
    EXPECT_EQ(
        buildRoundCorner({ .onlyBottom = true, .onlyTop = true }), (CornerRadii { 8, 8, 0, 0 }));
    EXPECT_EQ(buildRoundCorner({ .onlyLeft = true, .size = 4 }), (CornerRadii { 4, 0, 0, 4 }));
    EXPECT_EQ(buildRoundCorner(), (CornerRadii { 8, 8, 8, 8 }));
    EXPECT_EQ(buildOptionBg(12), (CornerRadii { 12, 12, 12, 12 }));

    auto *child = new QLabel(QStringLiteral("row"));
    EXPECT_EQ(divideWidget(child, true, false), child);
    QWidget *divided = divideWidget(child);
    EXPECT_NE(divided, child);
    EXPECT_EQ(child->parentWidget(), divided);
    delete divided;

    AppTheme::instance().apply(AppTheme::build(false));
    EXPECT_EQ(inputBorderColor(true, true), AppTheme::current().colorScheme.error);
    EXPECT_EQ(inputBorderColor(false, false), AppTheme::current().dividerColor);
    AppTheme::instance().apply(AppTheme::build(true));
    EXPECT_EQ(inputBorderColor(false, false), AppTheme::current().hintColor);
    TempSettings settings; // the money-colour switch is a setting
    EXPECT_EQ(getBillColor(20, true), QColor(0x75, 0x75, 0x75));
    EXPECT_EQ(getBillColor(2), AppTheme::current().bodyLarge.color);
    AppTheme::instance().apply(AppTheme::build(false));
}
