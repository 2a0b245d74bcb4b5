#pragma once

#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// The texts a widget shows, for checks of what a screen says in a display language.
//
// `shownTexts` gathers two kinds:
// - every text that reaches the paint engine while `root` and its children render (labels,
//   buttons, line edits with their placeholders, item delegates, painted views and charts), caught
//   by rendering into a device whose engine records text items;
// - the texts of `root` and of its children visible to it that painting does not show or shows
//   only in part: window titles, tooltips, accessible names and descriptions, the texts of
//   labels, buttons, line edits (text and placeholder), combo boxes and actions, and the display
//   and tooltip data of every row of item views (scrolled out of sight too).
QStringList shownTexts(QWidget *root);

// What `label` shows a reader: its text when it is plain, the text of the rendered markup when it
// is rich (set so, or guessed so with Qt::AutoText): "<b>x</b>" reads "x" there.
QString shownLabelText(const QLabel *label);

// Whether `text` holds a character of the Han script.
bool hasHan(const QString &text);

// The texts of `texts` that still hold a Han character once every occurrence of every `allowed`
// piece (longest first) is taken out, each once, in their order.
QStringList textsWithHan(const QStringList &texts, const QStringList &allowed);

// The Chinese texts an English screen may show: the user data of the screenshot tests' fixtures
// (names of books, categories, accounts, tags, remarks and the like, which the user typed and the
// program shows as they are) and the lunar day names of the calendar, which are Chinese in every
// language. Texts of one test alone come through `AllowedHanTexts`.
QStringList fixtureHanTexts();

// For its lifetime, more Chinese texts that English screens may show (the user data of one
// test's fixture); scopes nest.
class AllowedHanTexts
{
public:
    explicit AllowedHanTexts(QStringList texts);
    ~AllowedHanTexts();
    AllowedHanTexts(const AllowedHanTexts &) = delete;
    AllowedHanTexts &operator=(const AllowedHanTexts &) = delete;

    // The texts of every scope alive.
    static QStringList current();

private:
    qsizetype count_ = 0;
};

// While the display language is English, a non-fatal failure for every text `root` shows that
// holds a Han character beyond `fixtureHanTexts()` and the `AllowedHanTexts` in force; `where`
// names the screen in the message. Nothing in another language.
void expectNoHanInEnglish(QWidget *root, const QString &where);
