#include "base/exporting/export_row_stream.h"

#include "base/database/bill_column_cache.h"
#include "base/database/bill_columns.h"
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/statement.h"
#include "base/database/tag_dao.h"
#include "base/exporting/csv_exporter.h"
#include "base/exporting/export_account_names.h"
#include "base/utils/record_time.h"

#include <QHash>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Named: the files of a folder are compiled together, and their unnamed namespaces are one.
namespace export_rows {
namespace {

// Progress is reported after this many bills.
constexpr qint64 kProgressStep = 2000;

// The columns of the bill row reader (BillRowReader), in its order, and SQLite's kinds.
using namespace bill_columns;

// The categories and tags of the bills, each read once by id as the bill loader reads them.
class Lookups
{
public:
    explicit Lookups(Database &db)
        : categories_(&db)
        , tags_(&db)
    { }

    // Null when there is no such category; valid as long as the lookups.
    const Category *category(qint64 id)
    {
        const SharedOptional<Category> &found = sharedCategory(id);
        return found ? &*found : nullptr;
    }
    // The same as the block every bill of the export with this category shares.
    const SharedOptional<Category> &sharedCategory(qint64 id)
    {
        auto it = categoryCache_.find(id);
        if (it == categoryCache_.end())
            it = categoryCache_.emplace(id, categories_.findById(id)).first;
        return it->second;
    }

    // Null when there is no such tag.
    const Tag *tag(const QString &id)
    {
        auto it = tagCache_.find(id);
        if (it == tagCache_.end())
            it = tagCache_.emplace(id, tags_.findById(id)).first;
        return it->second ? &*it->second : nullptr;
    }

    // The names of the tags of these ids that exist, joined by "#"; null when none does.
    QString tagNames(const QStringList &ids)
    {
        QString out;
        for (const QString &id : ids) {
            const Tag *found = tag(id);
            if (!found)
                continue;
            if (!out.isNull())
                out += u'#';
            else
                out = QStringLiteral("");
            out += found->name;
        }
        return out;
    }

    // Fills the category, its parent and the tags of `bill` as the bill loader decorates it.
    void decorate(Bill &bill)
    {
        if (bill.cateid && *bill.cateid != 0) {
            if (const SharedOptional<Category> &c = sharedCategory(*bill.cateid)) {
                bill.category = c;
                if (c->parentId && *c->parentId >= 0)
                    bill.parentCategory = sharedCategory(*c->parentId);
            }
        }
        const SharedOptional<BillExtra> &extra = bill.extra; // read only: shared, not copied
        if (!extra || !extra->tagIDs)
            return;
        for (const QString &id : *extra->tagIDs) {
            const Tag *found = tag(id);
            if (!found)
                continue;
            if (!bill.tagList)
                bill.tagList = QList<Tag>();
            bill.tagList->append(*found);
        }
    }

private:
    struct TextHash
    {
        size_t operator()(const QString &text) const noexcept { return qHash(text); }
    };

    CategoryDao categories_;
    TagDao tags_;
    // Node-based: the categories handed out stay where they are while others are added.
    std::unordered_map<qint64, SharedOptional<Category>> categoryCache_;
    std::unordered_map<QString, std::optional<Tag>, TextHash> tagCache_;
};

// One part of the export: its statement, stepped in the file's order, and its head row (the
// next of the part to be written), which passed the export's tests.
struct Part
{
    Statement st;
    // The texts the part's rows repeat and the extra and images texts, parsed once each.
    BillColumnCache texts;
    int index[kColumnCount];
    int kinds[kColumnCount];
    bool complete = false; // every column of the row reader is in the statement
    bool hasRow = false;
    // The head row's place in the order.
    qint64 time = 0;
    qint64 packId = 0;
    qint64 id = 0;
    // The head row read as a bill when its columns are of other kinds than the row reader
    // reads in place; none for a row read in place.
    std::optional<Bill> bill;
    const BillExtra *extra = nullptr;
    const QStringList *images = nullptr;

