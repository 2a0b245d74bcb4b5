/*
 * Checks that copying a text fills the system clipboard and raises one toast, worded in the
 * display language unless the caller gives its own message. The clipboard and the loaded language
 * outlive the test, so the language is put back at the end.
 */
#include "base/intl/s.h"
#include "base/texts/clipboard.h"
#include "support/recording_toasts.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

TEST(Clipboard, CopyToClipboardTellsTheUser)
{
    RecordingToasts toasts;
    const QLocale previous = S::locale();
    S::load(QLocale(QLocale::English, QLocale::UnitedStates));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // Null and empty text both count as nothing to copy: the clipboard keeps "before", and even a
    // message passed along stays unshown.
    copyToClipboard(QString());
    copyToClipboard(QStringLiteral(""), QStringLiteral("never shown"));
    EXPECT_TRUE(toasts.messages().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    copyToClipboard(QStringLiteral("6222 0000 1111"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "6222 0000 1111");
    copyToClipboard(QStringLiteral("all of it"), QStringLiteral("Card copied"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "all of it");
    EXPECT_EQ(toasts.messages(), QStringList({ "Copied", "Card copied" }));

    S::load(QLocale(QLocale::Chinese, QLocale::China));
    copyToClipboard(QStringLiteral("x"));
    EXPECT_EQ(toasts.messages().last(), QStringLiteral("已复制"));
    S::load(previous);
}
