/*
 * Generates a reproducible database of bills, caches it as a file, and gives benchmarks ways to
 * open, copy, read and extend it. buildBillFixture derives the file name and the ids from the
 * options, then builds the file if it is absent or brings it up to date if it is stale. The
 * default fixture and its connection are made on first use and shared by the whole process, so
 * benchmarks that write should work on openDefaultBillFixtureCopy instead. The functions at the
 * end are the bare reads and bulk inserts that measured code is set beside.
 */
#include "bill_fixture.h"

#include "base/database/account_day_sums.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/schema.h"
#include "base/database/statement.h"
#include "base/database/transaction.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTime>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>

namespace {

// Raise when the generated content changes, so cached files of the old content are not reused.
constexpr int kFixtureFormat = 3;

constexpr const char *kUserId = "10001";
constexpr const char *kMemberId = "10002";

// Remark words: a few common ones (each in about 5% of the bills, as "taxi" in real books) and
// hundreds of rarer ones, English and Chinese, so that a search for one word mostly matches well
// under 1% of the bills.
const char *const kCommonWords[] = { "taxi", "lunch", "coffee", "早餐", "超市", "午饭" };

const char *const kRareWords[] = { "breakfast", "dinner", "groceries", "rent", "phone bill",
    "cinema", "books", "gift", "medicine", "dentist", "haircut", "laundry", "parking", "fuel",
    "toll", "train", "flight", "hotel", "museum", "concert", "gym", "yoga", "swimming", "bicycle",
    "repair", "plumber", "electrician", "insurance", "tuition", "stationery", "printer", "ink",
    "laptop", "headphones", "charger", "cable", "keyboard", "monitor", "subscription", "music",
    "movie", "streaming", "newspaper", "magazine", "donation", "wedding", "birthday", "flowers",
    "cake", "bakery", "butcher", "fishmonger", "vegetables", "fruit", "apples", "bananas",
    "oranges", "grapes", "watermelon", "strawberries", "milk", "cheese", "yogurt", "eggs", "bread",
    "rice", "noodles", "dumplings", "pizza", "burger", "sushi", "ramen", "curry", "salad",
    "sandwich", "steak", "seafood", "hotpot", "barbecue", "snacks", "chocolate", "candy",
    "ice cream", "juice", "soda", "beer", "wine", "whisky", "tea leaves", "bubble tea",
    "water bill", "gas bill", "electricity", "internet", "mobile plan", "cloud storage", "shoes",
    "jacket", "trousers", "shirt", "dress", "socks", "umbrella", "backpack", "wallet", "watch",
    "glasses", "contact lenses", "shampoo", "toothpaste", "soap", "detergent", "tissues", "diapers",
    "baby formula", "toys", "pet food", "vet", "kindergarten", "piano", "guitar lessons",
    "football", "tennis", "badminton", "ski pass", "camping", "fishing", "souvenirs", "postage",
    "courier", "printing", "photocopy", "bank fee", "interest", "parking fine", "visa fee",
    "passport", "train ticket", "bus pass", "metro card", "ferry", "car wash", "tyres",
    "oil change", "furniture", "sofa", "mattress", "curtains", "lamp", "light bulbs", "paint",
    "hardware", "garden", "plants", "seeds", "kitchenware", "pans", "knives", "plates", "cups",
    "blender", "microwave", "fridge", "washing machine", "vacuum", "早饭", "晚饭", "夜宵", "外卖",
    "奶茶", "咖啡豆", "水果", "蔬菜", "猪肉", "牛肉", "鸡蛋", "牛奶", "面包", "大米", "食用油",
    "调料", "零食", "饮料", "啤酒", "红酒", "白酒", "香烟", "地铁", "公交", "打车", "加油",
    "停车费", "过路费", "火车票", "机票", "酒店", "门票", "电影票", "演唱会", "健身卡", "游泳",
    "理发", "洗衣", "干洗", "快递费", "话费", "宽带", "水电费", "燃气费", "物业费", "房租", "房贷",
    "车贷", "保险", "学费", "培训班", "书本", "文具", "玩具", "尿不湿", "奶粉", "药品", "挂号费",
    "体检", "牙医", "眼镜", "衣服", "裤子", "鞋子", "袜子", "帽子", "包包", "化妆品", "护肤品",
    "洗发水", "牙膏", "纸巾", "洗衣液", "家具", "家电", "电脑", "手机", "耳机", "充电器", "数据线",
    "键盘", "显示器", "会员", "红包", "礼物", "份子钱", "捐款", "孝敬父母", "请客", "聚餐", "火锅",
    "烧烤", "小龙虾", "寿司", "拉面", "饺子", "包子", "馒头", "煎饼", "麻辣烫", "快餐", "自助餐",
    "蛋糕" };

// A remark of none to three words, sometimes with a number (a quantity, a room, a ticket).
std::string makeRemark(const std::function<qint64(qint64)> &below)
{
    // Zero to three words with equal chance, 1.5 on average. One word in five is common and there
    // are six common words, so each turns up about 1.5 / 5 / 6 = 0.05 times per remark. A quarter
    // of the remarks stay empty.
    const qint64 words = below(4);
    std::string remark;
    for (qint64 w = 0; w < words; ++w) {
        if (!remark.empty())
            remark += ' ';
        // A common word in one remark of five, so each common word is in about 5% of the bills.
        remark += below(5) == 0 ? kCommonWords[below(std::size(kCommonWords))]
                                : kRareWords[below(std::size(kRareWords))];
        // One word in eight is followed by a number from 0 to 999.
        if (below(8) == 0)
            remark += " " + std::to_string(below(1000));
    }
    return remark;
}

QString cachePath(const BillFixtureOptions &options, const QString &cacheDir)
{
    // Without a given folder the files go beside the executable, or under the working directory
    // when no QCoreApplication exists yet.
    QString dir = cacheDir;
    if (dir.isEmpty()) {
        dir = (QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                            : QDir::currentPath())
            + QStringLiteral("/fixtures");
    }
    QDir().mkpath(dir);
    // Every option is in the name: fixtures of different options never share a file.
    return QDir(dir).filePath(QStringLiteral("bills-%1-%2y-from%3-%4b-s%5-f%6.db")
                                  .arg(options.bills)
                                  .arg(options.years)
                                  .arg(options.firstYear)
                                  .arg(options.books)
                                  .arg(options.seed)
                                  .arg(kFixtureFormat));
}

// The zone the bills' times are generated in, whatever the process's zone: the same options
// give the same bills on every machine.
const QTimeZone &generationZone()
{
    static const QTimeZone zone(QByteArrayLiteral("Asia/Shanghai"));
    return zone;
}

// Midnight at the start of the day in the generation zone. It bounds the times of the bills, so
// they do not depend on the machine.
qint64 generationSeconds(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), generationZone()).toSecsSinceEpoch();
}

