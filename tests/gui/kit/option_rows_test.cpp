/*
 * Checks the kit's rows, buttons, switches, chips and labels: what typing, clicks and keys do to
 * them, and which sizes, colours and margins they show. Callbacks count into local variables,
 * which the expectations then read. Input is sent straight to the widgets, and double clicks are
 * played as timed runs of events over one page that holds the tappable kinds side by side. The
 * theme is one shared object: tests that switch it keep their widgets alive through the switch, to
 * see them restyle, and end on the light theme so that later tests do not inherit the dark one.
 */
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/fab_button.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/nx_label_widget.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/slidable_row.h"
#include "gui/kit/sliding_segmented_control.h"
#include "gui/kit/switch_button.h"
#include "gui/kit/tag_widget.h"
#include "gui/kit/tappable.h"
#include "gui/theme/icons.h"

#include "support/click_runs.h"
#include "support/fake_money_settings.h"
#include "support/kit_fixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Adds nothing to the window fixture; it gives these tests a group name of their own.
class OptionRowsTest : public KitWindowTest
{ };

// Types `keys` into the option row's field as a user would.
QString typeInto(OptionEditItem &item, const QString &keys)
{
    // The keys arrive one at a time, so each is a separate change for the formatters. What comes
    // back is the text they let through, not the text typed.
    item.fieldWidget()->setFocus();
    QTest::keyClicks(item.fieldWidget(), keys);
    return item.text();
}

} // namespace

TEST_F(OptionRowsTest, AMoneyFieldKeepsTwoDecimalsThenTheLengthLimit)
{
    // Pins the separators for this scope, so the results do not depend on the settings in force
    // elsewhere.
    ScopedMoneySeparators separators(QStringLiteral("."), QStringLiteral(","));
    struct Case
    {
        const char *name;
        OptionEditArgs args;
        QString typed;
        QString kept;
    };
    // In "12.345" the 5 would be a third decimal and is refused. ".5" gets a 0 in front. In
    // "1.2.3" the second separator is refused and the 3 becomes the second decimal, giving "1.23".
    // Of the two zeros in "007" one is lost. A maxLength of 0 or -1 sets no limit, shown by 40
    // characters that all stay.
    const Case cases[] = {
        { "three decimals", { .isMoney = true, .maxLength = 12 }, "12.345", "12.34" },
        { "lone separator", { .isMoney = true, .maxLength = 12 }, ".5", "0.5" },
        { "two separators", { .isMoney = true, .maxLength = 12 }, "1.2.3", "1.23" },
        { "leading 00", { .isMoney = true, .maxLength = 12 }, "007", "07" },
        { "minus alone", { .isMoney = true, .maxLength = 12 }, "-", "-" },
        { "13th character", { .isMoney = true, .maxLength = 12 }, "1234567890123", "123456789012" },
        // The decimal limit judges first: the third decimal is refused even with room left.
        { "decimals before length", { .isMoney = true, .maxLength = 5 }, "1.234", "1.23" },
        { "no limit 0", { .maxLength = 0 }, QString(40, 'x'), QString(40, 'x') },
        { "no limit -1", { .maxLength = -1 }, QString(40, 'y'), QString(40, 'y') },
        { "text 5", { .maxLength = 5 }, "abcdefg", "abcde" },
    };
    for (const Case &c : cases) {
        // A new row for each case, so no text is carried over to the next.
        OptionEditItem item(QStringLiteral("Amount"), c.args);
        item.show();
        EXPECT_EQ(typeInto(item, c.typed), c.kept) << c.name;
        ASSERT_NE(item.lineEdit(), nullptr) << c.name; // maxLines -1 is one line
    }
}

