#include "support/fake_import_service.h"

#include "support/fake_category_service.h"
#include "support/fake_sync_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QStringList>

#include <cmath>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

namespace {

// The fields of one CSV text, rows split on line ends outside quotes ("" is a quote inside).
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size()
                && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (any || !field.isEmpty()) {
                row.append(field);
                rows.append(row);
            }
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

int columnOf(const QStringList &header, std::initializer_list<const char *> names)
{
    for (int i = 0; i < header.size(); ++i) {
        const QString name = header.at(i).trimmed().toLower();
        for (const char *candidate : names) {
            if (name == QString::fromUtf8(candidate))
                return i;
        }
    }
    return -1;
}

std::optional<qint64> readTime(const QString &text)
{
    for (const char *format : { "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
             "yyyy/MM/dd HH:mm:ss", "yyyy/MM/dd HH:mm", "yyyy/MM/dd" }) {
        const QDateTime at = QDateTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (at.isValid())
            return at.toSecsSinceEpoch();
    }
    return std::nullopt;
}

QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

FakeImportService::FakeImportService(
    FakeService &service, FileSource files, FakeSyncService *sync, FakeCategoryService *categories)
    : files_(std::move(files))
    , sync_(sync)
    , categories_(categories)
{
    platforms = {
        Json { { "id", 66 }, { "name", "Alipay" }, { "icon", "" } },
        Json { { "id", 102 }, { "name", "WeChat Pay" }, { "icon", "" } },
        Json { { "id", 1 }, { "name", "CSV (date, amount, remark)" }, { "icon", "" } },
    };
    service.on(QStringLiteral("import/platforms"), [this](const FakeService::Request &) {
        Json list = Json::array();
        for (const Json &platform : platforms)
            list.push_back(platform);
        return Reply::ok(Json { { "list", list } });
    });
    service.on(QStringLiteral("import/submitfile"),
        [this](const FakeService::Request &request) { return submit(request); });
    service.on(QStringLiteral("import/confirmresult"),
        [this](const FakeService::Request &request) { return confirm(request); });
    service.on(QStringLiteral("import/packs"),
        [this](const FakeService::Request &request) { return list(request); });
    service.on(QStringLiteral("import/deletepack"),
        [this](const FakeService::Request &request) { return remove(request); });
}

std::optional<Json> FakeImportService::readCsv(
    const QByteArray &bytes, const QString &userId, qint64 bookId, QString *reason)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QList<QStringList> rows = parseCsv(text);
    if (rows.isEmpty()) {
        *reason = QStringLiteral("The file is empty.");
        return std::nullopt;
    }
    const QStringList &header = rows.first();
    const int date = columnOf(header, { "date", "time", "日期", "时间" });
    const int amount = columnOf(header, { "amount", "money", "金额" });
    const int remark = columnOf(header, { "remark", "note", "备注" });
    const int category = columnOf(header, { "category", "分类" });
    if (date < 0 || amount < 0) {
        *reason = QStringLiteral("The file needs the columns date and amount.");
        return std::nullopt;
    }
    Json bills = Json::array();
    qint64 spend = 0;
    qint64 income = 0;
    QStringList spendCates;
    QStringList incomeCates;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        const std::optional<qint64> time
            = date < row.size() ? readTime(row.at(date)) : std::nullopt;
        bool ok = false;
        const double money = amount < row.size() ? row.at(amount).trimmed().toDouble(&ok) : 0;
        if (!time || !ok || !std::isfinite(money))
            continue;
        const bool isSpend = money < 0;
        const QString cate
            = category >= 0 && category < row.size() ? row.at(category).trimmed() : QString();
        QStringList &cates = isSpend ? spendCates : incomeCates;
        if (!cate.isEmpty() && !cates.contains(cate))
            cates.append(cate);
        ++(isSpend ? spend : income);
        bills.push_back(Json { { "id", 0 }, { "userid", userId.toStdString() },
            { "bookid", bookId }, { "type", isSpend ? 0 : 1 },
            { "remark", remark >= 0 && remark < row.size() ? row.at(remark).toStdString() : "" },
            { "money", std::abs(money) }, { "status", 1 }, { "cateid", -1 }, { "time", *time },
            { "createtime", *time }, { "updatetime", *time }, { "assetid", -1 }, { "fromid", -1 },
            { "targetid", -1 }, { "catename", cate.toStdString() }, { "packid", 0 } });
    }
    if (bills.empty()) {
        *reason = QStringLiteral("No bills were found in the file.");
        return std::nullopt;
    }
    const auto names = [](const QStringList &list) {
        Json out = Json::array();
        for (const QString &name : list)
            out.push_back(name.toStdString());
        return out;
    };
    return Json { { "id", 0 }, { "name", "" }, { "time", QDateTime::currentSecsSinceEpoch() },
        { "count", static_cast<qint64>(bills.size()) }, { "spend_count", spend },
        { "income_count", income }, { "transfer_count", 0 }, { "new_accounts", Json::array() },
        { "new_spend_cates", names(spendCates) }, { "new_income_cates", names(incomeCates) },
        { "info", Json::object() }, { "billlist", bills } };
}

