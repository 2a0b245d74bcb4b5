#include "base/database/row_pipeline.h"

#include "base/database/copied_rows.h"
#include "base/database/statement.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace row_pipeline {

bool pays(qint64 rows)
{
    static const bool twoCores = std::thread::hardware_concurrency() >= 2;
    return twoCores && rows >= 8 * kBatchRows;
}

namespace {

// The batches between the two threads: full ones waiting to be read, read ones to be filled
// again. The reader stops at the end, or when told to; an error of its own stops it too.
class Batches
{
public:
    explicit Batches(int columns)
        : columns_(columns)
    { }

    std::unique_ptr<CopiedRows> empty()
    {
        std::lock_guard lock(mutex_);
        if (spare_.empty())
            return std::make_unique<CopiedRows>(columns_);
        std::unique_ptr<CopiedRows> batch = std::move(spare_.back());
        spare_.pop_back();
        return batch;
    }

    // False when the reader failed (nothing more is read then).
    bool push(std::unique_ptr<CopiedRows> batch)
    {
        {
            std::lock_guard lock(mutex_);
            if (error_)
                return false;
            full_.push_back(std::move(batch));
        }
        changed_.notify_one();
        return true;
    }

    void finish(bool stop)
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            stop_ = stop;
        }
        changed_.notify_one();
    }

    // The reader's loop.
    void readAll(const std::function<void(const CopiedRows &)> &read)
    {
        for (;;) {
            std::unique_ptr<CopiedRows> batch;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stop_ || done_ || !full_.empty(); });
                if (stop_ || full_.empty())
                    return;
                batch = std::move(full_.front());
                full_.pop_front();
            }
            try {
                read(*batch);
            } catch (...) {
                std::lock_guard lock(mutex_);
                error_ = std::current_exception();
                return;
            }
            batch->clear();
            std::lock_guard lock(mutex_);
            spare_.push_back(std::move(batch));
        }
    }

    std::exception_ptr error() const
    {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    const int columns_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<CopiedRows>> full_;
    std::vector<std::unique_ptr<CopiedRows>> spare_;
    bool done_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
};

} // namespace

void run(Statement &st, const std::function<void(const CopiedRows &)> &read)
{
    Batches batches(st.columnCount());
    std::thread reader([&] { batches.readAll(read); });
    // The reader ends before this function does, whichever way it leaves: on an error of the
    // statement it stops at once, the rows it had not read yet dropped.
    struct Join
    {
        Batches &batches;
        std::thread &thread;
        ~Join()
        {
            if (thread.joinable()) {
                batches.finish(true);
                thread.join();
            }
        }
    } join { batches, reader };

    bool more = true; // the statement stands on a row not copied yet
    while (more) {
        std::unique_ptr<CopiedRows> batch = batches.empty();
        while (more && batch->size() < kBatchRows) {
            batch->append(st);
            more = st.step();
        }
        if (!batches.push(std::move(batch)))
            break; // the reader failed: its error is thrown below
    }
    batches.finish(false);
    reader.join();
    if (const std::exception_ptr error = batches.error())
        std::rethrow_exception(error);
}

} // namespace row_pipeline