// Takes one row through its life: filled, cleared by the button, focused by a tap, typed into and
// submitted.
TEST_F(OptionRowsTest, TheEditRowClearsFocusesAndSubmits)
{
    int cleared = 0;
    QStringList submitted;
    OptionEditItem item(QStringLiteral("Remark"),
        { .onClear = [&] { ++cleared; },
            .onSubmitted = [&](const QString &t) { submitted << t; },
            .showClear = true,
            .subTitle = QStringLiteral("optional"),
            .text = QStringLiteral("lunch") });
    // A known size fixes where the title lies, which the tap at (8, 20) further down depends on.
    item.resize(360, 56);
    item.show();
    item.activateWindow();
    // hasFocus() is true only in the active window, so the focus check below needs this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&item));
    ASSERT_NE(item.clearButton(), nullptr);
    EXPECT_TRUE(item.clearButton()->isVisible());
    item.clearButton()->click();
    EXPECT_TRUE(item.text().isEmpty());
    EXPECT_EQ(cleared, 1);
    // No text is left to clear, so the button goes away although showClear is still set.
    EXPECT_FALSE(item.clearButton()->isVisible());
    // A tap on the title moves the focus into the field.
    QTest::mouseClick(&item, Qt::LeftButton, {}, QPoint(8, 20));
    EXPECT_TRUE(item.fieldWidget()->hasFocus());
    QTest::keyClicks(item.fieldWidget(), QStringLiteral("tea"));
    // Return hands over the current text. It is "tea" alone, since "lunch" was cleared before.
    QTest::keyClick(item.fieldWidget(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList { QStringLiteral("tea") });

    // Without onClear only the text is cleared; a disabled row keeps its field read-only.
    OptionEditItem plain(
        QStringLiteral("Name"), { .showClear = true, .text = QStringLiteral("a") });
    plain.show();
    plain.clearButton()->click();
    EXPECT_TRUE(plain.text().isEmpty());
    OptionEditItem disabled(
        QStringLiteral("Name"), { .enabled = false, .text = QStringLiteral("a") });
    // The flag given for the row reaches the inner field, which is what keeps keys out of it.
    EXPECT_FALSE(disabled.fieldWidget()->isEnabled());

    // More than one line: a growing text area.
    OptionEditItem remark(QStringLiteral("Remark"), { .maxLength = 500, .maxLines = 3 });
    // lineEdit() is null for a row of several lines, so code that handles both kinds has to check
    // it before use.
    EXPECT_EQ(remark.lineEdit(), nullptr);
    ASSERT_NE(remark.textArea(), nullptr);
}

// The hint of an empty edit row is drawn in the theme's hint colour, in both themes and after a
// switch, not in a faded copy of the field's (secondary) text colour.
TEST_F(OptionRowsTest, TheEditRowsHintIsInTheHintColour)
{
    OptionEditItem item(QStringLiteral("Name"), { .hint = QStringLiteral("For example, a trip") });
    item.resize(420, item.sizeHint().height());
    item.show();
    QCoreApplication::processEvents();
    // Looks at the palette and at the drawn pixels, since a right palette entry does not prove
    // that the hint is painted with it.
    const auto expectHintColour = [&item] {
        EXPECT_EQ(item.lineEdit()->palette().color(QPalette::PlaceholderText),
            AppTheme::current().hintColor);
        const QImage image = item.lineEdit()->grab().toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The corner pixel stands for the background. Transparent and background pixels
                // are passed over, and the rest counts as ink.
                if (c.alpha() == 0 || c == image.pixelColor(0, 0))
                    continue;
                ++inked;
                // A neutral colour has red and blue close together, a bluish one does not: red 100
                // with blue 150 differs by 50 and fails, red 150 with blue 158 passes.
                EXPECT_LT(c.blue() - c.red(), 40) << "a blue hint pixel at " << x << "," << y;
                // Stops at the first bad pixel instead of printing a message for each one. It asks
                // about the whole test, so an earlier failure ends the scan too.
                if (::testing::Test::HasFailure())
                    return;
            }
        }
        // Without this an empty picture would pass, as the loop would have had no pixel to judge.
        EXPECT_GT(inked, 0);
    };
    {
        SCOPED_TRACE("as made");
        expectHintColour();
    }
    // Dark comes first and light last, so the light theme is in force at the end without a
    // separate reset.
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark);
        AppTheme::instance().apply(AppTheme::build(dark));
        // Gives the row a turn of the event loop to take up the new theme before it is grabbed.
        QCoreApplication::processEvents();
        expectHintColour();
    }
}

