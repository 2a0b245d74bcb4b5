#pragma once

#include "base/utils/handled_errors.h"

#include <QStringList>

// Catches every handled-error report while it lives (it is the installed sink), so that tests
// can check what would have been uploaded; none of it leaves the process.
class RecordingHandledErrors
{
public:
    RecordingHandledErrors() { install(); }
    ~RecordingHandledErrors() { HandledErrors::setSink({}); }
    RecordingHandledErrors(const RecordingHandledErrors &) = delete;
    RecordingHandledErrors &operator=(const RecordingHandledErrors &) = delete;

    // Installs this recorder again (after something else replaced the sink).
    void install()
    {
        HandledErrors::setSink([this](const QString &text) { reports_.append(text); });
    }
    const QStringList &reports() const { return reports_; }

private:
    QStringList reports_;
};
