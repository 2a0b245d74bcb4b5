#include "gui/kit/discard_leave_guard.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/text_field_alert_dialog.h"

#include "base/utils/precision_limit_formatter.h"
#include "base/utils/when_done.h"
#include "support/kit_fixture.h"
#include "support/recording_toasts.h"
#include "support/texts_language_scope.h"
#include "support/window_click.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

class DialogsTest : public KitWindowTest
{ };

} // namespace

TEST_F(DialogsTest, TheStandardDialogClosesBeforeItsCallbackAndReportsWhichButton)
{
    struct Case
    {
        const char *name;
        std::function<void(NXDialogReact *)> act;
        bool confirmed;
        int confirms;
        int cancels;
    };
    const Case cases[] = {
        { "confirm", [](NXDialogReact *d) { d->confirmButton()->click(); }, true, 1, 0 },
        { "cancel", [](NXDialogReact *d) { d->cancelButton()->click(); }, false, 0, 1 },
        { "escape",
            [](NXDialogReact *d) {
                QTest::keyClick(d->parentWidget()->parentWidget(), Qt::Key_Escape);
            },
            false, 0, 0 },
        // The keyboard: the keys go to Confirm when the dialog shows; Enter presses the focused
        // button; Escape from a button closes as from the route.
        { "enter",
            [](NXDialogReact *d) {
                EXPECT_EQ(d->focusWidget(), d->confirmButton());
                QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            },
            true, 1, 0 },
        { "enter on cancel",
            [](NXDialogReact *d) {
                d->cancelButton()->setFocus();
                QTest::keyClick(d->cancelButton(), Qt::Key_Enter, Qt::KeypadModifier);
            },
            false, 0, 1 },
        { "escape from a button",
            [](NXDialogReact *d) { QTest::keyClick(d->confirmButton(), Qt::Key_Escape); }, false, 0,
            0 },
    };
    for (const Case &c : cases) {
        int confirms = 0;
        int cancels = 0;
        int depthInCallback = -1;
        std::optional<bool> result;
        whenDone(showDialogReact(home, QString(), QStringLiteral("Delete this?"),
                     { .cancelCallback =
                             [&] {
                                 ++cancels;
                                 depthInCallback = nav->depth();
                             },
                         .confirmCallback =
                             [&] {
                                 ++confirms;
                                 depthInCallback = nav->depth();
                             } }),
            nav, [&](bool confirmed) { result = confirmed; });
        auto *dialog = top<NXDialogReact>();
        ASSERT_NE(dialog, nullptr) << c.name;
        // Defaults in the display language.
        EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Tips"));
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Confirm"));
        EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Cancel"));
        c.act(dialog);
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(*result, c.confirmed) << c.name;
        EXPECT_EQ(confirms, c.confirms) << c.name;
        EXPECT_EQ(cancels, c.cancels) << c.name;
        EXPECT_EQ(nav->depth(), 1) << c.name;
        if (c.confirms + c.cancels > 0) {
            EXPECT_EQ(depthInCallback, 1) << c.name; // closed before the callback ran
        }
        flushDeletes();
    }
}

// The question before an editor's work is thrown away: Keep editing has the keys, so Enter keeps
// the work as Escape and Keep editing do; only Discard lets the editor go.
TEST_F(DialogsTest, TheDiscardQuestionKeepsTheWorkUnlessDiscardIsChosen)
{
    const struct
    {
        const char *name;
        std::function<void(NXDialogReact *)> act;
        bool discard;
    } cases[] = {
        { "Enter",
            [](NXDialogReact *d) {
                EXPECT_EQ(d->focusWidget(), d->cancelButton());
                QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            },
            false },
        { "Keep editing", [](NXDialogReact *d) { d->cancelButton()->click(); }, false },
        { "Escape",
            [](NXDialogReact *d) {
                QTest::keyClick(d->parentWidget()->parentWidget(), Qt::Key_Escape);
            },
            false },
        { "Discard", [](NXDialogReact *d) { d->confirmButton()->click(); }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> discard;
        whenDone(askToDiscardWork(home), nav, [&discard](bool answer) { discard = answer; });
        auto *dialog = top<NXDialogReact>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->messageLabel()->text(),
            QStringLiteral("What you entered has not been saved. Discard it and leave?"));
        EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Keep editing"));
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("Discard"));
        c.act(dialog);
        ASSERT_TRUE(discard.has_value());
        EXPECT_EQ(*discard, c.discard);
        EXPECT_EQ(nav->top(), home);
        flushDeletes();
    }
}