    qint64 integer(Column c, qint64 nullValue) const
    {
        return kinds[c] == kNull ? nullValue : st.columnInt64(index[c]);
    }
    CsvText text(Column c) const
    {
        return kinds[c] == kNull ? CsvText() : CsvText::bytes(st.columnView(index[c]));
    }
};

bool isInteger(int kind, bool nullable)
{
    return kind == kInteger || (nullable && kind == kNull);
}

bool isText(int kind)
{
    return kind == kText || kind == kNull;
}

// Whether the head row's columns are of the kinds BillRowReader::readColumns reads in place,
// checked in its order; then its extra data and images, through the part's cache (a parse
// error of the extra text throws as it does there).
bool readsInPlace(Part &part)
{
    if (!part.complete)
        return false;
    for (int c = 0; c < kColumnCount; ++c)
        part.kinds[c] = part.st.columnType(part.index[c]);
    const int *k = part.kinds;
    if (!isInteger(k[Id], false) || !isInteger(k[Status], false) || !isInteger(k[Type], false)
        || !isInteger(k[Time], false) || k[Userid] != kText
        || (k[Money] != kInteger && k[Money] != kFloat))
        return false;
    for (Column c : { Remark, Descinfo, Fromact, Targetact, Username, Bookname }) {
        if (!isText(k[c]))
            return false;
    }
    for (Column c :
        { Cateid, Createtime, Updatetime, Assetid, Fromid, Targetid, Packid, Bookid, Platform }) {
        if (!isInteger(k[c], true))
            return false;
    }
    part.extra = nullptr;
    if (k[Extra] == kText) {
        const BillColumnCache::Extra &extra
            = part.texts.extra(part.st.columnView(part.index[Extra]));
        if (!extra.ok)
            return false;
        part.extra = extra.extra.get();
    } else if (k[Extra] != kNull) {
        return false;
    }
    static const QStringList kNoImages;
    if (k[Images] == kNull) {
        part.images = &kNoImages;
    } else if (k[Images] == kText) {
        const std::optional<QStringList> &images
            = part.texts.images(part.st.columnView(part.index[Images]));
        if (!images)
            return false;
        part.images = &*images;
    } else {
        return false;
    }
    return true;
}

// Steps `part` to its next row that gives a bill the export keeps (none: the part is done).
void advance(Part &part, const ExportQuery &query)
{
    part.hasRow = false;
    while (part.st.step()) {
        part.bill.reset();
        if (readsInPlace(part)) {
            const int type = int(part.integer(Type, 0));
            const qint64 asset = part.integer(Assetid, -1);
            const qint64 from = part.integer(Fromid, -1);
            const qint64 target = part.integer(Targetid, -1);
            if (!query.types.isEmpty() && !query.types.contains(Bill::kTypeAll)
                && !query.types.contains(type))
                continue;
            if (!query.assetIds.isEmpty() && !query.assetIds.contains(asset)
                && !query.assetIds.contains(from) && !query.assetIds.contains(target))
                continue;
            part.time = RecordTime::clamp(part.integer(Time, 0));
            part.packId = part.integer(Packid, -1);
            part.id = part.integer(Id, 0);
        } else {
            // As the bill row reader reads a row it cannot read in place.
            part.bill = Bill::fromJson(part.st.row());
            if (!part.bill || !query.accepts(*part.bill))
                continue;
            part.time = part.bill->time;
            part.packId = part.bill->packId;
            part.id = part.bill->id;
        }
        part.hasRow = true;
        return;
    }
}

// Whether the head of `a` comes before the head of `b` in the file (BillDao::listedBefore, or
// its reverse oldest first).
bool before(const Part &a, const Part &b, bool desc)
{
    const Part &first = desc ? a : b;
    const Part &second = desc ? b : a;
    if (first.time != second.time)
        return first.time > second.time;
    if (first.packId != second.packId)
        return first.packId > second.packId;
    return first.id > second.id;
}

// The values of the head row of `part`, read in place.
CsvBillValues valuesInPlace(Part &part, Lookups &lookups, const ExportAccountNames &accounts,
    const CsvExportContext &context)
{
    CsvBillValues v;
    v.id = part.id;
    v.time = part.time;
    v.type = int(part.integer(Type, 0));
    v.money = part.kinds[Money] == kInteger ? double(part.st.columnInt64(part.index[Money]))
                                            : part.st.columnDouble(part.index[Money]);
    if (part.kinds[Cateid] == kInteger) {
        const qint64 cateid = part.st.columnInt64(part.index[Cateid]);
        if (cateid != 0) {
            v.category = lookups.category(cateid);
            if (v.category && v.category->parentId && *v.category->parentId >= 0)
                v.parentCategory = lookups.category(*v.category->parentId);
        }
    }
    v.extra = part.extra;
    v.fromact = part.text(Fromact);
    v.targetact = part.text(Targetact);
    const QString &userId = part.texts.repeatedText(0, part.st.columnView(part.index[Userid]));
    if (accounts.owns(userId)) {
        const ExportAccountNames::Ids ids = ExportAccountNames::idsOf(v.type,
            part.integer(Assetid, -1), part.integer(Fromid, -1), part.integer(Targetid, -1));
        const auto column = [&](qint64 id, bool second, CsvText &out) {
            if (const QString *stored = accounts.name(id)) {
                out = *stored;
            } else if (id > 0 && out.isEmpty()) {
                const CsvText descinfo = part.text(Descinfo);
                out = descinfo.isUtf8
                    ? CsvText::bytes(ExportAccountNames::side(v.type, descinfo.utf8, second))
                    : CsvText(ExportAccountNames::side(v.type, descinfo.utf16, second));
            }
        };
        column(ids.first, false, v.fromact);
        column(ids.second, true, v.targetact);
    }
    v.remark = part.text(Remark);
    v.userName = part.text(Username);
    if (v.userName.isEmpty())
        v.bySignedInUser = userId == context.signedInUserId;
    // As Bill::hasBaoxiaoedCompat.
    v.baoxiaoed = v.type == Bill::kTypeBaoxiao && v.extra
        && (v.extra->baoxiaoed == 1 || v.extra->hasBaoXiaoEdV2());
    if (v.extra && v.extra->tagIDs)
        v.tags = lookups.tagNames(*v.extra->tagIDs);
    v.images = part.images;
    return v;
}

} // namespace
} // namespace export_rows

