#include "base/database/currency_dao.h"

#include "base/database/database.h"
#include "base/database/transaction.h"
#include "base/kv/kv.h"

#include <QDebug>
#include <QHash>

#include <exception>
#include <optional>

namespace {

// The marks of the user signed in now: code -> 1 or -1. A stored text that cannot be read
// counts as no marks (the server's values show).
QHash<QString, qint64> userMarks()
{
    QHash<QString, qint64> marks;
    try {
        const std::optional<QString> text = KV::getUserString(CurrencyDao::kMarksKey);
        if (!text || text->isEmpty())
            return marks;
        const QByteArray utf8 = text->toUtf8();
        const Json json = Json::parse(utf8.constBegin(), utf8.constEnd());
        if (!json.is_object())
            return marks;
        for (const auto &[symbol, mark] : json.items()) {
            if (!mark.is_number_integer())
                continue;
            const qint64 value = mark.get<qint64>();
            if (value == Currency::kCommon || value == Currency::kNotCommon)
                marks.insert(QString::fromStdString(symbol), value);
        }
    } catch (const std::exception &e) {
        qWarning() << "=====currency marks unreadable:" << e.what();
        marks.clear();
    }
    return marks;
}

// Keeps `marks` as the user's; when the settings cannot be written they stay as they were, in
// memory too (a later write of the store would otherwise save marks reported as not saved).
bool saveMarks(const QHash<QString, qint64> &marks)
{
    Json json = Json::object();
    for (const auto &[code, value] : marks.asKeyValueRange())
        json[code.toStdString()] = value;
    KV::Batch write(KV::Batch::Mode::Undoable);
    KV::saveUserString(CurrencyDao::kMarksKey, QString::fromStdString(json.dump()));
    return write.commit();
}

} // namespace

QList<Currency> CurrencyDao::saveAll(const QList<Currency> &currencies)
{
    // The list carries the asking user's marks: a mark of his already kept wins, one the list
    // gives for a currency he never marked becomes his; the shared rows keep none.
    QHash<QString, qint64> marks = userMarks();
    bool marksChanged = false;
    QList<Currency> given = currencies;
    std::vector<Json> rows;
    rows.reserve(size_t(given.size()));
    for (Currency &currency : given) {
        if (const auto it = marks.constFind(currency.symbol); it != marks.cend()) {
            currency.iscommon = *it;
        } else if (currency.iscommon == Currency::kCommon
            || currency.iscommon == Currency::kNotCommon) {
            marks.insert(currency.symbol, currency.iscommon);
            marksChanged = true;
        }
        Currency shared = currency;
        shared.iscommon = 0;
        rows.push_back(shared.toDbJson());
    }
    // The list's marks are kept only in the user's settings, so the rows, which hold none, are
    // stored only with them: a failure keeps the rows and the marks as they were.
    Transaction tx(database());
    saveAllRows(rows);
    std::optional<KV::Batch> marksWrite;
    if (marksChanged) {
        marksWrite.emplace(KV::Batch::Mode::Undoable);
        saveMarks(marks);
        if (!marksWrite->commit())
            throw KvWriteError("the currency marks cannot be written");
    }
    try {
        tx.commit();
    } catch (...) {
        if (marksWrite)
            marksWrite->undo();
        throw;
    }
    return given;
}

QList<Currency> CurrencyDao::listSelected()
{
    const std::vector<Currency> all = listAll();
    QList<Currency> selected;
    for (const Currency &currency : withUserMarks(QList<Currency>(all.begin(), all.end())))
        if (currency.iscommon == Currency::kCommon)
            selected.append(currency);
    return selected;
}

QList<Currency> CurrencyDao::search(const QString &keyword)
{
    const QString pattern = QStringLiteral("%") + escapeKeyword(keyword) + QStringLiteral("%");
    const std::string like = " LIKE ?" + escapeValue();
    const std::vector<Currency> found = listAll(Where::sql(
        { column("symbol") + like + " OR " + column("name") + like }, { pattern, pattern }));
    return withUserMarks(QList<Currency>(found.begin(), found.end()));
}

QList<Currency> CurrencyDao::withUserMarks(QList<Currency> currencies)
{
    const QHash<QString, qint64> marks = userMarks();
    if (marks.isEmpty())
        return currencies;
    for (Currency &currency : currencies)
        if (const auto it = marks.constFind(currency.symbol); it != marks.cend())
            currency.iscommon = *it;
    return currencies;
}

bool CurrencyDao::saveUserMark(const QString &symbol, qint64 mark)
{
    if (symbol.isEmpty() || (mark != Currency::kCommon && mark != Currency::kNotCommon))
        return false;
    QHash<QString, qint64> marks = userMarks();
    marks.insert(symbol, mark);
    return saveMarks(marks);
}