Reply FakeImportService::submit(const FakeService::Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const QString fileName = request.field(QStringLiteral("filename"));
    const std::optional<QByteArray> bytes
        = files_ ? files_(request.field(QStringLiteral("v"))) : std::nullopt;
    if (!bytes)
        return Reply::error(404, QStringLiteral("The uploaded file was not found."));
    if (!fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return Reply::error(400, QStringLiteral("Only CSV files can be read here."));
    const QByteArray digest = digestOf(*bytes);
    for (const Pack &kept : packs_) {
        if (kept.userId == userId && kept.digest == digest) {
            const Json inner = { { "code", 8001 }, { "msg", "This file was imported already." } };
            return Reply::envelope(8888, QString::fromStdString(inner.dump()));
        }
    }
    QString reason;
    std::optional<Json> pack
        = readCsv(*bytes, userId, request.field(QStringLiteral("bookid")).toLongLong(), &reason);
    if (!pack)
        return Reply::error(400, reason);
    if (categories_) {
        const qint64 bookId = request.field(QStringLiteral("bookid")).toLongLong();
        for (const auto &[key, type] :
            { std::pair { "new_spend_cates", 0 }, { "new_income_cates", 1 } }) {
            Json unknown = Json::array();
            for (const Json &name : (*pack)[key]) {
                if (!categoryId(
                        userId, QString::fromStdString(name.get<std::string>()), type, bookId))
                    unknown.push_back(name);
            }
            (*pack)[key] = unknown;
        }
    }
    const qint64 packId = nextPackId++;
    (*pack)["id"] = packId;
    (*pack)["name"] = QStringLiteral("Import %1").arg(packId).toStdString();
    (*pack)["info"] = Json { { "name", fileName.toStdString() } };
    for (Json &bill : (*pack)["billlist"]) {
        bill["id"] = nextBillId++;
        bill["packid"] = packId;
    }
    packs_.append({ userId, *pack, digest, false });
    Json answer = *pack;
    Json shown = Json::array();
    for (const Json &bill : (*pack)["billlist"]) {
        if (shown.size() >= static_cast<size_t>(kPreviewBills))
            break;
        shown.push_back(bill);
    }
    answer["billlist"] = shown;
    return Reply::ok(Json { { "pack", answer } });
}

Reply FakeImportService::confirm(const FakeService::Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const qint64 packId = request.field(QStringLiteral("did")).toLongLong();
    Pack *pack = find(userId, packId);
    if (!pack || pack->confirmed)
        return Reply::error(404, QStringLiteral("No such import."));
    if (request.field(QStringLiteral("v")) != QStringLiteral("true")) {
        packs_.removeIf(
            [packId](const Pack &p) { return p.pack.value("id", qint64(0)) == packId; });
        return Reply::ok(Json { { "cates", Json::array() } });
    }
    pack->confirmed = true;
    Json cates = Json::array();
    const qint64 bookId = pack->pack["billlist"].empty()
        ? -1
        : pack->pack["billlist"].front().value("bookid", qint64(-1));
    for (const auto &[key, type] :
        { std::pair { "new_spend_cates", 0 }, { "new_income_cates", 1 } }) {
        for (const Json &name : pack->pack.value(key, Json::array())) {
            const QString text = QString::fromStdString(name.get<std::string>());
            if (categories_ && categoryId(userId, text, type, bookId))
                continue; // made in the meantime
            Category made = FakeCategoryService::category(
                categories_ ? categories_->takeId() : nextCategoryId++, text, type, bookId, -1,
                userId);
            if (categories_)
                categories_->add(made);
            cates.push_back(made.toJson());
        }
    }
    for (Json &bill : pack->pack["billlist"]) {
        const int type = bill.value("type", 0);
        const QString name = QString::fromStdString(bill.value("catename", std::string()));
        if (categories_ && !name.isEmpty()) {
            if (const std::optional<qint64> id
                = categoryId(userId, name, type, bill.value("bookid", qint64(-1))))
                bill["cateid"] = *id;
        }
    }
    if (sync_) {
        QList<Json> bills;
        for (const Json &bill : pack->pack["billlist"]) {
            Json stored = bill;
            stored.erase("catename");
            bills.append(stored);
        }
        sync_->putBills(bills);
    }
    return Reply::ok(Json { { "cates", cates } });
}

Reply FakeImportService::list(const FakeService::Request &request) const
{
    const QString userId = request.field(QStringLiteral("uid"));
    Json out = Json::array();
    // Newest first, as the service lists them.
    for (auto it = packs_.crbegin(); it != packs_.crend(); ++it) {
        if (it->userId != userId || !it->confirmed)
            continue;
        Json row = it->pack;
        row.erase("billlist");
        out.push_back(row);
    }
    return Reply::ok(Json { { "list", out } });
}

Reply FakeImportService::remove(const FakeService::Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const qint64 packId = request.field(QStringLiteral("did")).toLongLong();
    Pack *pack = find(userId, packId);
    if (!pack)
        return Reply::error(404, QStringLiteral("No such import."));
    if (sync_ && pack->confirmed) {
        for (const Json &bill : pack->pack["billlist"])
            sync_->deleteBill(bill.value("id", qint64(0)));
    }
    packs_.removeIf([packId](const Pack &p) { return p.pack.value("id", qint64(0)) == packId; });
    return Reply::ok();
}

FakeImportService::Pack *FakeImportService::find(const QString &userId, qint64 packId)
{
    for (Pack &pack : packs_) {
        if (pack.userId == userId && pack.pack.value("id", qint64(0)) == packId)
            return &pack;
    }
    return nullptr;
}

std::optional<qint64> FakeImportService::categoryId(
    const QString &userId, const QString &name, int type, qint64 bookId) const
{
    if (!categories_)
        return std::nullopt;
    for (const Category &c : categories_->categories) {
        if (c.userid == userId && c.name == name && c.type == type
            && c.bookId.value_or(-1) == bookId && c.id)
            return c.id;
    }
    return std::nullopt;
}

qint64 FakeImportService::addConfirmed(
    const QString &userId, const QString &name, QList<Json> bills)
{
    const qint64 packId = nextPackId++;
    Json list = Json::array();
    for (Json &bill : bills) {
        bill["packid"] = packId;
        list.push_back(bill);
    }
    Json pack = { { "id", packId }, { "name", name.toStdString() },
        { "time", QDateTime::currentSecsSinceEpoch() },
        { "count", static_cast<qint64>(bills.size()) },
        { "info", Json { { "name", (name + QStringLiteral(".csv")).toStdString() } } },
        { "billlist", list } };
    packs_.append({ userId, pack, digestOf(name.toUtf8()), true });
    return packId;
}

Json FakeImportService::state() const
{
    Json list = Json::array();
    for (const Pack &pack : packs_) {
        list.push_back(Json { { "userId", pack.userId.toStdString() }, { "pack", pack.pack },
            { "digest", pack.digest.toStdString() }, { "confirmed", pack.confirmed } });
    }
    return Json { { "packs", list }, { "nextPackId", nextPackId }, { "nextBillId", nextBillId },
        { "nextCategoryId", nextCategoryId } };
}

bool FakeImportService::restore(const Json &state)
{
    try {
        QList<Pack> packs;
        for (const Json &row : state.at("packs")) {
            packs.append({ QString::fromStdString(row.at("userId").get<std::string>()),
                row.at("pack"), QByteArray::fromStdString(row.at("digest").get<std::string>()),
                row.at("confirmed").get<bool>() });
        }
        packs_ = std::move(packs);
        nextPackId = state.at("nextPackId").get<qint64>();
        nextBillId = state.at("nextBillId").get<qint64>();
        nextCategoryId = state.at("nextCategoryId").get<qint64>();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
