#pragma once

#include "base/records/common_question.h"
#include "base/utils/state_holder.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class Database;

// The help page without its widgets: the search keyword and the questions it shows.
//
// The questions come from the built-in file of the display language (`kQuestionsFile` for
// English, `kQuestionsFileZh` for Chinese, each with its own marker; a change of the display
// language computes them again). The first time (and whenever the file's marker differs from the
// one stored under "common_question_md5", as after a change of language) the file is copied
// into the table "common_question" in one transaction, the marker stored, and the whole file's
// questions shown; afterwards the table is read: every question for an empty keyword, else
// those whose title or keywords contain the keyword literally. A file that cannot be read or is
// not JSON stores nothing, so the next computation tries again.
class GuidePresenter : public QObject
{
public:
    static inline const QString kMarkerKey = QStringLiteral("common_question_md5");
    // The markers of the built-in files' contents; a file with other content has its own.
    static inline const QString kMarker = QStringLiteral("5d0c7b1e2a9f43e6b8c41f07a2d96e3b");
    static inline const QString kMarkerZh = QStringLiteral("ceffb2a2b30019710ecc066bd22276a0");
    static inline const QString kQuestionsFile
        = QStringLiteral(":/assets/configs/common_questions.json");
    static inline const QString kQuestionsFileZh
        = QStringLiteral(":/assets/configs/common_questions_zh.json");

    // `db` null: the application's database. A null `file` reads the built-in file of the
    // display language (with its marker); otherwise `file` is read under `marker`.
    explicit GuidePresenter(
        Database *db, QObject *parent = nullptr, QString file = {}, QString marker = {});

    // The built-in file and its marker for a display locale: Chinese for every Chinese locale,
    // English for any other.
    static std::pair<QString, QString> builtInFile(const QLocale &locale);

    // The keyword as typed (not trimmed); every change computes the questions again.
    StateHolder<QString> keyword;
    StateHolder<QList<CommonQuestion>> questions;

    void load();

    // The questions of a questions file's text, in order: none for text that cannot be read,
    // is empty or is not JSON; for JSON that is not an array, or at the first element that is
    // not an object, the questions read so far. Elements without a title are skipped.
    static std::optional<QList<CommonQuestion>> parseQuestions(const QByteArray &text);

private:
    Database *db_;
    QString file_;
    QString marker_;
};
