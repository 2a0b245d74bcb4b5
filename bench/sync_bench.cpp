#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/config/server_host_config.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/remark_index_upkeep.h"
#include "base/database/schema.h"
#include "base/database/statement.h"
#include "base/database/transaction.h"
#include "base/kv/kv.h"
#include "base/records/bill.h"
#include "base/records/user.h"
#include "base/sync/data_sync_pull_impl.h"
#include "base/sync/data_sync_push_impl.h"
#include "base/sync/pull_result.h"

#include "bill_fixture.h"

#include "support/fake_service.h"
#include "support/fake_sync_service.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The client's side of a synchronisation through the fake sync service on loopback: pushing
// 10,000 changed bills (five pushes of ten passes of 200) and pulling 100,000 bills (pages of
// 1,000), each into an empty database and into a copy of the 1,000,000-bill fixture (so the
// indexes of a large file are kept up too). The bills are those of a book in use: of every
// ten, eight expenses and an income on one of the fixture's accounts and a transfer between
// two of them, one bill in twenty entered in another currency, so the account day sums add
// every bill to its accounts' rows (a currency record's to the bills they read whole); after
// each run the sums are checked to hold every bill once per account it names.
//
// The service runs in a thread of its own, so its HTTP layer and its handler are not the
// client's. Counters per bill, each the mean of a repetition's iterations:
// - "cpu_us_per_bill": the CPU time of the client (the process less the service's thread: the
//   synchroniser, SQLite, building and parsing requests, and the network thread of Qt's HTTP
//   client); the goal is < 50 us for a push and for a pull;
// - "wall_us_per_bill": the wall time of the whole run, the service's answers included. Far
//   above the CPU time, it shows the time spent waiting (a request stalled on the wire).
// The "CPU" column of the table is the benchmark thread's alone; read the counters instead.
// With NELVOX_BENCH_DELAY_MS=<ms> the client reaches the service through a relay (in the
// service's thread) that hands on every piece after that many milliseconds each way.
// Beside the pull, its floor, bare SQLite: the same rows stored by the same INSERT OR REPLACE
// statements in the same pages into a fresh copy without any trigger on the bills (neither the
// day sums' nor the remark index's), 100 rows a statement ("floor_cpu_us_per_bill", and the
// pull over it "ratio_floor_cpu") and a statement per row ("floor_row_cpu_us_per_bill").

