/*
 * Lists the help questions, or those matching a keyword, as a QList.
 */
#include "base/database/common_question_dao.h"

QList<CommonQuestion> CommonQuestionDao::search(const QString &keyword)
{
    // An empty keyword would make the pattern "%%", which matches any non-null text.
    if (keyword.isEmpty())
        return {};
    // Escaping comes first, so only the outer % signs act as wildcards.
    const QString pattern = QStringLiteral("%") + escapeKeyword(keyword) + QStringLiteral("%");
    const std::string like = " LIKE ?" + escapeValue();
    const std::vector<CommonQuestion> rows = listAll(Where::sql(
        { column("title") + like + " OR " + column("keywords") + like }, { pattern, pattern }));
    return QList<CommonQuestion>(rows.begin(), rows.end());
}

QList<CommonQuestion> CommonQuestionDao::listQuestions()
{
    const std::vector<CommonQuestion> rows = listAll();
    return QList<CommonQuestion>(rows.begin(), rows.end());
}
