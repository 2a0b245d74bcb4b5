/*
 * Fills the help page's question list, from the table when it already holds the current file and
 * otherwise from the JSON file itself. A change of the keyword, or of the display language when no
 * file was given, runs load, which compares the stored marker with the file's marker to choose
 * between the two. The constructor does not load, so questions stays as it is until load is called
 * or a watched value changes.
 */
#include "base/guide/guide_presenter.h"

#include "base/database/common_question_dao.h"
#include "base/intl/display_language.h"
#include "base/kv/kv.h"

#include <QDebug>
#include <QFile>

GuidePresenter::GuidePresenter(Database *db, QObject *parent, QString file, QString marker)
    : QObject(parent)
    , db_(db)
    , file_(std::move(file))
    , marker_(std::move(marker))
{
    QObject::connect(&keyword, &StateHolderBase::changed, this, [this] { load(); });
    // Only a null string selects the built-in files; an empty but non-null path counts as a given
    // file and does not follow the language.
    if (file_.isNull())
        QObject::connect(&languageProvider(), &StateHolderBase::changed, this, [this] { load(); });
}

std::pair<QString, QString> GuidePresenter::builtInFile(const QLocale &locale)
{
    if (locale.language() == QLocale::Chinese)
        return { kQuestionsFileZh, kMarkerZh };
    return { kQuestionsFile, kMarker };
}

std::optional<QList<CommonQuestion>> GuidePresenter::parseQuestions(const QByteArray &text)
{
    // No value and an empty list mean different things to load: without a value it stores nothing,
    // while an empty list is saved and its marker recorded.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    Json decoded;
    try {
        decoded = Json::parse(text.constData(), text.constData() + text.size());
    } catch (const std::exception &e) {
        qDebug() << "GuidePresenter: the questions file is not JSON:" << e.what();
        return std::nullopt;
    }
    QList<CommonQuestion> list;
    if (!decoded.is_array()) {
        qDebug() << "GuidePresenter: the questions file holds no list";
        return list;
    }
    // The list is cut, not filtered, at a bad element: [A, 7, B] gives only A.
    for (const Json &element : decoded) {
        if (!element.is_object()) {
            qDebug() << "GuidePresenter: a question that is not an object ends the list";
            break;
        }
        try {
            if (std::optional<CommonQuestion> question = CommonQuestion::fromJson(element))
                list.append(std::move(*question));
        } catch (const std::exception &e) {
            qDebug() << "GuidePresenter: a question of the wrong kind ends the list:" << e.what();
            break;
        }
    }
    return list;
}

void GuidePresenter::load()
{
    try {
        const auto [path, marker]
            = file_.isNull() ? builtInFile(languageProvider().get()) : std::pair(file_, marker_);
        CommonQuestionDao dao(db_);
        // A matching marker means the table already holds this file, so the file is not opened at
        // all.
        if (KV::getSysString(kMarkerKey) == marker) {
            const QString &word = keyword.get();
            questions.set(word.isEmpty() ? dao.listQuestions() : dao.search(word));
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug() << "GuidePresenter: cannot read" << path;
            questions.set({});
            return;
        }
        const std::optional<QList<CommonQuestion>> list = parseQuestions(file.readAll());
        if (!list) {
            questions.set({});
            return;
        }
        dao.saveAll(*list, true);
        // The marker comes after the rows: if saveAll throws, the old marker remains and the next
        // load copies the file again.
        KV::saveSysString(kMarkerKey, marker);
        questions.set(*list);
    } catch (const std::exception &e) {
        qDebug() << "GuidePresenter: the questions failed:" << e.what();
        questions.set({});
    }
}