namespace {

constexpr qint64 kPushBills = 10000;
constexpr qint64 kPullBills = 100000;
// Far above the ids of the fixture, so generated bills never meet its bills.
constexpr qint64 kFirstBenchId = 900'000'000'000;

qint64 cpuNs(clockid_t clock)
{
    timespec ts {};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The accounts the generated bills name: the fixture's (an empty database has none stored,
// which the sums do not need).
std::vector<qint64> accountsOf(const BillFixture *fixture)
{
    if (fixture && fixture->assetIds.size() >= 2)
        return fixture->assetIds;
    return { 5000, 5001, 5002, 5003, 5004, 5005, 5006, 5007 };
}

// A changed bill of the book, as a book in use has them: of every ten ids, a transfer from one
// account to another, an income and eight expenses on one account; one in twenty entered in
// another currency.
Bill changedBill(
    const QString &userId, qint64 bookId, qint64 id, const std::vector<qint64> &accounts)
{
    Bill b;
    b.id = id;
    b.userid = userId;
    b.bookId = bookId;
    b.money = double(id % 1000) + 0.25;
    b.remark = QStringLiteral("lunch %1").arg(id);
    b.status = Bill::kStatusChanged;
    b.time = 1700000000 + id % 10'000'000;
    b.createtime = b.time;
    b.updatetime = b.time;
    const size_t count = accounts.size();
    const size_t first = size_t(id / 10) % count;
    if (id % 10 == 0) {
        b.type = Bill::kTypeTransfer;
        b.fromid = accounts[first];
        // Never the same account: (first + 1 .. first + count - 1) % count.
        b.targetid = accounts[(first + 1 + size_t(id / 100) % (count - 1)) % count];
        b.cateid = 0;
    } else {
        b.type = id % 10 == 1 ? Bill::kTypeIncome : Bill::kTypeSpend;
        b.assetid = accounts[first];
        b.cateid = 1;
    }
    if (id % 20 == 7) {
        CurrencyExtra record;
        record.srcSymbol = QStringLiteral("USD");
        record.srcValue = b.money;
        record.targetSymbol = QStringLiteral("CNY");
        record.targetValue = b.money * 7;
        record.baseSymbol = QStringLiteral("CNY");
        record.baseValue = b.money * 7;
        b.setCurrencyExtra(record);
    }
    return b;
}

// The bills of ids first + 1 .. first + count, and how many times the account day sums count
// them: once per account each names.
struct GeneratedBills
{
    QList<Bill> bills;
    qint64 links = 0;
};

GeneratedBills changedBills(const QString &userId, qint64 bookId, qint64 first, qint64 count,
    const std::vector<qint64> &accounts)
{
    GeneratedBills out;
    out.bills.reserve(count);
    for (qint64 id = first + 1; id <= first + count; ++id) {
        Bill b = changedBill(userId, bookId, id, accounts);
        out.links += b.type == Bill::kTypeTransfer ? 2 : 1;
        out.bills.append(std::move(b));
    }
    return out;
}

// The bills the account day sums count for `userId`: every row's number of bills and every
// bill read whole, once per account (a transfer counts for both of its accounts).
qint64 countedInSums(Database &db, const QString &userId)
{
    const Json n
        = db.queryValue("SELECT (SELECT coalesce(sum(n), 0) FROM account_day_sums WHERE userid=?)"
                        " + (SELECT count(*) FROM account_day_rest WHERE userid=?)",
            { userId, userId });
    return n.is_number_integer() ? n.get<qint64>() : -1;
}

// The one-way delay added to the service's traffic: NELVOX_BENCH_DELAY_MS (0: none).
int addedDelayMs()
{
    return qEnvironmentVariableIntValue("NELVOX_BENCH_DELAY_MS");
}

// A TCP relay on 127.0.0.1 in front of the service that hands on every piece it reads after
// `oneWayMs`, in order, both ways: a link with a round trip of twice that. Its own sockets send
// without Nagle's algorithm, so it adds no waits of its own. Toward the client it acknowledges
// as a service that answers each request at once does: delayed (the kernel's delayed
// acknowledgement, asked for again after every read, since the relay's own answer comes too late
// for the kernel to keep that mode by itself), so a client that sends with Nagle's algorithm
// waits as it would on a real link.
class DelayingRelay : public QTcpServer
{
public:
    DelayingRelay(quint16 target, int oneWayMs)
        : target_(target)
        , delayMs_(oneWayMs)
    {
        if (!listen(QHostAddress::LocalHost, 0))
            qFatal("sync_bench: the delaying relay cannot listen");
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *client = new QTcpSocket(this);
        client->setSocketDescriptor(descriptor);
        auto *service = new QTcpSocket(this);
        service->connectToHost(QHostAddress::LocalHost, target_);
        for (QTcpSocket *socket : { client, service })
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        pipe(client, service, /*fromClient=*/true);
        pipe(service, client, /*fromClient=*/false);
    }

private:
    void pipe(QTcpSocket *from, QTcpSocket *to, bool fromClient)
    {
        const QPointer<QTcpSocket> target(to);
        connect(from, &QIODevice::readyRead, this, [this, from, target, fromClient] {
            const QByteArray data = from->readAll();
            if (fromClient)
                delayAcknowledgements(from);
            QTimer::singleShot(delayMs_, Qt::PreciseTimer, this, [target, data] {
                if (target)
                    target->write(data);
            });
        });
        connect(from, &QAbstractSocket::disconnected, this, [this, from, target] {
            QTimer::singleShot(delayMs_, Qt::PreciseTimer, this, [target] {
                if (target)
                    target->disconnectFromHost();
            });
            from->deleteLater();
        });
    }

    static void delayAcknowledgements(QTcpSocket *socket)
    {
        const int quick = 0;
        setsockopt(
            int(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
    }

    quint16 target_;
    int delayMs_;
};

// The fake sync service in a thread of its own, with that thread's CPU clock.
class ServiceThread
{
public:
    ServiceThread()
    {
        thread_.start();
        context_.moveToThread(&thread_);
        run([this] {
            service_ = std::make_unique<FakeService>();
            if (addedDelayMs() > 0)
                relay_ = std::make_unique<DelayingRelay>(service_->port(), addedDelayMs());
            sync_ = std::make_unique<FakeSyncService>(*service_);
            pthread_getcpuclockid(pthread_self(), &clock_);
        });
    }
    ~ServiceThread()
    {
        run([this] {
            relay_.reset();
            sync_.reset();
            service_.reset();
        });
        thread_.quit();
        thread_.wait();
    }

    // Runs `work` in the service's thread and waits for it.
    void run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
    }
    // Only while no request is under way.
    FakeSyncService &sync() { return *sync_; }
    // The service's, or the relay's in front of it.
    QUrl baseUrl() const
    {
        return relay_ ? QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(relay_->serverPort()))
                      : service_->baseUrl();
    }
    qint64 cpuNs() const { return ::cpuNs(clock_); }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<FakeService> service_;
    std::unique_ptr<FakeSyncService> sync_;
    // In the service's thread, so that its work is not the client's.
    std::unique_ptr<DelayingRelay> relay_;
    clockid_t clock_ {};
};

// A signed-in user with a settings store, the fake service as the API host, and a database:
// an empty one, or a copy of the 1,000,000-bill fixture (whose user signs in).
struct Client
{
    QTemporaryDir settings;
    QTemporaryDir data;
    ServiceThread service;
    std::unique_ptr<Database> db;
    const BillFixture *fixture = nullptr;
    QString userId = QStringLiteral("u1");
    qint64 bookId = 7;
    // Whether the fresh database keeps the account day sums (otherwise their triggers are
    // dropped and the sums marked out of date, as NELVOX_BENCH_WITHOUT_DAY_SUMS=1 does).
    bool daySums = true;
    // The accounts the generated bills name.
    std::vector<qint64> accounts;

    explicit Client(const BillFixture *base, bool withDaySums = true)
        : fixture(base)
        , daySums(withDaySums)
        , accounts(accountsOf(base))
    {
        if (fixture) {
            userId = fixture->userId;
            bookId = fixture->bookIds.size() > 1 ? fixture->bookIds[1] : fixture->bookIds.front();
        }
        KV::openAt(settings.path());
        ServerHostConfig::updateSelectHost(service.baseUrl().toString());
        User user;
        user.id = userId;
        AccountManager::accountManager().onPreLogin(user, QStringLiteral("token"));
        freshDatabase();
    }
    ~Client()
    {
        db.reset();
        AccountManager::accountManager().onPreLogin(std::nullopt, std::nullopt);
        KV::close();
    }

    // A fresh database: the fixture's copy (or an empty file) as the application opens it.
    // `bare`: every trigger on the bills dropped (the day sums' and the remark index's), for
    // the floor of bare SQLite.
    void freshDatabase(bool bare = false)
    {
        db.reset();
        const QString path = data.filePath(QStringLiteral("bench.db"));
        for (const char *suffix : { "", "-wal", "-shm" })
            QFile::remove(path + QLatin1String(suffix));
        if (fixture && !QFile::copy(fixture->path, path))
            qFatal("cannot copy the bill fixture");
        db = DBProvider::openDatabase(path, userId);
        if (bare) {
            dropDaySumTriggers(*db);
            for (const Json &row : db->query("SELECT name FROM sqlite_master WHERE"
                                             " type='trigger' AND tbl_name='user_bill'"))
                db->exec("DROP TRIGGER " + row["name"].get<std::string>());
        } else if (daySums) {
            dropDaySumTriggersWhenAsked(*db);
        } else {
            dropDaySumTriggers(*db);
        }
    }
};

// Times a run of the client: wall time, and the CPU time of the process less the service's.
class RunClock
{
public:
    explicit RunClock(const ServiceThread &service)
        : service_(service)
        , process_(cpuNs(CLOCK_PROCESS_CPUTIME_ID))
        , serviceStart_(service.cpuNs())
    {
        wall_.start();
    }

    struct Sample
    {
        qint64 wallNs = 0;
        qint64 clientNs = 0;
        qint64 serviceNs = 0;
    };
    // The run so far; its wall time is the iteration's.
    Sample stop(benchmark::State &state) const
    {
        Sample s;
        s.wallNs = wall_.nsecsElapsed();
        s.serviceNs = service_.cpuNs() - serviceStart_;
        s.clientNs = cpuNs(CLOCK_PROCESS_CPUTIME_ID) - process_ - s.serviceNs;
        state.SetIterationTime(double(s.wallNs) / 1e9);
        return s;
    }

private:
    const ServiceThread &service_;
    QElapsedTimer wall_;
    qint64 process_;
    qint64 serviceStart_;
};

// Counters summed over a repetition's iterations and reported as their mean (each iteration
// is a whole run: a repetition's figure is the mean of its runs, not its last run's).
class MeanCounters
{
public:
    void add(const std::string &name, double value) { sums_[name] += value; }
    // A run's times per bill (and the service's CPU milliseconds).
    void addRun(const RunClock::Sample &s, qint64 bills)
    {
        add("wall_us_per_bill", double(s.wallNs) / 1e3 / double(bills));
        add("cpu_us_per_bill", double(s.clientNs) / 1e3 / double(bills));
        add("service_cpu_ms", double(s.serviceNs) / 1e6);
    }
    void report(benchmark::State &state) const
    {
        for (const auto &[name, value] : sums_)
            state.counters[name] = benchmark::Counter(value, benchmark::Counter::kAvgIterations);
    }

private:
    std::map<std::string, double> sums_;
};

const BillFixture *baseOf(const benchmark::State &state)
{
    if (state.range(0) == 0)
        return nullptr;
    static const BillFixture fixture = buildBillFixture();
    return &fixture;
}

// The second argument of the push and the pull: 1 with the account day sums, 0 without them
// (their triggers dropped in every fresh database); run with --benchmark_repetitions and
// --benchmark_enable_random_interleaving to have both in turn in one run.
bool daySumsOf(const benchmark::State &state)
{
    return state.range(1) != 0;
}

void BM_Push10000ChangedBills(benchmark::State &state)
{
    Client client(baseOf(state), daySumsOf(state));
    const GeneratedBills pushed
        = changedBills(client.userId, client.bookId, kFirstBenchId, kPushBills, client.accounts);
    MeanCounters counters;
    for (auto _ : state) {
        state.PauseTiming();
        client.freshDatabase();
        DataSyncPushImpl pusher(UserSession::app(), client.db.get());
        const qint64 countedBefore = countedInSums(*client.db, client.userId);
        BillDao(client.db.get()).saveAll(pushed.bills);
        const qint64 countedSaved = countedInSums(*client.db, client.userId);
        // The few bills of the fixture that wait to be pushed go too.
        const qint64 waiting = BillSyncDao(client.db.get()).getUnSyncCount(client.userId);
        state.ResumeTiming();

        const RunClock clock(client.service);
        qint64 sent = 0;
        while (sent < waiting) {
            const int pass = QCoro::waitFor(pusher.start(true));
            if (pass == 0)
                break;
            sent += pass;
        }
        counters.addRun(clock.stop(state), waiting);
        if (sent != waiting || BillSyncDao(client.db.get()).getUnSyncCount(client.userId) != 0)
            state.SkipWithError("not every bill was pushed");
        // With the sums, the saved bills entered them once per account and the push (marks of
        // bills still counted, deletions of bills no longer counted) left them as they were.
        if (client.daySums
            && (countedSaved - countedBefore != pushed.links
                || countedInSums(*client.db, client.userId) != countedSaved))
            state.SkipWithError("the account day sums do not hold the pushed bills");
    }
    counters.report(state);
}
BENCHMARK(BM_Push10000ChangedBills)
    ->ArgNames({ "fixture_bills", "day_sums" })
    ->ArgsProduct({ { 0, 1'000'000 }, { 1, 0 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The floor of a pull's writes: the same rows stored by bare SQL into `db` (a copy of the file
// the pull wrote into, without triggers), pages of 1,000 in a transaction each, the values bound
// from ready arguments (no request, no parsing, no records). `rowsPerStatement` rows go in each
// INSERT OR REPLACE statement. Gives the thread's CPU time in nanoseconds.
qint64 storeBare(Database &db, const std::vector<SqlArgs> &rows, const std::string &columns,
    qsizetype rowsPerStatement)
{
    const qsizetype pageSize = 1000;
    const qsizetype columnCount = qsizetype(rows.front().size());
    const auto sqlFor = [&](qsizetype count) {
        std::string marks = "(?";
        for (qsizetype i = 1; i < columnCount; ++i)
            marks += ",?";
        marks += ")";
        std::string sql = "INSERT OR REPLACE INTO user_bill (" + columns + ") VALUES " + marks;
        for (qsizetype i = 1; i < count; ++i)
            sql += "," + marks;
        return sql;
    };
    const qint64 start = cpuNs(CLOCK_THREAD_CPUTIME_ID);
    for (qsizetype page = 0; page < qsizetype(rows.size()); page += pageSize) {
        const qsizetype pageEnd = std::min(page + pageSize, qsizetype(rows.size()));
        Transaction tx(db);
        for (qsizetype first = page; first < pageEnd; first += rowsPerStatement) {
            const qsizetype count = std::min(rowsPerStatement, pageEnd - first);
            Statement insert = db.prepare(sqlFor(count));
            int index = 0;
            for (qsizetype row = first; row < first + count; ++row) {
                for (const SqlValue &value : rows[size_t(row)])
                    insert.bind(++index, value);
            }
            insert.execute();
        }
        tx.commit();
    }
    return cpuNs(CLOCK_THREAD_CPUTIME_ID) - start;
}

void BM_Pull100000Bills(benchmark::State &state)
{
    Client client(baseOf(state), daySumsOf(state));
    GeneratedBills pulled
        = changedBills(client.userId, client.bookId, kFirstBenchId, kPullBills, client.accounts);
    for (Bill &b : pulled.bills)
        b.status = Bill::kStatusSynced;
    client.service.run([&client, &pulled] {
        for (const Bill &b : std::as_const(pulled.bills))
            client.service.sync().putBill(b.toJson());
        client.service.sync().setPageSize(1000);
    });
    // The rows the pull stores, as bare arguments for the floor.
    std::vector<SqlArgs> bareRows;
    std::string bareColumns;
    for (const Bill &b : std::as_const(pulled.bills)) {
        const Json row = b.toDbJson();
        SqlArgs args;
        for (const auto &[key, value] : row.items()) {
            if (bareRows.empty())
                bareColumns += (bareColumns.empty() ? "" : ",") + key;
            args.emplace_back(value);
        }
        bareRows.push_back(std::move(args));
    }
    MeanCounters counters;
    for (auto _ : state) {
        state.PauseTiming();
        client.freshDatabase();
        // An incremental pull (an overall time is stored), so no pauses between pages.
        KV::saveUserString(
            QString::fromLatin1(DataSyncPullImpl::kTimesKey), QStringLiteral(R"({"-1":1})"));
        DataSyncPullImpl puller(UserSession::app(), client.db.get());
        const qint64 countedBefore = countedInSums(*client.db, client.userId);
        state.ResumeTiming();

        const RunClock clock(client.service);
        const PullResult result = QCoro::waitFor(puller.start());
        const RunClock::Sample run = clock.stop(state);
        counters.addRun(run, kPullBills);
        if (result.count != kPullBills || result.failed)
            state.SkipWithError("the pull did not bring every bill");
        // With the sums, every pulled bill entered them once per account it names.
        if (client.daySums
            && countedInSums(*client.db, client.userId) - countedBefore != pulled.links)
            state.SkipWithError("the account day sums did not grow by the pulled bills");

        // The remark index entries of the pulled bills, written after the pull in the background
        // steps: timed here in one go, apart from the pull.
        RemarkIndexUpkeep::cancel(client.db.get());
        const qint64 indexStart = cpuNs(CLOCK_THREAD_CPUTIME_ID);
        const qint64 backlog = Schema::remarkIndexBacklog(*client.db);
        while (Schema::remarkIndexBacklog(*client.db) > 0) {
            Transaction tx(*client.db);
            Schema::updateRemarkIndex(*client.db, RemarkIndexUpkeep::kStep);
            tx.commit();
        }
        counters.add("index_cpu_us_per_bill",
            double(cpuNs(CLOCK_THREAD_CPUTIME_ID) - indexStart) / 1e3 / double(kPullBills));
        counters.add("index_backlog_after_pull", double(backlog));

        // The floor, bare SQLite: the same rows into the file as the pull found it, without its
        // triggers; 100 rows a statement, and a statement per row.
        state.PauseTiming();
        for (const qsizetype rowsPerStatement : { 100, 1 }) {
            client.freshDatabase(/*bare=*/true);
            const qint64 ns = storeBare(*client.db, bareRows, bareColumns, rowsPerStatement);
            const double perBill = double(ns) / 1e3 / double(kPullBills);
            counters.add(
                rowsPerStatement == 1 ? "floor_row_cpu_us_per_bill" : "floor_cpu_us_per_bill",
                perBill);
            if (rowsPerStatement == 100)
                counters.add("ratio_floor_cpu", double(run.clientNs) / double(ns));
        }
        state.ResumeTiming();
    }
    counters.report(state);
}
BENCHMARK(BM_Pull100000Bills)
    ->ArgNames({ "fixture_bills", "day_sums" })
    ->ArgsProduct({ { 0, 1'000'000 }, { 1, 0 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