// Midnight in the zone of the process, unlike generationSeconds. Where the two zones differ, a
// bill close to midnight can fall on another day: 03:00 on 1 February in Shanghai is still 31
// January in UTC.
qint64 localSeconds(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0)).toSecsSinceEpoch();
}

// Everything the generation decides besides the bills; the same for a given options.
BillFixture describe(const BillFixtureOptions &options, const QString &path)
{
    BillFixture f;
    f.path = path;
    f.userId = QString::fromLatin1(kUserId);
    f.memberId = QString::fromLatin1(kMemberId);
    f.bills = options.bills;
    f.firstYear = options.firstYear;
    f.years = options.years;
    for (int b = 0; b < options.books; ++b) {
        // The first book has id -1 and the others 1001, 1002 and so on. The code below takes a
        // positive id to mean a book shared with the member.
        const qint64 bookId = b == 0 ? -1 : 1000 + b;
        f.bookIds.push_back(bookId);
        // Ids of book b start at 100000 * (b + 1), so books do not overlap: 100000 to 100069 for
        // the first, 200000 to 200069 for the second. The position in the list carries meaning for
        // writeReferenceData and writeBills: 0 to 63 are expense categories in groups of four led
        // by their parent, 64 to 69 are income.
        std::vector<qint64> categories;
        // 16 first-level categories with 3 sub-categories each, and 6 income categories.
        for (int c = 0; c < 16 * 4 + 6; ++c)
            categories.push_back(100000 * (b + 1) + c);
        f.categoryIds.push_back(std::move(categories));
    }
    // writeBills draws tags with a fixed below(24), so the two counts must change together.
    for (int t = 0; t < 24; ++t)
        f.tagIds.push_back(QStringLiteral("tag%1").arg(t));
    for (int a = 0; a < 8; ++a)
        f.assetIds.push_back(5000 + a);
    return f;
}