TEST_F(OptionRowsTest, RowsFollowTheirPaddingAndTrailingRules)
{
    OptionItem plain(QStringLiteral("Account"), new QLabel(QStringLiteral("Cash")), QString());
    OptionItem emptySub(
        QStringLiteral("Account"), new QLabel(QStringLiteral("Cash")), QStringLiteral(""));
    // The accessor gives null when there is no subtitle, so callers have to check it.
    EXPECT_EQ(plain.subTitleLabel(), nullptr);
    EXPECT_EQ(emptySub.subTitleLabel(), nullptr);
    // No tap handler was given, and without one the row does not act as a button.
    EXPECT_FALSE(plain.isTappable());

    int taps = 0;
    NXListTile withSwitch(
        { .title = QStringLiteral("Sync"), .trailing = new NXSwitchWidget(true, [](bool) {}) });
    NXListTile withLabel({ .onTap = [&] { ++taps; },
        .title = QStringLiteral("Language"),
        .trailing = new QLabel(QStringLiteral("English")) });
    NXListTile withSub({ .subTitle = QStringLiteral("Shown on the home page"),
        .title = QStringLiteral("Budget"),
        .trailing = new QLabel(QStringLiteral("On")) });
    // The padding goes by the content: 8 for a row with a switch or a subtitle, 16 for a title
    // with just a label beside it.
    EXPECT_EQ(withSwitch.verticalPadding(), 8);
    EXPECT_EQ(withLabel.verticalPadding(), 16);
    EXPECT_EQ(withSub.verticalPadding(), 8);
    withLabel.resize(300, 50);
    withLabel.show();
    QTest::mouseClick(&withLabel, Qt::LeftButton, {}, QPoint(150, 25));
    EXPECT_EQ(taps, 1);

    auto *only = new QLabel(QStringLiteral("value"));
    ListTileWithLongTrailing oneView({ .title = QStringLiteral("Bank"),
        .trailingText = QStringLiteral("ignored"),
        .trailingWidgets = { only } });
    // Given widgets win over the trailing text: they sit directly in the row, and no label is made
    // for the text.
    EXPECT_EQ(only->parentWidget(), &oneView);
    EXPECT_EQ(oneView.trailingLabel(), nullptr);
    ListTileWithLongTrailing text({ .title = QStringLiteral("Remark"),
        .trailingText = QStringLiteral("A rather long remark that will not fit into the row") });
    ASSERT_NE(text.trailingLabel(), nullptr);
    EXPECT_NE(text.arrow(), nullptr);
    text.resize(260, 50);
    text.show();
    // The text is shortened to the width the row really gets, so the resize and show have to be
    // worked off first.
    QCoreApplication::processEvents();
    // The remark does not fit into 260 pixels, so the label holds a cut text that ends in the
    // ellipsis character, U+2026. Its text() is then no longer the full remark.
    EXPECT_TRUE(text.trailingLabel()->text().endsWith(QChar(0x2026)));

    NXListTile *titled = buildListTitle(QStringLiteral("Version"));
    auto labels = titled->findChildren<QLabel *>();
    // Called without a value, the builder still makes the value label and leaves it empty, so
    // there are two. The title comes first and the value last.
    ASSERT_EQ(labels.size(), 2);
    EXPECT_TRUE(labels.last()->text().isEmpty());
    EXPECT_EQ(labels.last()->font().pixelSize(), 14);
    // The builder returns a row without a parent, so the caller has to delete it.
    delete titled;
}

