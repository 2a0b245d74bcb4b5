#pragma once

#include "base/database/base_dao.h"
#include "base/records/currency.h"

#include <QList>

// The currency list with prices (`currency3`), keyed by currency code, shared by every user of
// the device; its "iscommon" holds no one's choice (0).
//
// Each user's choice of the currencies he records with (selected 1, deselected -1: his own
// toggles and the marks his fetched lists carried) is his: it is kept in the settings under his
// per-user key "currency_marks" (a JSON object from code to mark), the user signed in now being
// the settings' user scope (nobody: the bare key), and laid over the rows by the reads that name
// it (`withUserMarks`, `saveAll`, `listSelected`, `search`). The marks that earlier versions kept
// in the shared "iscommon" belonged to whoever set them; the schema upgrade that moved the marks
// out cleared them, so no user inherits another's.
class CurrencyDao : public BaseDao<Currency>
{
public:
    static inline const QString kMarksKey = QStringLiteral("currency_marks");

    explicit CurrencyDao(Database *db = nullptr)
        : BaseDao("currency3", db)
    { }

    std::optional<Currency> parseFromDB(const Json &row) const override
    {
        return Currency::fromJson(row);
    }

    // Stores a list the server sent for the user signed in now, in one transaction, keeping his
    // choice: a mark of his wins over the list's value, and a 1 or -1 of the list for a currency
    // he has no mark for becomes his mark. Gives the list with his marks. Throws DbError, and
    // KvWriteError when his new marks cannot be written; the rows and his marks stay as they
    // were then.
    QList<Currency> saveAll(const QList<Currency> &currencies);
    // The currencies the user signed in now selected (his mark is 1).
    QList<Currency> listSelected();
    // The currencies whose code or name holds the keyword (matched literally), with his marks.
    QList<Currency> search(const QString &keyword);

    // `currencies` with the marks of the user signed in now laid over.
    static QList<Currency> withUserMarks(QList<Currency> currencies);
    // Keeps `mark` (1 or -1) as the choice of the user signed in now for `symbol`; false when
    // the mark is neither or the settings were not written.
    static bool saveUserMark(const QString &symbol, qint64 mark);
};
