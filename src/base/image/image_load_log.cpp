/*
 * Records the progress of one image download and formats each step as text. The clock starts at
 * construction and stops at the first step that reaches the total.
 */
#include "base/image/image_load_log.h"

#include "base/config/image_host_config.h"
#include "base/utils/clock.h"

QString ImageLoadProgress::toString() const
{
    const auto number = [](const std::optional<qint64> &n) {
        return n ? QString::number(*n) : QStringLiteral("--");
    };
    return QStringLiteral("percent=%1%; download: %2; total: %3")
        .arg(QString::number(fraction * 100, 'f', 2), number(received), number(total));
}

ImageLoadLog::ImageLoadLog(QString imageUrl)
    : imageUrl_(std::move(imageUrl))
    , startTimeMs_(Clock::nowMs())
{ }

QString ImageLoadLog::hostBase() const
{
    return ImageHostConfig::imageHost();
}

void ImageLoadLog::addProgress(std::optional<qint64> total, qint64 received)
{
    if (done_)
        return;
    // A missing or zero total counts as no progress, which avoids dividing by zero and keeps the
    // log open.
    const double fraction = (total && *total >= 1)
        ? static_cast<double>(received) / static_cast<double>(*total)
        : 0.0;
    if (fraction >= 1.0) {
        done_ = true;
        endTimeMs_ = Clock::nowMs();
    }
    // The completing step is stored too, since `done_` only turns away later calls.
    steps_.append(ImageLoadProgress { total, received, fraction });
}