// Writes the rows that bills refer to: categories, shared books with their members, tags with
// their groups, and accounts. It draws no random numbers, so changing it does not shift the
// generated bills.
void writeReferenceData(Database &db, const BillFixture &f)
{
    Statement category = db.prepare(
        "INSERT INTO category (id, name, type, sort, icon, userid, parentid, level, editable,"
        " bookid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (size_t b = 0; b < f.bookIds.size(); ++b) {
        const auto &ids = f.categoryIds[b];
        for (size_t i = 0; i < ids.size(); ++i) {
            const bool income = i >= 64;
            const bool sub = !income && i % 4 != 0;
            // The first category of each group of four is the parent of the next three: position 6
            // gives 6 - 6 % 4 = 4. Parents and income categories have -1.
            const qint64 parent = sub ? ids[i - i % 4] : -1;
            category.reset();
            category.bindAll({ ids[i], QStringLiteral("Category %1").arg(i), income ? 1 : 0,
                static_cast<qint64>(i), QStringLiteral("icon%1").arg(i % 30), f.userId, parent,
                sub ? 2 : 1, i < 4 ? 0 : 1, f.bookIds[b] });
            category.execute();
        }
        // The book with id -1 gets no row of its own here, only categories.
        if (f.bookIds[b] > 0) {
            // The user's own row of the book he shares with the member: he holds it
            // (BookDao::kHolder), its member id his own.
            db.execute("INSERT INTO user_book2 (bookid, userid, name, createtime, sort, type,"
                       " visible, membercount, memberid) VALUES (?, ?, ?, ?, ?, 0, 1, 2, ?)",
                { f.bookIds[b], f.userId, QStringLiteral("Book %1").arg(b), 1420041600,
                    static_cast<qint64>(b), f.userId });
            // Two rows a book, in line with the member count of 2 above. The key joins book and
            // member, as in 1001_10001.
            for (const QString &member : { f.userId, f.memberId }) {
                db.execute("INSERT INTO book_member (pkey, id, name, bookid) VALUES (?, ?, ?, ?)",
                    { QString::number(f.bookIds[b]) + QLatin1Char('_') + member, member, member,
                        f.bookIds[b] });
            }
        }
    }
    db.execute("INSERT INTO bill_tag_groups (id, name, sort, userid, bookid, createtime)"
               " VALUES ('g1', 'Trips', 0, ?, -1, 0), ('g2', 'People', 1, ?, -1, 0)",
        { f.userId, f.userId });
    // Tags take turns between the first group, the second group and no group: tag0 is in g1, tag1
    // in g2, and tag2 has none.
    for (size_t t = 0; t < f.tagIds.size(); ++t) {
        db.execute("INSERT INTO bill_tags8 (id, groupid, name, sort, bookid, userid, status)"
                   " VALUES (?, ?, ?, ?, -1, ?, 1)",
            { f.tagIds[t], t % 3 == 2 ? SqlValue() : SqlValue(t % 3 == 0 ? "g1" : "g2"),
                QStringLiteral("Tag %1").arg(t), static_cast<qint64>(t), f.userId });
    }
    for (size_t a = 0; a < f.assetIds.size(); ++a) {
        db.execute("INSERT INTO user_asset (id, userid, name, icon, money, type, stype, sort)"
                   " VALUES (?, ?, ?, 'cash', 0, ?, 0, ?)",
            { f.assetIds[a], f.userId, QStringLiteral("Account %1").arg(a), a < 2 ? 2 : 1,
                static_cast<qint64>(a) });
    }
}

