#include "base/bill/bill_list_summary.h"
#include "base/intl/s.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/utils/money/currency_signs.h"

#include "support/fake_money_settings.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// A display language for one test, then the one loaded before.
class SummaryLanguage
{
public:
    explicit SummaryLanguage(QLocale::Language language) { S::load(QLocale(language)); }
    ~SummaryLanguage() { S::load(saved_); }
    SummaryLanguage(const SummaryLanguage &) = delete;
    SummaryLanguage &operator=(const SummaryLanguage &) = delete;

private:
    QLocale saved_ = S::locale();
};

Bill summaryBill(qint64 id, int type, double money, int images = 0)
{
    Bill b;
    b.id = id;
    b.userid = QStringLiteral("u1");
    b.type = type;
    b.money = money;
    b.status = Bill::kStatusSynced;
    b.time = 1714521600 + id * 60;
    if (images > 0) {
        QStringList names;
        for (int i = 0; i < images; ++i)
            names << QStringLiteral("i%1.jpg").arg(i);
        b.images = names;
    }
    return b;
}

QStringList figureTexts(const QList<BillSummaryFigure> &figures)
{
    QStringList out;
    for (const BillSummaryFigure &f : figures)
        out << f.title + QLatin1Char('=') + f.value;
    return out;
}

} // namespace

// Which figures the card shows and how they are titled: nothing for no list or no bill; the
// three figures of a list of expenses with their count; transfers and repayments as one figure
// counting both; the image figure with the language's counter; grouping separators.
TEST(BillListSummaryTest, FiguresAndTitles)
{
    FakeMoneySettings money;
    CurrencySigns::resetBaseCurrency();
    const SummaryLanguage english(QLocale::English);

    EXPECT_TRUE(billListSummaryFigures(nullptr, true).isEmpty());
    RangeBillListDay list;
    list.refresh({});
    EXPECT_TRUE(billListSummaryFigures(&list, true).isEmpty());

    list.refresh({ summaryBill(1, 0, 10), summaryBill(2, 0, 20), summaryBill(3, 0, 30) });
    EXPECT_EQ(figureTexts(billListSummaryFigures(&list, true)),
        (QStringList { "Expense (3)=60.00", "Income=0.00", "Balance=-60.00" }));
    EXPECT_EQ(figureTexts(billListSummaryFigures(&list, false)),
        (QStringList { "Expense=60.00", "Income=0.00", "Balance=-60.00" }));
    EXPECT_EQ(billListCountText(list), QStringLiteral("3 txns "));

    list.refresh({ summaryBill(1, 2, 100), summaryBill(2, 3, 50), summaryBill(3, 1, 8, 3),
        summaryBill(4, 0, 2, 1) });
    EXPECT_EQ(figureTexts(billListSummaryFigures(&list, true)),
        (QStringList { "Expense (1)=2.00", "Income (1)=8.00", "Balance=6.00",
            "Transfer/Repayment (2)=150.00", "Images=4" }));

    const SummaryLanguage chinese(QLocale::Chinese);
    EXPECT_EQ(billListSummaryFigures(&list, false).last().value, QStringLiteral("4张"));
    EXPECT_EQ(billListCountText(list), QStringLiteral("共4笔 "));

    money.thousands = true;
    const ScopedMoneySeparators separators(QStringLiteral("."), QStringLiteral(","));
    list.refresh({ summaryBill(1, 1, 1234.5) });
    EXPECT_EQ(billListSummaryFigures(&list, false).at(1).value, QStringLiteral("1,234.50"));
}
