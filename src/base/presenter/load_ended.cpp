#include "base/presenter/load_ended.h"

#include "base/presenter/page_loader.h"

#include <coroutine>
#include <memory>
#include <utility>

namespace {

// Resumes the waiting coroutine once: when told to, or at the latest when the last copy goes.
class Resumer
{
public:
    explicit Resumer(std::coroutine_handle<> waiting)
        : handle_(waiting)
    { }
    Resumer(const Resumer &) = delete;
    Resumer &operator=(const Resumer &) = delete;
    ~Resumer() { resume(); }
    void resume()
    {
        if (handle_)
            std::exchange(handle_, nullptr).resume();
    }

private:
    std::coroutine_handle<> handle_;
};

// Awaits the end of the load under way of a loader. The waiting coroutine resumes in the same
// turn as the state leaves Loading (before anything else can start a new load), or when the
// loader is deleted: the watch is the loader's child, and with it goes the connection holding
// the last copy of the resumer.
class LoadEnd
{
public:
    explicit LoadEnd(PageLoader &loader)
        : loader_(&loader)
    { }

    bool await_ready() const noexcept { return !loader_->isLoading(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto resumer = std::make_shared<Resumer>(waiting);
        auto *watch = new QObject(loader_);
        QObject::connect(&loader_->state, &StateHolderBase::changed, watch,
            [resumer, watch, state = &loader_->state] {
                if (state->get().isLoading())
                    return;
                watch->deleteLater();
                const std::shared_ptr<Resumer> keep = resumer;
                keep->resume();
            });
    }
    void await_resume() const noexcept { }

private:
    PageLoader *loader_;
};

QCoro::Task<> untilEnded(LoadEnd end)
{
    co_await end;
}

} // namespace

QCoro::Task<> loadEnded(PageLoader &loader)
{
    return untilEnded(LoadEnd(loader));
}