TEST_F(DialogsTest, DefaultButtonTextsFollowTheDisplayLanguage)
{
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    showDialogReact(home, QStringLiteral("t"), QStringLiteral("m"));
    auto *dialog = top<NXDialogReact>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("取消"));
    nav->pop();
    languageProvider().set(QLocale(QLocale::English));
    showDialogReact(home, QStringLiteral("t"), QStringLiteral("m"));
    EXPECT_EQ(top<NXDialogReact>()->confirmButton()->text(), QStringLiteral("Confirm"));
}

TEST_F(DialogsTest, TheButtonsHoldTheirWholeTextsAtEveryWindowWidth)
{
    // The account deletion's warning at the widths the application runs at: the share of the
    // window a dialog takes is narrower than its two buttons' texts in English.
    const QString message(300, QLatin1Char('x'));
    for (const int width : { 360, 520, 800, 1200 }) {
        for (const QString &confirm :
            { QStringLiteral("Confirm Deletion"), QStringLiteral("确认删除") }) {
            nav->resize(width, 900);
            showDialogReact(home, QStringLiteral("Delete this account?"), message,
                { .confirmText = confirm, .themeColor = Qt::red });
            QCoreApplication::processEvents();
            auto *dialog = top<NXDialogReact>();
            ASSERT_NE(dialog, nullptr);
            for (DialogButton *button : { dialog->cancelButton(), dialog->confirmButton() }) {
                EXPECT_GE(button->width(), button->sizeHint().width())
                    << width << " " << button->text().toStdString();
                EXPECT_GE(button->mapTo(dialog, QPoint(0, 0)).x(), 0);
                EXPECT_LE(button->mapTo(dialog, QPoint(button->width(), 0)).x(), dialog->width());
            }
            nav->pop();
            flushDeletes();
        }
    }
}

TEST_F(DialogsTest, ADialogWithoutButtonsShowsTitleAndMessageOnlyWithinTheWindowShare)
{
    auto *dialog = new NXDialogReact({ .message = QString(400, QLatin1Char('x')) });
    EXPECT_EQ(dialog->confirmButton(), nullptr);
    EXPECT_EQ(dialog->cancelButton(), nullptr);
    nav->resize(1000, 600);
    showSheet(home, dialog, { .showAsDialog = true });
    QCoreApplication::processEvents();
    EXPECT_LE(dialog->width(), 400);
    EXPECT_LE(dialog->height(), 450);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Tips"));
}

TEST_F(DialogsTest, TheConfirmationCodeGuardsTheOperationUntilTheExactCodeIsTyped)
{
    RecordingToasts toasts;
    int confirmed = 0;
    showConfirmCodeDialog(
        home, [&] { ++confirmed; }, QStringLiteral("Clear book. "));
    auto *dialog = top<ConfirmCodeDialog>();
    ASSERT_NE(dialog, nullptr);
    const QString code = dialog->code();
    EXPECT_EQ(code.size(), 4);
    EXPECT_GE(code.toInt(), 1000);
    EXPECT_TRUE(dialog->messageLabel()->text().startsWith(QStringLiteral("Clear book. This is")));
    EXPECT_TRUE(dialog->messageLabel()->text().endsWith(code));
    // The code stands apart from the sentence in both languages (the English one ends on its
    // colon, the Chinese one on a blank), never run into it.
    EXPECT_TRUE(dialog->messageLabel()->text().endsWith(QStringLiteral("below: ") + code));
    {
        TextsLanguageScope chinese(QLocale(QLocale::Chinese, QLocale::China));
        EXPECT_EQ(ConfirmCodeDialog::confirmCodeMessage(QString(), QStringLiteral("1284")),
            QStringLiteral("这是一个危险操作，请在下方输入此确认码: 1284"));
    }

    // A wrong code, Confirm pressed with the mouse: toast, field emptied, the dialog stays for
    // another try at the same code, and the field has the keys again (not the button).
    QCoreApplication::processEvents();
    nav->window()->activateWindow();
    dialog->field()->setFocus();
    dialog->field()->setText(
        code == QStringLiteral("1234") ? QStringLiteral("4321") : QStringLiteral("1234"));
    clickThroughWindow(dialog->confirmButton(), dialog->confirmButton()->rect().center());
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(toasts.messages(), QStringList { QStringLiteral("Incorrect confirmation code!") });
    EXPECT_TRUE(dialog->field()->text().isEmpty());
    EXPECT_EQ(nav->top(), dialog);
    EXPECT_TRUE(dialog->field()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("12"));
    // A tap outside does nothing.
    QTest::mouseClick(nav->top()->parentWidget()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(nav->top(), dialog);

    // The same code, typed with a blank: still wrong (exact comparison).
    dialog->field()->setText(code + QLatin1Char(' '));
    dialog->confirmButton()->click();
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(nav->top(), dialog);

    // Typed through the keyboard and "done".
    dialog->field()->setFocus();
    QTest::keyClicks(dialog->field(), code);
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(nav->depth(), 1);

    // Cancel runs nothing.
    showConfirmCodeDialog(home, [&] { ++confirmed; });
    auto *second = top<ConfirmCodeDialog>();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->messageLabel()->text().startsWith(QStringLiteral("This is")));
    second->cancelButton()->click();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(nav->depth(), 1);
}

