#pragma once

#include "base/utils/toast.h"

#include <QList>
#include <QStringList>

// Catches every toast while it lives (it is the installed toast presenter) so that tests can
// check what the user was told.
class RecordingToasts final : public ToastPresenter
{
public:
    RecordingToasts()
        : previous_(ToastPresenter::current())
    {
        ToastPresenter::install(this);
    }
    ~RecordingToasts() override { ToastPresenter::install(previous_); }
    RecordingToasts(const RecordingToasts &) = delete;
    RecordingToasts &operator=(const RecordingToasts &) = delete;

    void present(const ToastRequest &request) override { requests_.append(request); }

    const QList<ToastRequest> &requests() const { return requests_; }
    QStringList messages() const
    {
        QStringList out;
        for (const ToastRequest &r : requests_)
            out.append(r.message);
        return out;
    }
    void clear() { requests_.clear(); }

private:
    ToastPresenter *previous_;
    QList<ToastRequest> requests_;
};
