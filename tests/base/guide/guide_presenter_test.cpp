#include "base/database/common_question_dao.h"
#include "base/guide/guide_presenter.h"
#include "base/intl/display_language.h"
#include "base/kv/kv.h"
#include "support/dao_fixture.h"
#include "support/temp_settings.h"

#include <QFile>

namespace {

class GuidePresenterTest : public DaoTest
{
protected:
    TempSettings settings;

    QString writeFile(const QByteArray &text)
    {
        const QString path = dir_.filePath(QStringLiteral("questions.json"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    QStringList titles(const QList<CommonQuestion> &list)
    {
        QStringList out;
        for (const CommonQuestion &q : list)
            out << q.title;
        return out;
    }
};

const QByteArray kFile = R"([
 {"title": "Save 50% on fees", "answer": "A", "steps": "one\ntwo\nthree", "url": "nxgoto://open_book"},
 {"title": "Why a_b?", "keywords": "underscore"},
 {"title": "It's quoted"},
 {"answer": "no title"},
 {"title": "500 things", "keywords": "ab"}
])";

} // namespace

TEST_F(GuidePresenterTest, TheFirstOpeningCopiesTheFileThenTheTableIsRead)
{
    GuidePresenter first(dbp(), nullptr, writeFile(kFile), QStringLiteral("m1"));
    first.load();
    EXPECT_EQ(titles(first.questions.get()),
        QStringList({ "Save 50% on fees", "Why a_b?", "It's quoted", "500 things" }));
    EXPECT_EQ(KV::getSysString(GuidePresenter::kMarkerKey), QStringLiteral("m1"));
    ASSERT_TRUE(first.questions.get()[0].steps);
    EXPECT_EQ(first.questions.get()[0].steps->size(), 3);

    // The file is gone: a later opening reads the table, steps included.
    GuidePresenter later(
        dbp(), nullptr, dir_.filePath(QStringLiteral("missing.json")), QStringLiteral("m1"));
    later.load();
    EXPECT_EQ(later.questions.get(), first.questions.get());
}

TEST_F(GuidePresenterTest, SearchMatchesLiterally)
{
    GuidePresenter guide(dbp(), nullptr, writeFile(kFile), QStringLiteral("m1"));
    guide.load();
    const struct
    {
        const char *keyword;
        QStringList titles;
    } cases[] = {
        { "50%", { "Save 50% on fees" } }, { "a_b", { "Why a_b?" } }, { "'", { "It's quoted" } },
        { "ab", { "500 things" } }, // by keywords; "a_b" is no match for "ab"
        { "SCORE", { "Why a_b?" } }, // keywords, case as SQLite's LIKE
        { "  ", {} }, // blanks are searched as typed
    };
    for (const auto &c : cases) {
        guide.keyword.set(QString::fromUtf8(c.keyword));
        EXPECT_EQ(titles(guide.questions.get()), c.titles) << c.keyword;
    }
    guide.keyword.set(QString());
    EXPECT_EQ(guide.questions.get().size(), 4);
}

TEST_F(GuidePresenterTest, AnUnreadableFileStoresNothingAndAPartialListIsKept)
{
    for (const QByteArray &bad : { QByteArray(), QByteArray("  "), QByteArray("[{\"title\":") }) {
        GuidePresenter guide(dbp(), nullptr, writeFile(bad), QStringLiteral("m1"));
        guide.load();
        EXPECT_TRUE(guide.questions.get().isEmpty());
        EXPECT_FALSE(KV::getSysString(GuidePresenter::kMarkerKey)) << bad.constData();
        EXPECT_EQ(CommonQuestionDao(dbp()).count(), 0);
    }
    GuidePresenter partial(dbp(), nullptr, writeFile(R"([{"title":"one"}, 7, {"title":"two"}])"),
        QStringLiteral("m2"));
    partial.load();
    EXPECT_EQ(titles(partial.questions.get()), QStringList({ "one" }));
    EXPECT_EQ(KV::getSysString(GuidePresenter::kMarkerKey), QStringLiteral("m2"));
    EXPECT_EQ(CommonQuestionDao(dbp()).count(), 1);
}

TEST_F(GuidePresenterTest, TheBuiltInFilesParse)
{
    for (const QString &path :
        { GuidePresenter::kQuestionsFile, GuidePresenter::kQuestionsFileZh }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const std::optional<QList<CommonQuestion>> list
            = GuidePresenter::parseQuestions(file.readAll());
        ASSERT_TRUE(list) << path.toStdString();
        EXPECT_GE(list->size(), 5) << path.toStdString();
    }
}

TEST_F(GuidePresenterTest, TheDisplayLanguageChoosesTheBuiltInQuestions)
{
    const auto builtIn = [this](const QString &path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return titles(
            GuidePresenter::parseQuestions(file.readAll()).value_or(QList<CommonQuestion> {}));
    };
    const QStringList english = builtIn(GuidePresenter::kQuestionsFile);
    const QStringList chinese = builtIn(GuidePresenter::kQuestionsFileZh);
    ASSERT_FALSE(chinese.isEmpty());
    EXPECT_NE(chinese, english);
    EXPECT_NE(GuidePresenter::kMarkerZh, GuidePresenter::kMarker);

    const QLocale saved = languageProvider().get();
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::Taiwan));
    GuidePresenter guide(dbp());
    guide.load();
    EXPECT_EQ(titles(guide.questions.get()), chinese);
    EXPECT_EQ(KV::getSysString(GuidePresenter::kMarkerKey), GuidePresenter::kMarkerZh);
    guide.keyword.set(QStringLiteral("导出"));
    EXPECT_EQ(titles(guide.questions.get()), QStringList({ QStringLiteral("如何导出我的账单？") }));

    // A change of language replaces the table with the other file's questions.
    guide.keyword.set(QString());
    languageProvider().set(QLocale(QLocale::English));
    EXPECT_EQ(titles(guide.questions.get()), english);
    EXPECT_EQ(titles(CommonQuestionDao(dbp()).listQuestions()), english);
    EXPECT_EQ(KV::getSysString(GuidePresenter::kMarkerKey), GuidePresenter::kMarker);
    languageProvider().set(saved);
}
