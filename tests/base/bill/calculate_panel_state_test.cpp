/*
 * Drives the amount keypad the way a user does, by grid index or by key event, and checks the
 * text, the value, the toasts and the calls back to the editor. Typed strings are turned into grid
 * indexes by keys and digit, and CalculatePanelState then edits its expression and answers whether
 * it accepted each key. The editing tests run once per decimal separator through KeypadTest. The
 * others cover saving, where the editor's answer decides whether the text is reset, and the
 * mapping of physical keys. Time comes from a fake clock, so the 300 ms rule is tested without
 * waiting.
 */
#include "base/bill/calculate_panel_state.h"
#include "base/intl/s.h"

#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/recording_toasts.h"

#include <QKeyEvent>
#include <QLocale>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Short names for the grid positions, so the tables below stay readable and follow the class if
// the layout changes.
constexpr int kSep = CalculatePanelState::kIndexSeparator;
constexpr int kPlus = CalculatePanelState::kIndexPlus;
constexpr int kMinus = CalculatePanelState::kIndexMinus;
constexpr int kBack = CalculatePanelState::kIndexBackspace;
constexpr int kSave = CalculatePanelState::kIndexSave;
constexpr int kAgain = CalculatePanelState::kIndexSaveAgain;

// The toasts of refused digits, by a marker the table holds.
const QString kDigits = QStringLiteral("digits");
// Markers stand in the table instead of the texts themselves, which toastText looks up in the
// current language only when a case is compared.
const QString kLength = QStringLiteral("length");

// Any marker other than kDigits counts as the length one, so the caller must deal with the empty
// marker, meaning no toast, beforehand.
QString toastText(const QString &marker)
{
    return marker == kDigits ? S::current().calculator_two_long_digital()
                             : S::current().calculator_two_long_number();
}

// The grid index of a digit.
int digit(int d)
{
    // The grid has four columns with digits in the first three, so each row of digits moves the
    // index on by 4. For 5: 4 / 3 * 4 + 4 % 3 = 5; for 9: 8 / 3 * 4 + 8 % 3 = 10. Zero does not
    // fit the formula and has its own index.
    return d == 0 ? CalculatePanelState::kIndexZero : (d - 1) / 3 * 4 + (d - 1) % 3;
}

// Keys as typed: digits, '.', '+', '-', '<' (backspace).
std::vector<int> keys(const char *typed)
{
    std::vector<int> out;
    for (const char *c = typed; *c; ++c) {
        switch (*c) {
        case '.':
            out.push_back(kSep);
            break;
        case '+':
            out.push_back(kPlus);
            break;
        case '-':
            out.push_back(kMinus);
            break;
        case '<':
            out.push_back(kBack);
            break;
        // Everything else is taken for a digit without a check, so a typed string may hold only 0
        // to 9 and the four signs above.
        default:
            out.push_back(digit(*c - '0'));
        }
    }
    return out;
}

// One run of keys on a keypad that starts from `start` (written with "."), what the text and
// the last key's result are after it, the value, and the toast shown (if any).
struct KeyCase
{
    const char *name;
    const char *start;
    const char *typed;
    const char *text;
    // Speaks of the last key alone; the results of earlier keys in a longer run are not checked.
    bool lastAccepted;
    double value;
    // Left empty when the run must show no toast at all.
    QString toast = {};
};

// The parameter is the decimal separator of the run. Cases are written with "." and converted by
// local, so one table serves both separators.
class KeypadTest : public ::testing::TestWithParam<const char *>
{
protected:
    // The second separator is always the other of the two signs, so they never coincide.
    KeypadTest()
        : separators(
            sep(), sep() == QStringLiteral(",") ? QStringLiteral(".") : QStringLiteral(","))
    { }

    QString sep() const { return QString::fromLatin1(GetParam()); }
    // A text written with "." in the separator of the run.
    QString local(const char *text) const { return QString::fromUtf8(text).replace(u'.', sep()); }

    // A member rather than a local, so the separators are in force before the test body creates
    // its first keypad and until it ends.
    ScopedMoneySeparators separators;
    RecordingToasts toasts;
};

} // namespace

