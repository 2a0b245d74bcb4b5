// The generator of the accessors: what it accepts, what makes the build fail, and the form of
// what it writes.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The build gives the source folder relative to the folder of the test executable (the same in
// every clone, so the compiler cache is shared): __FILE__ may be relative to the build folder (a
// compiler cache with a base folder rewrites paths), and tests run from another folder.
QDir sourceRoot()
{
    return QDir(QDir(QCoreApplication::applicationDirPath())
                    .filePath(QStringLiteral(NELVOX_SOURCE_DIR_FROM_TESTS)));
}

struct GeneratorRun
{
    int exitCode = -1;
    QString errors;
};

class Generator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        python_ = QStandardPaths::findExecutable(QStringLiteral("python3"));
        ASSERT_FALSE(python_.isEmpty());
    }

    // Runs the generator on `catalogue`, written to <name>.json, with the outputs <name>.h and
    // <name>.cpp.
    std::unique_ptr<QProcess> start(const QByteArray &catalogue, const QString &name)
    {
        QFile file(path(name + QStringLiteral(".json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(catalogue);
        file.close();

        auto process = std::make_unique<QProcess>();
        process->start(python_,
            { sourceRoot().filePath(QStringLiteral("scripts/gen_messages.py")),
                QStringLiteral("--catalogue"), file.fileName(), QStringLiteral("--header-template"),
                sourceRoot().filePath(QStringLiteral("src/base/intl/s.h.in")),
                QStringLiteral("--out-header"), path(name + QStringLiteral(".h")),
                QStringLiteral("--out-source"), path(name + QStringLiteral(".cpp")) });
        return process;
    }

    static GeneratorRun finish(QProcess &process)
    {
        EXPECT_TRUE(process.waitForFinished(60000));
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardError()) };
    }

    GeneratorRun generate(const QByteArray &catalogue)
    {
        return finish(*start(catalogue, QStringLiteral("s")));
    }

    QString path(const QString &name) const { return dir_.filePath(name); }

    QString read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir dir_;
    QString python_;
};

TEST_F(Generator, WritesOneAccessorPerKeyAndTheTextsByteForByte)
{
    const GeneratorRun run = generate(R"({
"a__b": {"en": "x"},
"common_money_space": {"en": " ", "zh": ""},
"quote": {"en": "say \"hi\"\\ ??=\n", "zh": "确定"}
}
)");
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QString header = read(QStringLiteral("s.h"));
    EXPECT_TRUE(header.contains(QStringLiteral("    QString a_b() const; // key \"a__b\"\n")));
    EXPECT_TRUE(header.contains(QStringLiteral("    QString common_money_space() const;\n")));
    EXPECT_TRUE(header.contains(QStringLiteral("    QString quote() const;\n")));
    EXPECT_FALSE(header.contains(QStringLiteral("@ACCESSORS@")));
    EXPECT_FALSE(header.contains(QStringLiteral("say"))) << "texts stay out of the header";

    const QString source = read(QStringLiteral("s.cpp"));
    EXPECT_TRUE(source.contains(QStringLiteral(R"({"a__b"sv, "x"sv, {}, false},)")));
    EXPECT_TRUE(source.contains(QStringLiteral(R"({"common_money_space"sv, " "sv, ""sv, true},)")));
    EXPECT_TRUE(source.contains(QStringLiteral(
        R"({"quote"sv, "say \"hi\"\\ \?\?=\n"sv, "\347\241\256\345\256\232"sv, true},)")));
    EXPECT_TRUE(source.contains(
        QStringLiteral("QString S::a_b() const { return MessageCatalog::text(0); }")));
    EXPECT_TRUE(source.contains(
        QStringLiteral("QString S::quote() const { return MessageCatalog::text(2); }")));
    EXPECT_TRUE(source.contains(QStringLiteral("const int kMessageRowCount = 3;")));
}

TEST_F(Generator, LeavesUnchangedOutputsUntouched)
{
    const QByteArray catalogue = R"({"a": {"en": "A"}})";
    ASSERT_EQ(generate(catalogue).exitCode, 0);
    const QDateTime old(QDate(2000, 1, 1), QTime(0, 0));
    for (const QString &name : { QStringLiteral("s.h"), QStringLiteral("s.cpp") }) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(generate(catalogue).exitCode, 0);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("s.h"))).lastModified(), old);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("s.cpp"))).lastModified(), old);

    ASSERT_EQ(generate(R"({"a": {"en": "B"}})").exitCode, 0);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("s.h"))).lastModified(), old)
        << "the keys did not change";
    EXPECT_NE(QFileInfo(path(QStringLiteral("s.cpp"))).lastModified(), old);
}

TEST_F(Generator, RefusesAMalformedCatalogue)
{
    struct Case
    {
        const char *catalogue;
        const char *message;
    };
    const Case cases[] = {
        { R"({"a": {"en": "A"}, "b": {"zh": "乙"}})", R"(key "b" has no English text)" },
        { R"({"a": {"en": "A"}, "b": {"en": null}})",
            R"(key "b": the "en" text must be a string)" },
        { R"({"a": {"en": "A", "zh": 3}})", R"(key "a": the "zh" text must be a string)" },
        { R"({"a": {"en": "A", "fr": "A"}})", R"(key "a": unknown field(s) ['fr'])" },
        { R"({"a": "A"})", R"(key "a": the entry must be an object)" },
        { R"({"b": {"en": "B"}, "a": {"en": "A"}})", R"(key "a" is out of order)" },
        { R"({"a": {"en": "A"}, "a": {"en": "A"}})", R"("a" appears twice)" },
        { R"({"a": {"en": "A", "en": "B"}})", R"("en" appears twice)" },
        { R"({"Common": {"en": "A"}})", R"(key "Common": only lower-case)" },
        { R"({"a-b": {"en": "A"}})", R"(key "a-b": only lower-case)" },
        { R"({"1a": {"en": "A"}})", R"(key "1a": only lower-case)" },
        { R"({"a__b": {"en": "A"}, "a_b": {"en": "B"}})",
            R"(keys "a__b" and "a_b" would share the accessor "a_b")" },
        { R"({"delete": {"en": "A"}})", R"(key "delete": its accessor name "delete" is reserved)" },
        { R"({"current": {"en": "A"}})",
            R"(key "current": its accessor name "current" is reserved)" },
        { R"({"a": {"en": "A\u0000"}})", R"(key "a": the "en" text holds a NUL character)" },
        { R"({"a": {"en": "\ud800"}})", R"(key "a": the "en" text is not valid Unicode)" },
        { R"({})", "the catalogue holds no key" },
        { R"([])", "the catalogue must be one JSON object" },
        { R"({"a": {"en": "A"},})", "not valid JSON" },
    };
    // The runs are independent: start them all, then read their answers.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        runs.push_back(start(cases[i].catalogue, QStringLiteral("case%1").arg(i)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].catalogue);
        const GeneratorRun run = finish(*runs[i]);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(cases[i].message)))
            << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("case%1.h").arg(i))));
    }
}

} // namespace
