// The CSV export against csv_reference.py: bills with commas, quotes, line breaks, leading
// formula characters, Chinese text and amounts from 0.000001 to 1e20, taken from the script,
// are exported, and the script reads the file back with Python's csv module and checks every
// cell (header, times in the zone, amounts, quoting, framing) on its own, from the bills.

#include "base/book/user_session.h"
#include "base/exporting/csv_exporter.h"
#include "base/records/bill.h"

#include "support/reference_script.h"
#include "support/scoped_time_zone.h"
#include "support/texts_language_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kScript = QStringLiteral("tests/base/exporting/csv_reference.py");

Category namedCategory(const QString &name, qint64 id)
{
    Category c(name, 0);
    c.id = id;
    return c;
}

// Builds a bill from one JSON object of the script. Missing numbers and texts turn into 0 or
// empty, but category, parent and currency are tested with isNull, which is false for an absent
// key, so the script has to write an explicit null to leave them out.
Bill billOf(const QJsonObject &o)
{
    Bill b;
    b.id = o[u"id"].toInteger();
    b.time = o[u"time"].toInteger();
    b.type = o[u"type"].toInt();
    b.money = o[u"money"].toDouble();
    b.remark = o[u"remark"].toString();
    b.fromact = o[u"fromact"].toString();
    b.targetact = o[u"targetact"].toString();
    if (!o[u"category"].isNull())
        b.category = namedCategory(o[u"category"].toString(), 1);
    if (!o[u"parent"].isNull())
        b.parentCategory = namedCategory(o[u"parent"].toString(), 2);
    b.userName = o[u"username"].toString();
    b.userid = o[u"userid"].toString();
    b.status = Bill::kStatusSynced;
    const QJsonArray tags = o[u"tags"].toArray();
    // An empty array leaves the optional list unset instead of storing an empty one; images are
    // handled alike.
    if (!tags.isEmpty()) {
        b.tagList = QList<Tag> {};
        for (const QJsonValue &name : tags) {
            Tag t;
            t.name = name.toString();
            b.tagList->append(t);
        }
    }
    const QJsonArray images = o[u"images"].toArray();
    if (!images.isEmpty()) {
        b.images = QStringList {};
        for (const QJsonValue &key : images)
            b.images->append(key.toString());
    }
    if (o[u"extra"].isObject()) {
        const QJsonObject e = o[u"extra"].toObject();
        BillExtra extra;
        // The sign carries the meaning: positive amounts are fees, negative ones coupons.
        extra.transfee = e[u"fee"].toDouble();
        extra.flag = e[u"flag"].toInteger();
        extra.baoxiaoed = e[u"reimbursed"].toInteger();
        extra.bxsid = e[u"bxsid"].toInteger();
        extra.refundsid = e[u"refundsid"].toInteger();
        b.extra = extra;
    }
    // Must follow the block above, which assigns the whole extra record and would drop a currency
    // set earlier. A bill can have a currency without other extras, so the record is created here
    // if needed.
    if (!o[u"currency"].isNull()) {
        if (!b.extra)
            b.extra = BillExtra();
        CurrencyExtra currency;
        currency.srcSymbol = o[u"currency"].toString();
        b.extra->curr = currency;
    }
    return b;
}

} // namespace

TEST(CsvReference, ExportedCellsReadBackWithPythonsCsvModule)
{
    const std::optional<QStringList> caseLines = runReferenceScript(kScript, { "cases" });
    ASSERT_TRUE(caseLines);
    QList<Bill> bills;
    for (const QString &line : *caseLines)
        bills.append(billOf(QJsonDocument::fromJson(line.toUtf8()).object()));
    // Keeps the test from passing on a script that delivers few or no cases.
    ASSERT_GT(bills.size(), 60);

    struct Run
    {
        const char *zone;
        const char *language;
        bool china;
    };
    // Language and the china flag vary separately: English runs with both values of the flag.
    const Run runs[] = { { "Asia/Shanghai", "en", false }, { "Europe/Berlin", "zh", true },
        { "America/New_York", "en", true } };
    QTemporaryDir dir;
    for (const Run &run : runs) {
        SCOPED_TRACE(std::string(run.zone) + " " + run.language);
        // This scope and the language scope below last for the whole pass, covering both the
        // making of the context and the export.
        ScopedTimeZone zone(run.zone);
        const bool english = qstrcmp(run.language, "en") == 0;
        TextsLanguageScope language(
            english ? TextsLanguageScope::english() : TextsLanguageScope::chinese());
        CsvExportContext context = CsvExportContext::current(UserSession::app());
        context.signedInUserId = QStringLiteral("me");
        context.signedInUserName = QStringLiteral("Me");
        context.baseCurrency = QStringLiteral("CNY");
        context.chineseMain = run.china;
        context.imageHost = QStringLiteral("https://img.example/");

        // The slash in a zone name would point into a folder that was not created, so
        // "Asia/Shanghai" becomes the file name "Asia_Shanghai".
        const QString path = dir.filePath(QString::fromLatin1(run.zone).replace(u'/', u'_'));
        CsvExporter exporter(path, context);
        ASSERT_TRUE(exporter.startExport(bills));
        // The script gets the same zone, language and flag as the export, since it works out the
        // expected cells by itself.
        const std::optional<QStringList> verdict = runReferenceScript(kScript,
            { "check", path, QString::fromLatin1(run.zone), QString::fromLatin1(run.language),
                run.china ? "1" : "0" });
        ASSERT_TRUE(verdict);
        // Needed before last() is called below, which requires a list that is not empty.
        ASSERT_FALSE(verdict->isEmpty());
        // Every line before the last is one complaint of the script and is reported as its own
        // failure, so a verdict of three lines gives two.
        for (qsizetype i = 0; i + 1 < verdict->size(); ++i)
            ADD_FAILURE() << verdict->at(i).toStdString();
        // The count shows that the script checked as many bills as were exported; 61 bills need
        // "ok 61".
        EXPECT_EQ(verdict->last().toStdString(), "ok " + std::to_string(bills.size()));
    }
}