TEST_P(KeypadTest, KeysEditTheExpression)
{
    // An operator typed after a complete calculation first works it out: "12-3" and minus give
    // "9-", and "5-8" and plus give "0", because a result below zero counts as 0 and zero keeps no
    // operator. The first number is rewritten with two decimals unless it is whole: 5.5 becomes
    // "5.50+", 100.00 becomes "100-". The limits of 8 digits and 2 decimals apply to each number
    // separately.
    const KeyCase cases[] = {
        { "zero and plus keeps no operator", "0", "+", "0", true, 0 },
        { "zero and the digit 0 is accepted", "0", "0", "0", true, 0 },
        { "a digit replaces zero", "0", "7", "7", true, 7 },
        { "second plus keeps the operator", "12+", "+", "12+", true, 12 },
        { "minus replaces a trailing plus", "12+", "-", "12-", true, 12 },
        { "minus evaluates a pending difference", "12-3", "-", "9-", true, 9 },
        { "plus writes two decimals", "5.5", "+", "5.50+", true, 5.5 },
        { "a difference below zero reads 0", "0", "5-8", "5-8", true, 0 },
        { "and an operator after it gives 0", "5-8", "+", "0", true, 0 },
        { "leading zeros of the second number stay", "12+0", "5", "12+05", true, 17 },
        { "plus writes the first number with two decimals", "0", "0.1+0.2", "0.10+0.2", true, 0.3 },
        { "a trailing separator", "12.", "5", "12.5", true, 12.5 },
        { "separator after an operator", "12+", ".", "12+0.", true, 12 },
        { "second separator in a number", "12.5", ".", "12.5", false, 12.5 },
        { "second separator in the second number", "1+2.", ".", "1+2.", false, 3 },
        { "8 digits", "12345678", "9", "12345678", false, 12345678, kLength },
        { "8 digits after an operator", "12+12345678", "1", "12+12345678", false, 12345690,
            kLength },
        { "2 decimals", "12.34", "5", "12.34", false, 12.34, kDigits },
        { "2 decimals after an operator", "1+2.34", "5", "1+2.34", false, 3.34, kDigits },
        { "10 integer digits before the separator", "1234567890.", "1", "1234567890.", false,
            1234567890, kLength },
        { "an opened bill's 100.00 refuses a digit", "100.00", "5", "100.00", false, 100, kDigits },
        { "backspace on 100.00", "100.00", "<", "100.0", true, 100 },
        { "minus on 100.00", "100.00", "-", "100-", true, 100 },
        { "backspace drops the operator", "12+", "<", "12", true, 12 },
        { "backspace to nothing", "5", "<", "0", true, 0 },
        { "backspace on zero", "0", "<", "0", false, 0 },
        { "the empty-amount hint counts as zero", "0.00", "3", "3", true, 3 },
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        QStringList changes;
        // No save callback is given, since no case types a save key. Each change is recorded as
        // text=value, to check both arguments at once.
        CalculatePanelState pad(0, nullptr, [&changes](double value, const QString &text) {
            changes << text + QLatin1Char('=') + QString::number(value);
        });
        // Setting the text is not reported as a change; otherwise the refused single keys below
        // would not find an empty list.
        pad.setInputText(local(c.start));
        bool last = false;
        for (int key : keys(c.typed))
            last = pad.onCellCallback(key);
        EXPECT_EQ(pad.inputText(), local(c.text));
        EXPECT_EQ(last, c.lastAccepted);
        // Allows for binary rounding, which 0.1 + 0.2 needs to equal 0.3.
        EXPECT_DOUBLE_EQ(CalculatePanelState::calculateValue(pad.inputText()), c.value);
        EXPECT_EQ(toasts.messages(),
            c.toast.isEmpty() ? QStringList() : QStringList { toastText(c.toast) });
        // A refused key tells the editor nothing; an accepted one its text and value.
        if (!c.lastAccepted && std::string(c.typed).size() == 1) {
            // Limited to runs of one key, because accepted keys earlier in a longer run would have
            // left their own changes here.
            EXPECT_TRUE(changes.isEmpty()) << changes.join(u' ').toStdString();
        }
        if (c.lastAccepted) {
            // Taking the last element of an empty list is not allowed, so the test stops here
            // instead. An accepted key reports even when the text stays the same, as with 0 typed
            // on "0".
            ASSERT_FALSE(changes.isEmpty());
            EXPECT_EQ(changes.last(), local(c.text) + QLatin1Char('=') + QString::number(c.value));
        }
    }
}

