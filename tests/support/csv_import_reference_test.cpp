// The local service's CSV import reader on files that Python's csv module writes
// (csv_import_reference.py): an export-like file with a byte-order mark, Chinese headers and type
// titles, and plain files of signed amounts with every field quoted or as few as needed; the
// bills' types, amounts, local times, remarks and categories are the script's, worked out
// with datetime and zoneinfo.

#include "support/fake_import_service.h"
#include "support/reference_script.h"
#include "support/scoped_time_zone.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

TEST(CsvImportReference, FilesOfPythonsCsvModuleGiveTheirBills)
{
    for (const char *zone : { "Europe/Berlin", "Australia/Sydney" }) {
        SCOPED_TRACE(zone);
        ScopedTimeZone scope(zone);
        QTemporaryDir dir;
        const std::optional<QStringList> lines
            = runReferenceScript(QStringLiteral("tests/support/csv_import_reference.py"),
                { QString::fromLatin1(zone), dir.path() });
        ASSERT_TRUE(lines);
        std::map<QString, FakeImportService::Json> packs;
        int checked = 0;
        for (const QString &line : *lines) {
            // bill FILE INDEX TYPE MONEY TIME [REMARK, CATEGORY]
            const QStringList f = line.split(u' ');
            ASSERT_GE(f.size(), 7) << line.toStdString();
            const QString &name = f[1];
            if (!packs.count(name)) {
                QFile file(dir.filePath(name));
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
                QString reason;
                const std::optional<FakeImportService::Json> pack
                    = FakeImportService::readCsv(file.readAll(), QStringLiteral("u1"), 3, &reason);
                ASSERT_TRUE(pack) << name.toStdString() << ": " << reason.toStdString();
                packs[name] = *pack;
            }
            const FakeImportService::Json &bills = packs[name]["billlist"];
            const std::size_t index = f[2].toULongLong();
            ASSERT_LT(index, bills.size()) << line.toStdString();
            const FakeImportService::Json &bill = bills[index];
            const QJsonArray texts
                = QJsonDocument::fromJson(line.section(u' ', 6).toUtf8()).array();
            SCOPED_TRACE(line.toStdString());
            EXPECT_EQ(bill["type"].get<int>(), f[3].toInt());
            EXPECT_EQ(bill["money"].get<double>(), f[4].toDouble());
            EXPECT_EQ(bill["time"].get<qint64>(), f[5].toLongLong());
            EXPECT_EQ(bill["remark"].get<std::string>(), texts[0].toString().toStdString());
            EXPECT_EQ(bill["catename"].get<std::string>(), texts[1].toString().toStdString());
            ++checked;
        }
        EXPECT_EQ(packs.size(), 3u);
        std::size_t total = 0;
        for (const auto &[name, pack] : packs)
            total += pack["billlist"].size();
        EXPECT_EQ(total, std::size_t(checked)); // no bill beyond the expected ones
        EXPECT_GT(checked, 80);
    }
}
