// The check of what English screens show: every screenshot test runs it on each English
// screenshot (saveWidgetScreenshot), so the pages of docs/screenshots are walked with their
// fixtures. Here the walk itself: it finds Chinese text wherever a widget shows text, and lets
// through only hidden widgets, the allowed user data and the lunar day names.

#include "base/calendar/lunar_day.h"
#include "base/intl/display_language.h"

#include "support/shown_texts.h"
#include "support/widget_screenshot.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Paints its text itself, as list delegates and painted views do.
class PaintedText : public QWidget
{
public:
    explicit PaintedText(QString text)
        : text_(std::move(text))
    {
        setMinimumSize(200, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

// A screen with Chinese in each place a text can be shown, one distinct text per place.
struct ChineseEverywhere
{
    QWidget root;
    QLabel *hidden = nullptr;

    ChineseEverywhere()
    {
        root.setWindowTitle(QStringLiteral("窗口"));
        auto *layout = new QVBoxLayout(&root);
        layout->addWidget(new QLabel(QStringLiteral("标签")));
        auto *button = new QPushButton(QStringLiteral("按钮"));
        button->setToolTip(QStringLiteral("提示"));
        button->setAccessibleName(QStringLiteral("读屏"));
        layout->addWidget(button);
        auto *edit = new QLineEdit;
        edit->setPlaceholderText(QStringLiteral("占位"));
        layout->addWidget(edit);
        auto *action = new QAction(QStringLiteral("菜单"), &root);
        root.addAction(action);
        // Rows beyond the visible part of the list count as well.
        QStringList rows(60, QStringLiteral("Row"));
        rows.last() = QStringLiteral("末行");
        auto *list = new QListView;
        list->setModel(new QStringListModel(rows, list));
        list->setFixedHeight(60);
        layout->addWidget(list);
        layout->addWidget(new PaintedText(QStringLiteral("绘制")));
        hidden = new QLabel(QStringLiteral("隐藏"));
        layout->addWidget(hidden);
        hidden->hide();
        root.resize(300, 400);
        root.show();
    }
};

} // namespace

TEST(ShownTexts, FindTheChineseOfEveryPlaceThatShowsText)
{
    ChineseEverywhere screen;
    const QStringList texts = shownTexts(&screen.root);
    QStringList found = textsWithHan(texts, {});
    found.sort();
    QStringList expected { QStringLiteral("标签"), QStringLiteral("按钮"), QStringLiteral("绘制"),
        QStringLiteral("窗口"), QStringLiteral("菜单"), QStringLiteral("提示"),
        QStringLiteral("读屏"), QStringLiteral("占位"), QStringLiteral("末行") };
    expected.sort();
    EXPECT_EQ(found, expected) << texts.join(QLatin1Char('|')).toStdString();

    // Painting alone reaches the painted text, the label, the button and the placeholder.
    EXPECT_TRUE(texts.contains(QStringLiteral("绘制")));
    EXPECT_EQ(texts.count(QStringLiteral("标签")), 2); // painted and read from the label

    screen.hidden->show();
    EXPECT_TRUE(textsWithHan(shownTexts(&screen.root), {}).contains(QStringLiteral("隐藏")));
}

TEST(ShownTexts, LetThroughOnlyTheAllowedPieces)
{
    const QStringList allowed { QStringLiteral("餐饮"), QStringLiteral("午饭") };
    EXPECT_EQ(textsWithHan({ QStringLiteral("Food 餐饮"), QStringLiteral("餐饮·午饭"),
                               QStringLiteral("餐饮 今天"), QStringLiteral("Today"), QString() },
                  allowed),
        QStringList { QStringLiteral("餐饮 今天") });
    // A rare Han character beyond the basic block counts too.
    EXPECT_TRUE(hasHan(QString::fromUcs4(U"\U00020000")));
    EXPECT_FALSE(hasHan(QStringLiteral("¥ 12.00 – ½ ・")));

    // Every lunar day name may show: the calendar writes them in every language.
    QStringList lunar;
    for (int day = 1; day <= 30; ++day)
        lunar << LunarDay::dayName(day);
    EXPECT_TRUE(textsWithHan(lunar, fixtureHanTexts()).isEmpty());

    {
        const AllowedHanTexts inner({ QStringLiteral("今天") });
        EXPECT_TRUE(textsWithHan({ QStringLiteral("今天") }, AllowedHanTexts::current()).isEmpty());
    }
    EXPECT_FALSE(AllowedHanTexts::current().contains(QStringLiteral("今天")));
}

namespace {

QWidget *screenshotRoot = nullptr;
QString screenshotPath;

} // namespace

// An English screenshot fails its test for a Chinese text; a Chinese one does not.
TEST(ShownTexts, EnglishScreenshotsFailOnChineseText)
{
    const QLocale before = languageProvider().get();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QLabel label(QStringLiteral("再记"));
    label.resize(100, 30);
    screenshotRoot = &label;
    screenshotPath = QDir(dir.path()).filePath(QStringLiteral("shot.png"));

    languageProvider().set(QLocale(QLocale::English));
    EXPECT_NONFATAL_FAILURE(saveWidgetScreenshot(screenshotRoot, screenshotPath),
        "Chinese text on the English screen shot.png: \"再记\"");
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_TRUE(saveWidgetScreenshot(screenshotRoot, screenshotPath));

    languageProvider().set(QLocale(QLocale::English));
    {
        const AllowedHanTexts data({ QStringLiteral("再记") });
        EXPECT_TRUE(saveWidgetScreenshot(screenshotRoot, screenshotPath));
    }
    languageProvider().set(before);
    screenshotRoot = nullptr;
}