// The hint of an empty field stands where its text would: centred in a dialog's field, at the
// right of a row's right-aligned field (the text edit drew it at the top left).
TEST_F(DialogsTest, AnEmptyFieldShowsItsHintWhereItsTextStands)
{
    struct Case
    {
        Qt::Alignment alignment;
        const char *where;
    };
    for (const Case &c :
        { Case { Qt::AlignHCenter, "centre" }, Case { Qt::AlignRight, "right" } }) {
        DialogTextField field(QString(), QStringLiteral("9000.00"), {}, 0, KeyboardType::Decimal);
        field.setAlignment(c.alignment);
        field.resize(300, field.sizeHint().height());
        const QImage image = field.grab().toImage().copy(field.viewport()->geometry());
        const QRgb background = image.pixel(1, 1);
        int left = image.width();
        int right = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GE(right, 0) << c.where << ": no hint drawn";
        if (c.alignment == Qt::AlignHCenter)
            EXPECT_NEAR((left + right) / 2.0, image.width() / 2.0, 6) << c.where;
        else
            EXPECT_GT(left, image.width() / 2) << c.where;
        EXPECT_EQ(field.hint(), QStringLiteral("9000.00"));
        field.setText(QStringLiteral("12"));
        EXPECT_FALSE(field.grab().toImage().copy(field.viewport()->geometry()) == image) << c.where;
    }
}

// Escape in the text dialog is its Cancel, also when a tap outside may not close it (the
// default): the typing is dropped and nothing is confirmed.
TEST_F(DialogsTest, EscapeInTheTextDialogCancelsIt)
{
    for (const bool dismissible : { false, true }) {
        QStringList confirmed;
        std::optional<QVariant> result;
        TextFieldDialogArgs args;
        args.barrierDismissible = dismissible;
        args.onConfirm = [&](const QString &text) { confirmed << text; };
        args.title = QStringLiteral("Budget");
        auto *dialog = new TextFieldAlertDialog(std::move(args));
        whenDone(
            showSheet(home, dialog, { .barrierDismissible = dismissible, .showAsDialog = true }),
            home, [&](const QVariant &value) { result = value; });
        ASSERT_EQ(top<TextFieldAlertDialog>(), dialog);
        dialog->field()->setFocus();
        QTest::keyClicks(dialog->field(), QStringLiteral("100"));
        QTest::keyClick(dialog->field(), Qt::Key_Escape);
        EXPECT_EQ(nav->depth(), 1) << dismissible;
        EXPECT_TRUE(confirmed.isEmpty()) << dismissible;
        spinUntil([&] { return result.has_value(); });
        ASSERT_TRUE(result.has_value()) << dismissible;
        EXPECT_FALSE(result->toBool()) << dismissible;
    }
}

TEST_F(DialogsTest, TheTextDialogFiltersInputAndCanStayOpenOnDone)
{
    QStringList confirmed;
    showTextFieldAlertDialog(home,
        { .inputFormatters = { std::make_shared<PrecisionLimitFormatter>(2) },
            .keepDialogIfConfirm = true,
            .keyboardType = KeyboardType::Decimal,
            .maxLength = 6,
            .onConfirm = [&](const QString &text) { confirmed << text; },
            .title = QStringLiteral("Budget") });
    auto *dialog = top<TextFieldAlertDialog>();
    ASSERT_NE(dialog, nullptr);
    DialogTextField *field = dialog->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("12.345")); // the third decimal is refused
    EXPECT_EQ(field->text(), QStringLiteral("12.34"));
    field->setText(QString());
    QTest::keyClicks(field, QStringLiteral("."));
    EXPECT_EQ(field->text(), QStringLiteral("0."));
    field->setText(QString());
    QTest::keyClicks(field, QStringLiteral("1234567")); // at most 6 characters
    EXPECT_EQ(field->text(), QStringLiteral("123456"));
    ASSERT_NE(field->counter(), nullptr);
    EXPECT_EQ(field->counter()->text(), QStringLiteral("6/6"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(confirmed, QStringList { QStringLiteral("123456") });
    EXPECT_EQ(nav->top(), dialog); // kept open
    dialog->cancelButton()->click();
    EXPECT_EQ(nav->depth(), 1);

    // Without keepDialogIfConfirm the dialog closes, then the callback gets the text.
    int depth = -1;
    showTextFieldAlertDialog(
        home, { .initialText = QStringLiteral("Food"), .onConfirm = [&](const QString &text) {
                   confirmed << text;
                   depth = nav->depth();
               } });
    top<TextFieldAlertDialog>()->confirmButton()->click();
    EXPECT_EQ(confirmed.last(), QStringLiteral("Food"));
    EXPECT_EQ(depth, 1);
}

// A text refused by `acceptText` keeps the dialog open with what was typed; an accepted one
// closes it.
TEST_F(DialogsTest, TheTextDialogStaysWithTheTypingWhileItsTextIsRefused)
{
    QStringList offered;
    showTextFieldAlertDialog(home,
        { .acceptText =
                [&](const QString &text) {
                    offered << text;
                    return text == QStringLiteral("12");
                },
            .keyboardType = KeyboardType::Decimal });
    auto *dialog = top<TextFieldAlertDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->field()->setText(QStringLiteral("1-2"));
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    EXPECT_EQ(nav->top(), dialog);
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("1-2"));
    dialog->field()->setText(QStringLiteral("12"));
    dialog->confirmButton()->click();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_EQ(offered, (QStringList { QStringLiteral("1-2"), QStringLiteral("12") }));
}

