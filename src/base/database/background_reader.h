#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class Database;

// Runs reads of the database off the owner's thread, so that no read longer than a frame
// freezes the window: one read at a time on a thread of its own with a read-only connection to
// the database file, each answer handed back on the thread that made the reader.
//
// Only the latest read counts: starting one drops the reads still waiting and stops the one
// under way (SQLite is interrupted; what it was doing without SQLite runs to its end), and the
// answer of a read that a newer one overtook is never handed on. A read sees what is committed
// when it starts; it must not write, and it may touch only what it was given and the database
// it is passed (not the owner's objects, which live on the other thread).
//
// A database without a file (":memory:") has no second connection: the reads then run on the
// owner's connection, on the owner's thread, each on the event-loop turn after it was started.
class BackgroundReader : public QObject
{
public:
    // `db`: the owner's connection (its file is opened again, read-only, by the reader's thread).
    // `cacheKib` above 0 caps the page cache of the thread's connection at that many KiB (SQLite's
    // own default is 2,000): for reads that pass over each page once, where a small cache does as
    // well and the fresh memory of a large one costs more than the reading.
    explicit BackgroundReader(Database &db, QObject *parent = nullptr, int cacheKib = 0);
    // Stops the read under way and waits for its thread; a read awaited then ends without an
    // answer.
    ~BackgroundReader() override;

    // Whether reads run on the reader's thread (false: inline, on the owner's connection).
    bool threaded() const { return threaded_; }

    // Runs `read` and gives its answer: none when a newer read overtook it or the reader was
    // deleted first. An exception of `read` (a database error) is thrown to the awaiting caller.
    // The task resumes on the owner's thread, never before the next turn of its event loop.
    template<typename T> QCoro::Task<std::optional<T>> read(std::function<T(Database &)> read)
    {
        auto answer = std::make_shared<Answer<T>>();
        // Made in statements of their own: GCC 12 frees the temporaries of a `co_await`
        // expression wrongly (a lambda built inside it was destroyed twice).
        Run run = [read = std::move(read), answer](Database *db, std::exception_ptr noConnection) {
            if (noConnection) {
                answer->error = std::move(noConnection);
                return;
            }
            try {
                answer->value.emplace(read(*db));
            } catch (...) {
                answer->error = std::current_exception();
            }
        };
        Handoff handoff(this, std::move(run));
        const bool answered = co_await handoff;
        if (!answered)
            co_return std::nullopt;
        if (answer->error)
            std::rethrow_exception(answer->error);
        co_return std::move(answer->value);
    }

    // Reads started so far.
    quint64 started() const { return latest_.load(); }
    // Reads of every reader whose awaiting caller has not been resumed yet (tests wait for 0).
    static int readsUnderWay() { return underWay_.load(); }

private:
    template<typename T> struct Answer
    {
        std::optional<T> value;
        std::exception_ptr error;
    };

    // Calls `done` once, on the owner's thread, with whether the read's answer counts: when
    // it is called, or else (false) when it goes uncalled (a read dropped, an answer posted back
    // and dropped with the reader). The reader's thread never holds the last reference.
    class Finish
    {
    public:
        explicit Finish(std::function<void(bool)> done)
            : done_(std::move(done))
        {
            ++underWay_;
        }
        Finish(const Finish &) = delete;
        Finish &operator=(const Finish &) = delete;
        ~Finish() { (*this)(false); }
        void operator()(bool answered)
        {
            if (!done_)
                return;
            --underWay_;
            std::exchange(done_, nullptr)(answered);
        }

    private:
        std::function<void(bool)> done_;
    };

    // Runs a read on a connection, or takes the error that kept the thread from opening one.
    using Run = std::function<void(Database *, std::exception_ptr)>;

    struct Job
    {
        quint64 id = 0;
        Run run;
        std::shared_ptr<Finish> finish;
    };

    // Suspends the awaiting coroutine until `run` has run or was dropped; gives whether its
    // answer counts.
    class Handoff
    {
    public:
        Handoff(BackgroundReader *reader, Run run)
            : reader_(reader)
            , run_(std::move(run))
        { }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting);
        bool await_resume() const noexcept { return answered_; }

    private:
        BackgroundReader *reader_;
        Run run_;
        bool answered_ = false;
    };

    void start(Run run, std::shared_ptr<Finish> finish);
    // SQLite's progress check on the thread's connection: stops the statement of a read that a
    // newer one overtook.
    static int overtaken(void *reader);
    void loop();
    // Calls `finish` on the owner's thread on a later turn: the answer counts when read `id` is
    // still the latest then.
    void handBack(quint64 id, bool ran, std::shared_ptr<Finish> finish);

    static inline std::atomic<int> underWay_ { 0 };

    Database &owner_;
    QString path_;
    int cacheKib_;
    bool threaded_;
    std::atomic<quint64> latest_ { 0 };

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_; // guarded by mutex_
    quint64 running_ = 0; // guarded by mutex_: the read under way, 0 for none
    std::atomic<quint64> runningId_ { 0 }; // the same, for SQLite's progress check
    Database *threadDb_ = nullptr; // guarded by mutex_: the thread's connection once open
    bool quit_ = false; // guarded by mutex_
    // The thread's connection: opened and used by the thread, closed by the destructor.
    std::unique_ptr<Database> connection_;
    std::thread thread_;
};
