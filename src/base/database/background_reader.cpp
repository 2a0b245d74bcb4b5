#include "base/database/background_reader.h"

#include "base/database/database.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <string>

BackgroundReader::BackgroundReader(Database &db, QObject *parent, int cacheKib)
    : QObject(parent)
    , owner_(db)
    , path_(db.path())
    , cacheKib_(cacheKib)
    , threaded_(!db.path().isEmpty() && db.path() != QStringLiteral(":memory:")
          && QFileInfo::exists(db.path()))
{
    if (threaded_)
        thread_ = std::thread([this] { loop(); });
}

BackgroundReader::~BackgroundReader()
{
    latest_.store(latest_.load() + 1);
    std::deque<Job> dropped;
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            dropped.swap(jobs_);
            if (running_ != 0 && threadDb_)
                sqlite3_interrupt(threadDb_->handle());
        }
        wake_.notify_all();
        thread_.join();
    }
    // `dropped` ends here, on the owner's thread: the reads it held end without an answer, and
    // so do the answers posted back and not yet taken, dropped with this object.
}

void BackgroundReader::Handoff::await_suspend(std::coroutine_handle<> waiting)
{
    reader_->start(std::move(run_), std::make_shared<Finish>([this, waiting](bool answered) {
        answered_ = answered;
        waiting.resume();
    }));
}

void BackgroundReader::start(Run run, std::shared_ptr<Finish> finish)
{
    const quint64 id = latest_.load() + 1;
    latest_.store(id);
    if (!threaded_) {
        QMetaObject::invokeMethod(
            this,
            [this, id, run = std::move(run), finish = std::move(finish)] {
                if (id != latest_.load())
                    return (*finish)(false);
                run(&owner_, nullptr);
                (*finish)(id == latest_.load()); // a newer read started inside this one
            },
            Qt::QueuedConnection);
        return;
    }
    std::deque<Job> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(jobs_);
        jobs_.push_back({ id, std::move(run), std::move(finish) });
        // The older read under way stops at its next step of SQLite. A statement it starts after
        // this point, when none of its statements runs any more, is not stopped (SQLite clears
        // the interruption then), so a newer read is never stopped by it.
        if (running_ != 0 && threadDb_)
            sqlite3_interrupt(threadDb_->handle());
    }
    wake_.notify_one();
    // Those overtaken before they ran end without an answer, on a later turn.
    for (Job &job : dropped)
        handBack(job.id, false, std::move(job.finish));
}

void BackgroundReader::loop()
{
    std::unique_ptr<Database> &db = connection_;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (quit_)
                break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = job.id;
            runningId_.store(job.id);
        }
        const bool ran = job.id == latest_.load();
        if (ran) {
            std::exception_ptr noConnection;
            if (!db) {
                try {
                    auto opened = std::make_unique<Database>(path_, Database::OpenMode::ReadOnly);
                    opened->exec("PRAGMA query_only=ON");
                    // PRAGMA takes no bound arguments; the size is an int of ours.
                    if (cacheKib_ > 0)
                        opened->exec("PRAGMA cache_size=-" + std::to_string(cacheKib_));
                    // An interruption only stops a statement already running: one that a read
                    // starts just after a newer read came is stopped by this check instead.
                    sqlite3_progress_handler(
                        opened->handle(), 1000, &BackgroundReader::overtaken, this);
                    std::lock_guard lock(mutex_);
                    db = std::move(opened);
                    threadDb_ = db.get();
                } catch (...) {
                    noConnection = std::current_exception(); // tried again by the next read
                }
            }
            job.run(db.get(), std::move(noConnection));
        }
        {
            std::lock_guard lock(mutex_);
            running_ = 0;
            runningId_.store(0);
        }
        // The read's captures go here; its completion goes back to the owner's thread.
        job.run = nullptr;
        handBack(job.id, ran, std::move(job.finish));
    }
    // The connection is closed by the destructor, on the owner's thread, with the objects that
    // live there (a database's closing also ends its index upkeep there).
    std::lock_guard lock(mutex_);
    threadDb_ = nullptr;
}

int BackgroundReader::overtaken(void *reader)
{
    const auto *self = static_cast<const BackgroundReader *>(reader);
    const quint64 running = self->runningId_.load();
    return running != 0 && running != self->latest_.load() ? 1 : 0;
}

void BackgroundReader::handBack(quint64 id, bool ran, std::shared_ptr<Finish> finish)
{
    QMetaObject::invokeMethod(
        this,
        [this, id, ran, finish = std::move(finish)] { (*finish)(ran && id == latest_.load()); },
        Qt::QueuedConnection);
}