TEST_F(DialogsTest, TheBusyDialogClosesThroughItsOwnHandleNotTheTopRoute)
{
    int cancels = 0;
    LoadingDialogHandle busy = showLoadingDialog(
        home, [&] { ++cancels; }, false);
    EXPECT_TRUE(busy.isShowing());
    LoadingDialog *dialog = busy.dialog();
    // Taps and Escape do nothing while cancelOnTouchOutSide is off.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->boxRect().center());
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::keyClick(nav->top()->parentWidget()->parentWidget(), Qt::Key_Escape);
    EXPECT_TRUE(busy.isShowing());
    EXPECT_EQ(dialog->boxRect().size(), QSize(100, 100));

    // Something is pushed meanwhile; the opener's close still closes exactly the busy dialog.
    auto *sheet = new QLabel(QStringLiteral("pushed"));
    showSheet(home, sheet);
    EXPECT_EQ(nav->depth(), 3);
    busy.close();
    EXPECT_FALSE(busy.isShowing());
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(nav->top(), sheet);
    EXPECT_EQ(cancels, 0); // the opener closed it
    busy.close(); // a second close does nothing
    EXPECT_EQ(nav->depth(), 2);
    nav->pop();

    // Dismissible: a tap closes it and runs the cancel callback; so does Escape.
    LoadingDialogHandle tapped = showLoadingDialog(home, [&] { ++cancels; });
    QTest::mouseClick(tapped.dialog(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(tapped.isShowing());
    EXPECT_EQ(cancels, 1);
    LoadingDialogHandle escaped = showLoadingDialog(home, [&] { ++cancels; });
    QTest::keyClick(nav->top()->parentWidget()->parentWidget(), Qt::Key_Escape);
    EXPECT_FALSE(escaped.isShowing());
    EXPECT_EQ(cancels, 2);
    escaped.close();
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(DialogsTest, AChoiceDialogRunsTheChosenOptionAndItsCancelCloses)
{
    QStringList chosen;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NXSimpleDialogTitle(QStringLiteral("Book"), QStringLiteral("Daily")));
    auto *edit = new NXSimpleDialogOption(QStringLiteral("Edit"), [&] { chosen << "edit"; });
    layout->addWidget(edit);
    auto *cancel = new NXSimpleDialogOptionCancel;
    layout->addWidget(cancel);
    showSheet(home, content, { .showAsDialog = true });
    EXPECT_EQ(edit->textStyle().color, AppTheme::current().colorScheme.secondary);
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(cancel->textStyle().color, AppTheme::current().bodySmall.color);
    edit->click();
    EXPECT_EQ(chosen, QStringList { "edit" });
    EXPECT_EQ(nav->depth(), 2); // the page decides whether a choice closes
    cancel->click();
    EXPECT_EQ(nav->depth(), 1);
}

// A dialog of choices opened gives no option the keys (no mark a click did not ask for); Tab
// reaches the first option, which then shows that it has them.
TEST_F(DialogsTest, AChoiceDialogMarksTheOptionTabReaches)
{
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(new NXSimpleDialogTitle(QStringLiteral("Theme")));
    auto *first = new NXSimpleDialogOption(QStringLiteral("Light"), [] {});
    layout->addWidget(first);
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(home, content, { .showAsDialog = true });
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(first->hasFocus());
    const QImage unmarked = first->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_NE(first->grab().toImage(), unmarked);
}