ExportRowStream::ExportRowStream(Database &db, ExportQuery query)
    : db_(db)
    , query_(std::move(query))
{ }

qint64 ExportRowStream::writeTo(CsvExporter &exporter, const std::function<void(qint64)> &progress)
{
    using namespace export_rows;
    BillDao bills(&db_);
    const std::string order = bills.orderClause(BillDao::billOrderCols(!query_.sortDesc));
    std::vector<std::unique_ptr<Part>> parts;
    for (const Where &where : ExportBillReader::partsOf(db_, query_)) {
        auto part = std::make_unique<Part>();
        part->st = db_.prepare("SELECT * FROM user_bill" + bills.whereClause(where) + order);
        part->st.bindAll(where.args());
        part->complete = locate(part->st, part->index);
        parts.push_back(std::move(part));
    }
    for (auto &part : parts)
        advance(*part, query_);

    Lookups lookups(db_);
    const ExportAccountNames accounts = ExportAccountNames::read(db_, query_.userId);
    qint64 count = 0;
    for (;;) {
        Part *best = nullptr;
        for (auto &part : parts) {
            if (part->hasRow && (!best || before(*part, *best, query_.sortDesc)))
                best = part.get();
        }
        if (!best)
            break;
        // After a failed write the rest is only counted.
        if (exporter.isOpen()) {
            if (best->bill) {
                lookups.decorate(*best->bill);
                accounts.fill(*best->bill);
                exporter.appendRow(exporter.valuesOf(*best->bill));
            } else {
                exporter.appendRow(valuesInPlace(*best, lookups, accounts, exporter.context()));
            }
        }
        ++count;
        if (progress && count % kProgressStep == 0)
            progress(count);
        advance(*best, query_);
    }
    if (progress)
        progress(count);
    return count;
}