// Writes the bills from one random sequence fixed by the seed. Each below() call moves that
// sequence on, so adding, removing or reordering one changes the bills after it, and
// kFixtureFormat must then be raised.
void writeBills(Database &db, const BillFixtureOptions &options, const BillFixture &f)
{
    std::mt19937_64 random(options.seed);
    const auto below = [&random](qint64 n) {
        // Gives 0 to n - 1; n must be above zero. The generator's output is fixed by the C++
        // standard while that of the library's distributions is not, so a plain remainder gives
        // the same bills with every standard library.
        return static_cast<qint64>(random() % static_cast<std::uint64_t>(n));
    };
    const qint64 start = generationSeconds(options.firstYear, 1, 1);
    const qint64 end = generationSeconds(options.firstYear + options.years, 1, 1);

    // Times in order, as a book grows; ids follow the time like locally made ids do.
    std::vector<qint64> times(static_cast<size_t>(options.bills));
    for (qint64 &t : times)
        t = start + below(end - start);
    // The numbering of equal times below compares a bill with the previous one only, so it relies
    // on this order.
    std::sort(times.begin(), times.end());

    Statement insert = db.prepare(
        "INSERT INTO user_bill (id, userid, type, remark, money, status, cateid, time, createtime,"
        " updatetime, assetid, fromid, targetid, descinfo, extra, fromact, targetact, packid,"
        " bookid, images, platform, username, bookname) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
        " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    qint64 previousMs = 0;
    qint64 sequence = 0;
    for (qint64 i = 0; i < options.bills; ++i) {
        const qint64 time = times[static_cast<size_t>(i)];
        const qint64 ms = time * 1000;
        // Bills of the same second are told apart by a counter. Two at second 1600000000 get the
        // ids 1600000000000100000 and 1600000000000100001. The next second starts 1000000000
        // higher, far beyond what the counter reaches.
        sequence = ms == previousMs ? sequence + 1 : 0;
        previousMs = ms;
        const qint64 id = ms * 1000000 + 100000 + sequence;

        const size_t book = static_cast<size_t>(below(static_cast<qint64>(f.bookIds.size())));
        const qint64 bookId = f.bookIds[book];
        // About a tenth of the bills in shared books are the member's. For the book with id -1 no
        // number is drawn at all.
        const bool byMember = bookId > 0 && below(10) == 0;
        const qint64 kindRoll = below(100);
        // Out of 100 bills about 80 are of type 0, 10 of type 1, 5 of type 2, 2 of type 3 and 3 of
        // type 5.
        const int type = kindRoll < 80 ? 0
            : kindRoll < 90            ? 1
            : kindRoll < 95            ? 2
            : kindRoll < 97            ? 3
                                       : 5;
        const auto &categories = f.categoryIds[book];
        // Types 2 and 3 keep category 0. The others draw from the part of the book's list that
        // fits them: the first 64 for types 0 and 5, the last 6 for type 1.
        qint64 cateId = 0;
        if (type == 0 || type == 5)
            cateId = categories[static_cast<size_t>(below(64))];
        else if (type == 1)
            cateId = categories[static_cast<size_t>(64 + below(6))];
        // Drawn in whole cents and divided once, so the amount is the double nearest to a
        // two-decimal value: 1.00 to 500.99, or up to 20000.99 for type 1.
        const qint64 cents = 100 + below(type == 1 ? 2000000 : 50000);
        const double money = static_cast<double>(cents) / 100.0;
        // Both accounts are drawn for each bill, though only transfers use the second. The draws
        // are independent, so a transfer can have the same account on both ends.
        const qint64 asset
            = f.assetIds[static_cast<size_t>(below(static_cast<qint64>(f.assetIds.size())))];
        const qint64 target
            = f.assetIds[static_cast<size_t>(below(static_cast<qint64>(f.assetIds.size())))];
        const bool transfer = type == 2 || type == 3;
        const qint64 statusRoll = below(1000);
        // About one bill in a thousand has status 2 and another one in a thousand status 0; the
        // rest have 1.
        const int status = statusRoll == 0 ? 2 : statusRoll == 1 ? 0 : 1;
        // One bill in fifty joins one of 20 packs, numbered 900 to 919; -1 means none. Bills in a
        // pack also get platform 3 below.
        const qint64 packId = below(50) == 0 ? 900 + below(20) : -1;

        // The JSON is put together by hand: this piece ends where the number for `transfee` must
        // follow, and each optional piece after it brings its own leading comma.
        std::string extra = R"({"baoxiaoed":0,"baoxiaotime":0,"baoxiaov":-1,"transfee":)";
        extra += transfer && below(4) == 0 ? "2.0" : "0";
        if (below(5) == 0) {
            extra
                += R"(,"tags":[")" + f.tagIds[static_cast<size_t>(below(24))].toStdString() + "\"";
            // A third of the tagged bills get a second tag, which can repeat the first.
            if (below(3) == 0)
                extra += ",\"" + f.tagIds[static_cast<size_t>(below(24))].toStdString() + "\"";
            extra += "]";
        }
        if (below(50) == 0)
            extra += R"(,"flag":2)";
        extra += "}";

        insert.reset();
        // A braced list is evaluated from left to right, so the remark draws its numbers before
        // the images do. Transfers fill the from and target accounts and leave the asset at -1;
        // other bills do the reverse. The creation and update times equal the bill's time.
        insert.bindAll({ id, byMember ? f.memberId : f.userId, type, makeRemark(below), money,
            status, cateId, time, time, time, transfer ? -1 : asset, transfer ? asset : -1,
            transfer ? target : -1,
            transfer ? QStringLiteral("Account A→Account B") : QStringLiteral("Account"), extra,
            transfer ? "Account A" : SqlValue(), transfer ? "Account B" : SqlValue(), packId,
            bookId, below(20) == 0 ? SqlValue(R"(["img/a.jpg"])") : SqlValue("[]"),
            packId > 0 ? 3 : 0, byMember ? "Friend" : "Me", QStringLiteral("Book %1").arg(book) });
        insert.execute();
    }
}