// A tappable row is reached by Tab with an outline and tapped by Return, Enter or Space; an
// inert row is no Tab stop.
TEST_F(OptionRowsTest, ATappableRowIsReachedByTabAndTappedByItsKeys)
{
    OptionItem inert(QStringLiteral("Account"), new QLabel(QStringLiteral("Cash")), QString());
    EXPECT_EQ(inert.focusPolicy(), Qt::NoFocus);

    int taps = 0;
    OptionItem row(QStringLiteral("Theme"), new QLabel(QStringLiteral("System")), QString());
    // The handler comes after construction here, so setOnTap() itself has to turn the row into a
    // Tab stop.
    row.setOnTap([&taps] { ++taps; });
    EXPECT_EQ(row.focusPolicy(), Qt::TabFocus) << "a click must not take the keys";
    row.resize(300, 56);
    row.show();
    // Taken before the focus arrives. Comparing the pictures shows that some mark is drawn, not
    // what it looks like.
    const QImage unmarked = row.grab().toImage();
    row.setFocus(Qt::TabFocusReason);
    if (row.hasFocus()) { // offscreen, a window shown on its own may not get the keys
        EXPECT_NE(row.grab().toImage(), unmarked) << "no outline while it has the keys";
    }
    // The keys are sent to the row itself, so this part holds even where the focus above was not
    // granted. Three keys have to give three taps, one each.
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space })
        QTest::keyClick(&row, key);
    EXPECT_EQ(taps, 3);

    // The switch of a tappable row turns with the row: no stop of its own (it draws no mark), in
    // a row of either kind and inside a trailing box; a switch of an inert row keeps its own.
    const auto isStop = [](const QWidget *w) { return bool(w->focusPolicy() & Qt::TabFocus); };
    auto *alone = new NXSwitchWidget(false, [](bool) {});
    OptionItem inertWithSwitch(QStringLiteral("Count"), alone, QString());
    EXPECT_EQ(alone->focusPolicy(), Qt::TabFocus) << "a click must not take the keys";
    inertWithSwitch.resize(300, 56);
    inertWithSwitch.show();
    inertWithSwitch.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inertWithSwitch));
    alone->clearFocus(); // the window's first stop took the keys as it became active
    const QImage plain = alone->grab().toImage();
    alone->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(alone->hasFocus());
    EXPECT_NE(alone->grab().toImage(), plain) << "no outline while it has the keys";
    // The switch starts off, so the first Space turns it on and the second off again.
    for (const bool on : { true, false }) {
        QTest::keyClick(alone, Qt::Key_Space);
        EXPECT_EQ(alone->value(), on);
    }
    auto *inTile = new NXSwitchWidget(false, [](bool) {});
    NXListTile tile({ .onTap = [] {}, .title = QStringLiteral("FPS"), .trailing = inTile });
    // The box puts a layer between row and switch, so a row that looked only at its direct
    // trailing widget would miss this one.
    auto *box = new QWidget;
    auto *inBox = new NXSwitchWidget(false, [](bool) {});
    (new QVBoxLayout(box))->addWidget(inBox);
    OptionItem boxed(QStringLiteral("Statement day"), box, QString(), [] {});
    // Being tappable makes the row itself the stop, so its switch can give up its own without
    // getting out of reach of the keys.
    EXPECT_TRUE(isStop(&tile));
    EXPECT_FALSE(isStop(inTile));
    EXPECT_FALSE(isStop(inBox));
}

// Compares the different row classes with the shared row styles, so a change made in one class
// alone shows up here.
TEST_F(OptionRowsTest, EveryKindOfRowTitlesAndValuesAlike)
{
    OptionItem option(QStringLiteral("Account"), buildRowValue(QStringLiteral("Cash")),
        QStringLiteral("Balance"));
    OptionEditItem edit(QStringLiteral("Amount"), {});
    NXListTile tile(
        { .subTitle = QStringLiteral("On every change"), .title = QStringLiteral("Cloud Sync") });
    ListTileWithLongTrailing longRow(
        { .title = QStringLiteral("Remark"), .trailingText = QStringLiteral("Dinner") });
    OptionGroup group(QStringLiteral("Settings"));
    NXListTile *version = buildListTitle(QStringLiteral("Version"), QStringLiteral("4.1.9"));

    // The rows were made before the loop and live through the change to dark, so their labels have
    // to restyle themselves.
    for (const bool dark : { false, true }) {
        AppTheme::instance().apply(AppTheme::build(dark));
        // Read anew in each round, because the style carries the colour of the current theme.
        const TextStyle title = rowTitleStyle();
        for (QLabel *label : { option.titleLabel(), edit.titleLabel(), tile.titleLabel(),
                 longRow.titleLabel(), version->titleLabel(), group.titleLabel() }) {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->font().pixelSize(), title.pixelSize) << label->text().toStdString();
            EXPECT_EQ(label->palette().color(QPalette::WindowText), title.color)
                << label->text().toStdString();
        }
        // A group heading has the size and colour of a row title and stands out by its weight
        // alone.
        EXPECT_EQ(group.titleLabel()->font().weight(), QFont::Bold);
        EXPECT_EQ(
            option.subTitleLabel()->font().pixelSize(), tile.subTitleLabel()->font().pixelSize());

        // A value is plain text in the value style, never a tag on a grey box.
        const auto values = option.findChildren<QLabel *>();
        // The last label found in a row is taken as its value; a label added behind it would
        // change what is checked here.
        const TextStyle value = rowValueStyle();
        for (QLabel *label :
            { values.last(), longRow.trailingLabel(), version->findChildren<QLabel *>().last() }) {
            EXPECT_EQ(label->font().pixelSize(), value.pixelSize) << label->text().toStdString();
            EXPECT_EQ(label->palette().color(QPalette::WindowText), value.color)
                << label->text().toStdString();
            EXPECT_FALSE(label->autoFillBackground());
        }
    }
    AppTheme::instance().apply(AppTheme::build(false));
    delete version;
}

