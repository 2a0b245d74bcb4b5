/*
 * Finds banks by a piece of any of their three names, leaving the matching to SQL.
 */
#include "base/database/bank_dao.h"

QList<Bank> BankDao::search(const QString &keyword)
{
    const QString pattern = QStringLiteral("%") + escapeKeyword(keyword) + QStringLiteral("%");
    const std::string like = " LIKE ?" + escapeValue();
    // One pattern is bound three times, once per placeholder.
    const std::vector<Bank> banks
        = listAll(Where::sql({ column("name") + like + " OR " + column("name2") + like + " OR "
                                 + column("name3") + like },
            { pattern, pattern, pattern }));
    return QList<Bank>(banks.begin(), banks.end());
}