// Builds under a temporary name and renames at the end, so an interrupted build never leaves a
// file at `path` that a later run would take for complete.
void build(const BillFixtureOptions &options, const BillFixture &f, const QString &path)
{
    const QString temporary = path + QStringLiteral(".building");
    // Leftovers of an interrupted build go first, side files included: SQLite could otherwise
    // apply an old journal to the new file.
    for (const char *suffix : { "", "-wal", "-shm", "-journal" })
        QFile::remove(temporary + QLatin1String(suffix));
    {
        // No journal and no syncs while generating: a half-built file is simply built again.
        Database db(temporary);
        // Set before the transaction begins, as SQLite does not change the journal mode inside
        // one. The negative cache size is in KiB, about 200 MB.
        db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-200000;");
        for (const TableDef &table : Schema::tables())
            db.exec(Schema::createSql(table));
        Transaction tx(db);
        writeReferenceData(db, f);
        writeBills(db, options, f);
        db.setUserVersion(Schema::kVersion);
        tx.commit();
    }
    // Opening as the application does builds the indexes (faster over existing rows) and sets
    // the version and the journal mode.
    DBProvider::openDatabase(temporary, f.userId).reset();
    // QFile::rename does not replace an existing file, so this also throws if another process has
    // finished the same fixture in the meantime.
    if (!QFile::rename(temporary, path))
        throw std::runtime_error("cannot move the generated fixture into place");
}