// The constructor writes 100 as "100.0", which has room for one more decimal, so a 5 gives
// "100.05". The text "100.00" set from outside refuses the same key. Zero is written without
// decimals.
TEST_P(KeypadTest, StartsFromTheShortestTextOfItsValue)
{
    EXPECT_EQ(CalculatePanelState(100, nullptr, nullptr).inputText(), local("100.0"));
    EXPECT_EQ(CalculatePanelState(12.5, nullptr, nullptr).inputText(), local("12.5"));
    EXPECT_EQ(CalculatePanelState(0, nullptr, nullptr).inputText(), QStringLiteral("0"));
    CalculatePanelState pad(100, nullptr, nullptr);
    EXPECT_TRUE(pad.onCellCallback(digit(5)));
    EXPECT_EQ(pad.inputText(), local("100.05"));
}

INSTANTIATE_TEST_SUITE_P(Separators, KeypadTest, ::testing::Values(".", ","),
    [](const ::testing::TestParamInfo<const char *> &info) {
        // Test names may hold only letters, digits and underscores, so the separator itself cannot
        // be used as the name.
        return std::string(info.param) == "." ? std::string("point") : std::string("comma");
    });

// The callback returns a variable captured by reference, so the same keypad first meets a refusal,
// which keeps "12+3", and then an acceptance, which resets it to "0". The value passed is the
// result, 15, not the text, and the flag is false for the plain save key.
TEST(Keypad, SavesPassTheValueAndResetOnlyWhenAccepted)
{
    std::vector<std::pair<bool, double>> asked;
    bool accept = false;
    CalculatePanelState pad(
        0,
        [&](bool again, double value) {
            asked.emplace_back(again, value);
            return accept;
        },
        [](double, const QString &) { ADD_FAILURE() << "a save is no change"; });
    pad.setInputText(QStringLiteral("12+3"));
    EXPECT_FALSE(pad.onCellCallback(kSave));
    EXPECT_EQ(pad.inputText(), QStringLiteral("12+3"));
    accept = true;
    EXPECT_TRUE(pad.onCellCallback(kSave));
    EXPECT_EQ(pad.inputText(), QStringLiteral("0"));
    // Fatal, because the next line reads the second element.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], std::make_pair(false, 15.0));

    // The page is closing: no key saves again, however fast or late it comes.
    pad.setInputText(QStringLiteral("7"));
    EXPECT_FALSE(pad.onCellCallback(kSave));
    EXPECT_FALSE(pad.onCellCallback(kAgain));
    EXPECT_EQ(asked.size(), 2u);
}

