#pragma once

#include "base/database/base_dao.h"
#include "base/records/common_question.h"

#include <QList>

// The help page's questions, table "common_question". The table has no key: it is replaced whole
// from the built-in file and listed or searched in table order.
class CommonQuestionDao : public BaseDao<CommonQuestion>
{
public:
    explicit CommonQuestionDao(Database *db = nullptr)
        : BaseDao("common_question", db)
    { }

    std::optional<CommonQuestion> parseFromDB(const Json &row) const override
    {
        return CommonQuestion::fromJson(row);
    }

    // The questions whose title or keywords contain `keyword` literally (LIKE wildcards and
    // quotes in it are plain characters; blanks are kept); none for an empty keyword.
    QList<CommonQuestion> search(const QString &keyword);
    // Every question in table order.
    QList<CommonQuestion> listQuestions();
};