// Whether opening the file as the application does would change it: an earlier schema, sums
// out of date, an index missing or retired.
bool needsOpening(const QString &path)
{
    // Read-only, so the check itself leaves the file as it is.
    Database probe(path, Database::OpenMode::ReadOnly);
    // The sums are looked at only when the schema is recent enough. A file with a higher schema
    // number than this program's does not count as outdated.
    if (probe.userVersion() < Schema::kVersion || !AccountDaySums::isCurrent(probe))
        return true;
    const auto hasIndex = [&probe](const std::string &name) {
        return probe
            .queryFirst("SELECT 1 FROM sqlite_master WHERE type='index' AND name=?", { name })
            .has_value();
    };
    for (const IndexDef &index : Schema::indexes()) {
        if (!hasIndex(index.name))
            return true;
    }
    for (const std::string &index : Schema::retiredIndexes()) {
        if (hasIndex(index))
            return true;
    }
    return false;
}

// Fixtures written before the books' rows were keyed by holder gave the user's rows the
// member's id, so that the member held them and the user none (an export of his books read
// nothing): mended in place once.
void holdOwnBooks(const QString &path, const BillFixture &f)
{
    // Called by each buildBillFixture, also for new files. Once the rows are right the condition
    // matches none of them and the update does nothing.
    Database db(path, Database::OpenMode::ReadWrite);
    db.execute("UPDATE user_book2 SET memberid=userid WHERE userid=? AND memberid=?",
        { f.userId, f.memberId });
}

} // namespace

// First and last second of a month in the process's zone, both inclusive. In UTC, February 2020
// gives 1580515200 to 1583020799. Both ends come from calendar dates, so leap years and clock
// changes are accounted for.
std::pair<qint64, qint64> BillFixture::monthRange(int year, int month)
{
    const qint64 first = localSeconds(year, month, 1);
    const qint64 next
        = month == 12 ? localSeconds(year + 1, 1, 1) : localSeconds(year, month + 1, 1);
    return { first, next - 1 };
}

// Returns the description of a fixture whose file is ready to open. The description comes from the
// options alone and is not read back from the file, so describe() and the writers must agree on
// ids and counts.
BillFixture buildBillFixture(const BillFixtureOptions &options, const QString &cacheDir)
{
    const QString path = cachePath(options, cacheDir);
    BillFixture fixture = describe(options, path);
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "building the bill fixture %s ...\n", qPrintable(path));
        build(options, fixture, path);
    } else if (needsOpening(path)) {
        // A fixture of an earlier schema, or whose account day sums are in another time zone, is
        // brought up to date once, here, so that no run pays the upgrade or the rebuild (and no
        // copy of it) in its measures.
        std::fprintf(stderr, "bringing the bill fixture %s up to date ...\n", qPrintable(path));
        DBProvider::openDatabase(path, fixture.userId).reset();
    }
    holdOwnBooks(path, fixture);
    return fixture;
}

// Built or found on the first call, which can take long, so call it before timing starts. If that
// call throws, the next one tries again.
const BillFixture &defaultBillFixture()
{
    static const BillFixture f = buildBillFixture();
    return f;
}

// One connection for the whole process. What is written through it stays in the cached file and is
// seen by later runs.
Database &defaultBillDatabase()
{
    static std::unique_ptr<Database> db
        = DBProvider::openDatabase(defaultBillFixture().path, defaultBillFixture().userId);
    return *db;
}

// Gives a fresh copy for benchmarks that write. The suffix must not be empty, or the removal below
// would hit the fixture itself, and copies open at the same time need different suffixes.
std::unique_ptr<Database> openDefaultBillFixtureCopy(const QString &suffix)
{
    const BillFixture &f = defaultBillFixture();
    const QString copy = f.path + suffix;
    // QFile::copy does not overwrite, so the old copy has to go. Its side files go too, as they
    // belong to the former database.
    for (const char *journal : { "", "-wal", "-shm" })
        QFile::remove(copy + QLatin1String(journal));
    if (!QFile::copy(f.path, copy))
        throw std::runtime_error("cannot copy the fixture");
    std::unique_ptr<Database> db = DBProvider::openDatabase(copy, f.userId);
    dropDaySumTriggersWhenAsked(*db);
    return db;
}

void dropDaySumTriggersWhenAsked(Database &db)
{
    // Only the value 1 asks for it; an unset variable or one that is not a number reads as 0.
    if (qEnvironmentVariableIntValue("NELVOX_BENCH_WITHOUT_DAY_SUMS") != 1)
        return;
    std::fprintf(stderr, "without the account day sums' triggers\n");
    dropDaySumTriggers(db);
}