// The interval runs from the last press that counted, even one the editor refused. Presses come at
// 0, 200 and 300 ms: the second is ignored and does not restart the interval, or the third, only
// 100 ms after it, would be ignored too. Unlike the plain save, an accepted save-again leaves the
// keypad usable.
TEST(Keypad, SaveAgainIsIgnoredWithin300MsOfTheLastPress)
{
    FakeClock clock;
    int saves = 0;
    bool accept = false;
    CalculatePanelState pad(
        0,
        [&](bool again, double) {
            EXPECT_TRUE(again);
            ++saves;
            return accept;
        },
        nullptr);
    pad.setInputText(QStringLiteral("5"));
    EXPECT_FALSE(pad.onCellCallback(kAgain)); // refused by the editor, still a press
    clock.advance(200);
    accept = true;
    EXPECT_FALSE(pad.onCellCallback(kAgain)); // 200 ms later: ignored, the editor not asked
    EXPECT_EQ(saves, 1);
    clock.advance(100);
    EXPECT_TRUE(pad.onCellCallback(kAgain));
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(pad.inputText(), QStringLiteral("0"));
    // Moving the wall clock back does not block the key.
    clock.setWall(clock.wallMs() - 3600'000);
    clock.advance(300);
    EXPECT_TRUE(pad.onCellCallback(kAgain));
    // Disabled (edit and copy): nothing happens.
    pad.setCanSaveAgain(false);
    // A full second passes, so the refusal can only come from the disabled key and not from the
    // interval.
    clock.advance(1000);
    EXPECT_FALSE(pad.onCellCallback(kAgain));
    EXPECT_EQ(saves, 3);
}

// Clears the whole expression in one step and reports a single change, "0=0", rather than one for
// each removed character.
TEST(Keypad, LongPressOnBackspaceClears)
{
    QStringList changes;
    CalculatePanelState pad(0, nullptr,
        [&](double value, const QString &text) { changes << text + "=" + QString::number(value); });
    pad.setInputText(QStringLiteral("12+3"));
    pad.onLongPressBackspace();
    EXPECT_EQ(pad.inputText(), QStringLiteral("0"));
    EXPECT_EQ(changes, QStringList { "0=0" });
}

// Some keys count only on the number pad: "=" there means plus and "," the separator, while on the
// main keyboard both are left alone. The full stop "。" is known by its key code or, when the key
// is unknown, by its text. Delete works like backspace, and an empty result means the key is not
// the keypad's.
TEST(Keypad, PhysicalKeysMapToTheGrid)
{
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::optional<int> index;
    } cases[] = {
        { Qt::Key_1, Qt::NoModifier, "1", 0 },
        { Qt::Key_3, Qt::KeypadModifier, "3", 2 },
        { Qt::Key_4, Qt::NoModifier, "4", 4 },
        { Qt::Key_9, Qt::KeypadModifier, "9", 10 },
        { Qt::Key_0, Qt::KeypadModifier, "0", 13 },
        { Qt::Key_Plus, Qt::KeypadModifier, "+", kPlus },
        { Qt::Key_Plus, Qt::ShiftModifier, "+", kPlus },
        { Qt::Key_Equal, Qt::KeypadModifier, "=", kPlus },
        { Qt::Key_Equal, Qt::NoModifier, "=", std::nullopt },
        { Qt::Key_Minus, Qt::NoModifier, "-", kMinus },
        { Qt::Key_Period, Qt::NoModifier, ".", kSep },
        { Qt::Key_Period, Qt::KeypadModifier, ".", kSep },
        { Qt::Key_Comma, Qt::KeypadModifier, ",", kSep },
        { Qt::Key_Comma, Qt::NoModifier, ",", std::nullopt },
        { 0x3002, Qt::NoModifier, "。", kSep },
        { Qt::Key_unknown, Qt::NoModifier, "。", kSep },
        { Qt::Key_Enter, Qt::KeypadModifier, "\r", kSave },
        { Qt::Key_Return, Qt::NoModifier, "\r", kSave },
        { Qt::Key_Backspace, Qt::NoModifier, "", kBack },
        { Qt::Key_Delete, Qt::NoModifier, "", kBack },
        { Qt::Key_A, Qt::NoModifier, "a", std::nullopt },
        { Qt::Key_Asterisk, Qt::KeypadModifier, "*", std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.key));
        EXPECT_EQ(CalculatePanelState::keyIndexOf(c.key, c.modifiers, c.text), c.index);
    }
}

// An automatic repeat is fine for digits but never saves, even before any save took place. After
// the accepted save a fresh Enter is refused as well, since the keypad is then finished.
TEST(Keypad, KeyEventsActOnPressesAndAHeldEnterSavesOnce)
{
    int saves = 0;
    // The count is above zero after every call, so this editor accepts each save it is asked for.
    CalculatePanelState pad(
        0, [&](bool, double) { return ++saves > 0; }, nullptr);
    const auto press = [&pad](int key, const QString &text, bool repeat = false) {
        return pad.onKeyboardInput(QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text, repeat));
    };
    EXPECT_TRUE(press(Qt::Key_4, "4"));
    EXPECT_FALSE(
        pad.onKeyboardInput(QKeyEvent(QEvent::KeyRelease, Qt::Key_4, Qt::NoModifier, "4")));
    EXPECT_TRUE(press(Qt::Key_4, "4", true)); // a held digit repeats
    EXPECT_EQ(pad.inputText(), QStringLiteral("44"));
    EXPECT_FALSE(press(Qt::Key_Return, "\r", true)); // a repeat of Enter is no save
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(press(Qt::Key_Return, "\r"));
    EXPECT_FALSE(press(Qt::Key_Return, "\r", true));
    EXPECT_FALSE(press(Qt::Key_Enter, "\r"));
    EXPECT_EQ(saves, 1);
}