TEST_F(OptionRowsTest, TheCheckBoxAsksCanChangeAndFollowsTheCallersValue)
{
    QList<bool> changes;
    // The answer of the permission callback, held by reference so that it can change between
    // clicks: false refuses the change, nullopt lets it through as true would.
    std::optional<bool> allow = false;
    NXCheckBox box(
        false, [&](bool v) { changes << v; }, [&] { return allow; });
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(box.isOn());
    allow = std::nullopt; // nothing counts as true
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(changes, QList<bool> { true });
    EXPECT_TRUE(box.isOn()); // shown at once, before the caller rebuilds
    // The caller passes the same value it passed before: the shown value stays.
    box.setIsOn(false);
    EXPECT_TRUE(box.isOn());
    // true differs from the false passed last and is taken over. The false that follows differs in
    // turn and switches the box off.
    box.setIsOn(true); // a new value from the caller is shown
    EXPECT_TRUE(box.isOn());
    box.setIsOn(false);
    EXPECT_FALSE(box.isOn());

    // Without callbacks the box is only a picture: the click changes nothing.
    NXCheckBox picture(true);
    picture.show();
    QTest::mouseClick(&picture, Qt::LeftButton);
    EXPECT_TRUE(picture.isOn());
    // Margins of 6 on each side add 12 to the box's own 18, which makes 30 in both directions.
    EXPECT_EQ(NXCheckBox(true, {}, {}, QMargins(6, 6, 6, 6)).sizeHint(), QSize(30, 30));
}

TEST_F(OptionRowsTest, SwitchesAndButtonsReportTapsAsTheirRulesSay)
{
    QList<int> tapped;
    // An index beyond the two items is accepted and kept until the caller sets another; the taps
    // are reported all the same.
    SwitchButton pill({ "Expense", "Income" }, 5, [&](int i) { tapped << i; });
    pill.resize(pill.sizeHint());
    pill.show();
    QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.itemRect(1).center());
    QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.itemRect(0).center());
    EXPECT_EQ(tapped, (QList<int> { 1, 0 }));
    EXPECT_EQ(pill.selectedIndex(), 5); // keeps no selection of its own
    pill.setSelectedIndex(1);
    QTest::mouseClick(&pill, Qt::LeftButton, {}, pill.itemRect(1).center());
    EXPECT_EQ(tapped.last(), 1); // tapping the selected item reports it too
    // Without items the control asks for no room at all.
    EXPECT_EQ(SwitchButton({}, 0, {}).sizeHint(), QSize(0, 0));
    // Turns a list of values into item texts with the given function. The result has no parent
    // here and is deleted below.
    auto *typed = SwitchButton::of(
        QList<int> { 2023, 2024 }, [](int y) { return QString::number(y); }, 0, {});
    EXPECT_GT(typed->itemRect(1).left(), typed->itemRect(0).left());
    delete typed;

    int presses = 0;
    ProcessButton busy(QStringLiteral("Sign in"), [&] { ++presses; }, { .loading = true });
    // While loading, a press is swallowed and the handler does not run; setLoading(false) makes
    // the same button work again.
    busy.click();
    EXPECT_EQ(presses, 0);
    busy.setLoading(false);
    busy.click();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(busy.isEnabled());
    ProcessButton none(QStringLiteral("Sign in"), {});
    none.click(); // nothing happens
    // Without a handler this button stays enabled and does nothing, unlike the switch further
    // down, which is disabled when it has none.
    EXPECT_TRUE(none.isEnabled());
    EXPECT_GE(none.sizeHint().height(), 36);

    QList<bool> switched;
    NXSwitchWidget sw(false, [&](bool v) { switched << v; });
    // The switch turns its own value and reports the new one, whereas SwitchButton waits for the
    // caller to set the index.
    sw.click();
    EXPECT_EQ(switched, QList<bool> { true });
    EXPECT_TRUE(sw.value());
    NXSwitchWidget inert(false, {});
    EXPECT_FALSE(inert.isEnabled());
    ExcludeSemanticsSwitch hidden(true, {});
    // The empty name keeps this switch from being announced by one.
    EXPECT_TRUE(hidden.accessibleName().isEmpty());
}

