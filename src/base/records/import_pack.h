#pragma once

#include "base/records/bill.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Facts about an imported file.
class ImportPackInfo
{
public:
    QString name; // the file's name

    static std::optional<ImportPackInfo> fromJson(const Json &map);
};

// A bill found in an imported file: a bill with its category name, and its tags given as one
// text "a#b#c". Read-only copy of server data.
class ImportBill : public Bill
{
public:
    // The colour of the tags of imported bills.
    static constexpr QRgb kTagColor = 0xFF3792FA;

    QString catename;

    // Sets only the fields the server sends; the others keep the bill's defaults. Throws
    // JsonTypeError when "id", "userid", "type" or "time" is missing or of the wrong kind.
    static ImportBill fromJson(const Json &map);

    // The tags of "tagstr": one per piece between "#" (empty pieces included), all with the same
    // id, `id` (every tag of one imported bill shares it, so keep them in a list).
    static QList<Tag> parseTags(const QString &tagstr, const QString &id);
};

// The server's answer to an uploaded file, or one past import: the bills it found, their counts
// and the accounts and categories that the import would create.
class ImportPack
{
public:
    qint64 id = -1; // the batch id that the imported bills carry
    QString name;
    std::optional<qint64> time;
    qint64 count = 0;
    std::optional<qint64> spendCount;
    std::optional<qint64> incomeCount;
    std::optional<qint64> transferCount;
    QStringList newAccounts;
    QList<ImportBill> billlist;
    QStringList newSpendCates;
    QStringList newIncomeCates;
    std::optional<ImportPackInfo> info;

    // None for null. Throws JsonTypeError when a count is not an integer, a list key holds
    // another kind, or a bill fails to read (the whole pack fails then).
    static std::optional<ImportPack> fromJson(const Json &map);
    // The texts under `key`: empty when missing or null; a list's non-null entries, texts
    // unchanged and other values in their text form ("12" for 12).
    static QStringList parseToList(const Json &map, const char *key);
};

// One import source as the server lists it.
class ImportPlatform
{
public:
    std::optional<qint64> id; // the platform number that the import request sends
    QString name;
    QString icon; // address of the platform's icon

    static std::optional<ImportPlatform> fromJson(const Json &map);
};

// The answer to confirming an import: the categories it created, in the order sent.
class ImportResult
{
public:
    QList<Category> categories;
};
