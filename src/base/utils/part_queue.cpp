#include "base/utils/part_queue.h"

#include "base/utils/timers.h"

PartQueue::PartQueue(QObject *parent)
    : QObject(parent)
{ }

void PartQueue::add(const QObject *context, std::function<void()> fn)
{
    if (!context || !fn)
        return;
    parts_.push_back({ context, std::move(fn) });
    if (!scheduled_)
        schedule();
}

void PartQueue::addOrDelay(
    PartQueue *queue, int delayMs, const QObject *context, std::function<void()> fn)
{
    if (queue)
        queue->add(context, std::move(fn));
    else
        Timers::singleShot(delayMs, context, std::move(fn));
}

void PartQueue::schedule()
{
    scheduled_ = true;
    Timers::singleShot(Timers::kNextPartMs, this, [this] { runNext(); });
}

void PartQueue::runNext()
{
    scheduled_ = false;
    // Parts whose view is gone take no turn.
    while (!parts_.empty() && !parts_.front().context)
        parts_.pop_front();
    if (parts_.empty())
        return;
    const std::function<void()> fn = std::move(parts_.front().fn);
    parts_.pop_front();
    // A part may queue the next one itself (a list's following rows): it goes to the back.
    const QPointer<PartQueue> self(this);
    fn();
    if (self && !parts_.empty() && !scheduled_)
        schedule();
}