// The second press of a double click comes as a double-click event to the widget under the
// pointer, also when the first click was another widget's that went away in between (a sheet
// that the click closed). The kit's tappable widgets take it as a tap only after a click of their
// own; a single click stays one tap and a double click that is wholly theirs two.
TEST_F(OptionRowsTest, TappableWidgetsTakeTheSecondHalfOfADoubleClickOnlyAfterTheirOwnClick)
{
    // Each case is a run of mouse events together with the number of taps it has to give on every
    // kind of widget below.
    for (const auto &c : kClickRunCases) {
        SCOPED_TRACE(c.name);
        // Counted by name. A widget that was not tapped has no entry, and value() then gives 0.
        QMap<QString, int> taps;
        // Makes a handler for one name. The name is captured by value, a pointer to a literal that
        // lives on, and the map by reference.
        const auto tap = [&taps](const char *name) { return [&taps, name] { ++taps[name]; }; };
        QList<bool> switched;
        // Declared after the counters, so it is destroyed before them together with its widgets,
        // and no handler outlives what it writes to.
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        // Reports twice: in the common count, and in a list of the values it turned to.
        auto *sw = new NXSwitchWidget(false, [&](bool on) {
            switched << on;
            ++taps["switch"];
        });
        auto *icon = new IconButton(Icons::kClearFilled);
        QObject::connect(icon, &QAbstractButton::clicked, tap("icon"));
        auto *segments = new NXSlidingSegmentedControl({ QStringLiteral("Out"), "In" }, 0);
        QObject::connect(segments, &NXSlidingSegmentedControl::segmentTapped, tap("segments"));
        Tag namedTag;
        namedTag.name = QStringLiteral("Trip");
        auto *label = new Tappable<QLabel>(tap("tappable"));
        label->setText(QStringLiteral("Open"));
        auto *bar = new NXAppBar(QStringLiteral("Bills"), { .onTap = tap("app bar") });
        auto *slidable = new NXSlidableRow(new QLabel(QStringLiteral("Lunch")), {});
        QObject::connect(slidable, &NXSlidableRow::tapped, tap("slidable row"));
        // The name in each pair has to match the one its handler counts under, or the lookup after
        // the run would read 0.
        const QList<QPair<const char *, QWidget *>> targets {
            { "row", new OptionItem(QStringLiteral("Include"), nullptr, QString(), tap("row")) },
            { "switch", sw },
            { "icon", icon },
            { "main button", new NXButtonCommon(QStringLiteral("Save"), tap("main button")) },
            { "secondary button",
                new NXSecondaryButton(QStringLiteral("More"), tap("secondary button")) },
            { "alert button", new NXAlertButton(QStringLiteral("Delete"), tap("alert button")) },
            { "process button", new ProcessButton(QStringLiteral("Save"), tap("process button")) },
            { "fab", buildFabButton(tap("fab"), {}, QStringLiteral("Add")) },
            { "chip", new NXChoiceChip(QStringLiteral("Month"), tap("chip"), {}) },
            { "switch button",
                new SwitchButton(
                    { QStringLiteral("Out"), "In" }, 0, [&](int) { ++taps["switch button"]; }) },
            { "segments", segments },
            { "check box", new NXCheckBox(false, [&](bool) { ++taps["check box"]; }) },
            { "tag",
                new TagWidget(
                    namedTag, TagWidgetSize::Medium, TagWidgetStyle::Outlined, tap("tag")) },
            { "tappable", label },
            { "left-click tappable",
                new LeftClickTappable<QLabel>(tap("left-click tappable"), QStringLiteral("Go")) },
            { "dialog button",
                new DialogButton(QStringLiteral("Confirm"), {}, {}, tap("dialog button")) },
            { "dialog cancel button",
                NXDialogReact::buildCancelButton(QString(), tap("dialog cancel button")) },
            { "bar text action",
                NXAppBar::buildSimpleBarAction(
                    tap("bar text action"), { .title = QStringLiteral("Done") }) },
            { "bar icon action",
                NXAppBar::buildSimpleBarAction(
                    tap("bar icon action"), { .icon = Icons::kClearFilled }) },
            { "app bar", bar },
            { "slidable row", slidable },
            { "clickable app bar",
                new ClickableAppBar(tap("clickable app bar"), new QLabel(QStringLiteral("Home"))) },
        };
        // The layout makes each widget a child of the page, which therefore deletes them at the
        // end of the round.
        for (const auto &[name, widget] : targets)
            layout->addWidget(widget);
        // High enough for all the widgets in one column; the click points are worked out from the
        // size each one gets.
        page.resize(400, 1400);
        page.show();
        ulong now = 10000;
        for (const auto &[name, widget] : targets) {
            // Left of centre: inside the first segment of the segmented ones.
            playClickRun(widget, QPoint(widget->width() / 4, widget->height() / 2), c.run, now);
            // Moves the clock on by 5000 ms, so that the last click on one widget cannot pass for
            // the first half of a double click on the next.
            now += 5000;
            EXPECT_EQ(taps.value(name), c.taps) << name;
        }
        EXPECT_EQ(switched.size(), c.taps);
        // It starts off, so one tap leaves it on and two leave it off again.
        EXPECT_EQ(sw->value(), c.taps % 2 == 1);
    }
}