void dropDaySumTriggers(Database &db)
{
    // Triggers are found by the prefix of their names, so new ones that share it are dropped
    // without a change here. The drop is written to the database file and outlasts the connection.
    for (const Json &row : db.query("SELECT name FROM sqlite_master WHERE type='trigger' AND"
                                    " name LIKE 'account_day_sums%'"))
        db.exec("DROP TRIGGER " + row["name"].get<std::string>());
    // Out of date, so that the writes of many bills leave them alone too (DaySumsBulkWrite).
    db.exec("UPDATE account_day_meta SET zone=NULL");
}

// Walks through the months of the fixture and starts over after the last. With a first year of
// 2015 and 10 years, index 13 gives February 2016 and index 120 is January 2015 again. The caller
// keeps `index`, which must not be negative.
std::pair<int, int> nextDefaultFixtureMonth(int &index)
{
    const BillFixture &f = defaultBillFixture();
    const int m = index++ % (f.years * 12);
    return { f.firstYear + m / 12, m % 12 + 1 };
}

// Prepares the statement on each call, so that cost is part of the bare time. Returns the number
// of rows read.
qint64 readMonthOfBookBare(Database &db, qint64 book, qint64 start, qint64 end)
{
    Statement st = db.prepare(kMonthOfBookSql);
    st.bindAll({ book, start, end, 0 });
    return readAllColumns(st);
}

// The floor for reading a result: each integer, float and text value is fetched by its stored type
// and nothing is built from it. DoNotOptimize keeps the compiler from dropping the unused reads.
// Nulls and blobs are passed over, but their rows still count.
qint64 readAllColumns(Statement &st)
{
    qint64 rows = 0;
    while (st.step()) {
        for (int c = 0; c < st.columnCount(); ++c) {
            switch (st.columnType(c)) {
            case 1: // SQLITE_INTEGER
                benchmark::DoNotOptimize(st.columnInt64(c));
                break;
            case 2: // SQLITE_FLOAT
                benchmark::DoNotOptimize(st.columnDouble(c));
                break;
            case 3: // SQLITE_TEXT
                benchmark::DoNotOptimize(st.columnText(c));
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    return rows;
}

// Adds bills around one account, for the user of the default fixture, so `db` should hold that
// user's data. No transaction is opened here: unless the caller has one open, SQLite commits each
// row separately.
void insertAccountBills(Database &db, const AccountBillsSpec &spec)
{
    Statement insert = db.prepare(
        "INSERT OR REPLACE INTO user_bill (id, userid, type, remark, money, status, cateid,"
        " time, createtime, updatetime, assetid, fromid, targetid, descinfo, extra, packid,"
        " bookid, images, platform) VALUES (?, ?, ?, '', ?, 1, 0, ?, ?, ?, ?, ?, ?, '',"
        " ?, -1, -1, '[]', 0)");
    const QString &userId = defaultBillFixture().userId;
    for (int i = 0; i < spec.count; ++i) {
        const qint64 other = spec.other(i);
        int type = 0;
        qint64 assetid = spec.account;
        qint64 fromid = -1;
        qint64 targetid = -1;
        // Of ten rows in turn, the first is a transfer into the account, the second a transfer out
        // of it, the third is of type 1 and the other seven are of type 0. Transfers leave the
        // asset at -1, as in writeBills.
        if (i % 10 == 0)
            type = 2, assetid = -1, fromid = other, targetid = spec.account;
        else if (i % 10 == 1)
            type = 2, assetid = -1, fromid = spec.account, targetid = other;
        else if (i % 10 == 2)
            type = 1;
        // Widened before multiplying, so that a large count with a long step does not overflow an
        // int.
        const qint64 time = spec.start + qint64(i) * spec.step;
        insert.reset();
        insert.bindAll({ spec.firstId + i, userId, type, spec.money(i), time, time, time, assetid,
            fromid, targetid, spec.extra(i) });
        insert.execute();
    }
}
