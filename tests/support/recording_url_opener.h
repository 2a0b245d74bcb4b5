#pragma once

#include "base/utils/url_opener.h"

#include <QList>

// Records the addresses the application asks the platform to open, and opens none of them; with
// `refuse` set it answers as a platform without a browser does (nothing opened).
class RecordingUrlOpener final : public UrlOpener
{
public:
    RecordingUrlOpener() { UrlOpener::install(this); }
    ~RecordingUrlOpener() override { UrlOpener::install(nullptr); }
    RecordingUrlOpener(const RecordingUrlOpener &) = delete;
    RecordingUrlOpener &operator=(const RecordingUrlOpener &) = delete;

    bool canOpen(const QUrl &url) const override { return url.isValid(); }
    bool open(const QUrl &url) override
    {
        opened_.append(url);
        return !refuse;
    }

    bool refuse = false;

    const QList<QUrl> &opened() const { return opened_; }

private:
    QList<QUrl> opened_;
};