// The guard against a foreign double click must not cost real presses: right after a dropped one,
// each usual way of pressing still has to work.
TEST_F(OptionRowsTest, KeysAndClicksFromCodeStillPressTheGuardedButtons)
{
    int taps = 0;
    NXButtonCommon main(QStringLiteral("Save"), [&] { ++taps; });
    NXChoiceChip chip(QStringLiteral("Month"), [&] { ++taps; }, {});
    ProcessButton process(QStringLiteral("Save"), [&] { ++taps; });
    for (QAbstractButton *button : { static_cast<QAbstractButton *>(&main),
             static_cast<QAbstractButton *>(&chip), static_cast<QAbstractButton *>(&process) }) {
        button->show();
        // The three buttons share one counter, so it starts anew for each.
        taps = 0;
        // A second half whose first click was elsewhere, taken and dropped.
        const QPoint at = button->rect().center();
        // A double click and its release with no press before them. Nothing of this dropped half
        // may stay behind and swallow a press that follows.
        for (const QEvent::Type type :
            { QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(button, &event);
        }
        EXPECT_EQ(taps, 0);
        button->click();
        QTest::keyClick(button, Qt::Key_Space);
        QTest::mouseClick(button, Qt::LeftButton);
        // One tap each from click(), from the Space key and from a full mouse click.
        EXPECT_EQ(taps, 3) << button->text().toStdString();
    }
}

TEST_F(OptionRowsTest, LabelsShowTheirTextsInTheirStyles)
{
    // The number chooses the style: 2 gives 10-pixel text in the hint colour, while the 0 below
    // leads to another size.
    NXLabelWidget flag(QStringLiteral("Refund"), 2);
    EXPECT_EQ(flag.font().pixelSize(), 10);
    EXPECT_EQ(flag.palette().color(QPalette::WindowText), AppTheme::current().hintColor);
    NXLabelWidget normal(QStringLiteral("Refund"), 0, true);
    EXPECT_NE(normal.font().pixelSize(), 10);
    StatusBadgeWidget badge(QStringLiteral("Done"), Qt::darkGreen);
    // The badge puts a space on both sides of its text, so text() is not the string that was
    // passed in.
    EXPECT_EQ(badge.text(), QStringLiteral(" Done "));
    EXPECT_EQ(badge.font().pixelSize(), 12);
    // The compact form has a left margin of 8 where the normal one below has 12.
    CupertinoSegItem compact(QStringLiteral("Month"), true);
    EXPECT_EQ(compact.contentsMargins().left(), 8);
    EXPECT_EQ(compact.font().pixelSize(), 12);
    CupertinoSegItem wide(QStringLiteral("Month"));
    EXPECT_EQ(wide.contentsMargins().left(), 12);
    ColoredLabel colored(QStringLiteral("VIP"), Qt::red, QMargins(2, 2, 2, 2));
    EXPECT_EQ(colored.text(), QStringLiteral("VIP"));
    // Without a style of its own the text reads on any colour it is given.
    for (const QColor &fill : { QColor(0xFF, 0x98, 0x00), QColor(0xFF, 0xEB, 0x3B),
             QColor(0xF4, 0x43, 0x36), QColor(0x37, 0x92, 0xFA), QColor(0x21, 0x21, 0x21) }) {
        ColoredLabel label(QStringLiteral("VIP"), fill, {});
        // White would fail on the light yellow fill and black on the nearly black one, so the text
        // colour has to be chosen from the fill to reach 3.0 on all of them.
        EXPECT_GE(contrastRatio(label.palette().color(QPalette::WindowText), fill), 3.0)
            << fill.name().toStdString();
    }
    // A theme switch restyles the labels.
    AppTheme::instance().apply(AppTheme::build(true));
    EXPECT_EQ(flag.palette().color(QPalette::WindowText), AppTheme::current().hintColor);
    AppTheme::instance().apply(AppTheme::build(false));
}

// The one label of list rows: tinted (12 % light, 35 % dark) or solid, a gap on its right by
// default, its colour read again after a theme switch.
TEST_F(OptionRowsTest, ListLabelsAreTintedOrSolid)
{
    const QColor brown(0x88, 0x4A, 0x39);
    BaseListLabelWidget tinted(QStringLiteral("Hidden"), brown);
    EXPECT_EQ(tinted.font().pixelSize(), 10);
    EXPECT_EQ(tinted.palette().color(QPalette::WindowText), brown);
    // QColor stores alpha as an integer, so 0.12 comes back only nearly. The colour part is
    // compared exactly, and rgb() leaves the alpha out of it.
    EXPECT_NEAR(tinted.color().alphaF(), 0.12, 0.001);
    EXPECT_EQ(tinted.color().rgb(), brown.rgb());
    // The margins hold the inner padding of 4, 1, 4, 1 plus the gap to the next label, so taking
    // the padding off has to leave the default gap.
    EXPECT_EQ(
        tinted.contentsMargins() - QMargins(4, 1, 4, 1), BaseListLabelWidget::kDefaultSpacing);

    // The solid form fills with the full colour and writes in white. With an empty spacing just
    // the padding is left as its margins.
    BaseListLabelWidget solid(
        QStringLiteral("Creator"), brown, { .solid = true, .spacing = QMargins() });
    EXPECT_EQ(solid.color(), brown);
    EXPECT_EQ(solid.palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(solid.contentsMargins(), QMargins(4, 1, 4, 1));

    // Takes a function instead of a fixed colour. It is asked again after a theme switch, so this
    // label changes colour, while `tinted` keeps its brown and only changes the strength of its
    // tint.
    BaseListLabelWidget hint(
        QStringLiteral("Not Included"), [] { return AppTheme::current().hintColor; });
    AppTheme::instance().apply(AppTheme::build(true));
    EXPECT_NEAR(tinted.color().alphaF(), 0.35, 0.001);
    EXPECT_EQ(hint.palette().color(QPalette::WindowText), AppTheme::current().hintColor);
    EXPECT_EQ(hint.color().rgb(), AppTheme::current().hintColor.rgb());
    // A solid fill has no tint to adapt, so the dark theme leaves it as it was.
    EXPECT_EQ(solid.color(), brown);
    AppTheme::instance().apply(AppTheme::build(false));
    // The way back to light is checked as well, so the colour is read at every switch and not just
    // at the first.
    EXPECT_EQ(hint.palette().color(QPalette::WindowText), AppTheme::current().hintColor);
}
