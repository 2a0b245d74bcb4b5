#pragma once

#include <QList>
#include <QString>

#include <optional>

// One step of an image download: the bytes received so far of the expected total.
struct ImageLoadProgress
{
    std::optional<qint64> total;
    std::optional<qint64> received;
    // received / total; 0 when the total is missing or below 1.
    double fraction = 0.0;

    // "percent=50.00%; download: 512; total: 1024" ("--" for a missing number).
    QString toString() const;
};

// The download of one image, step by step, as the image preview's load log prints it.
class ImageLoadLog
{
public:
    explicit ImageLoadLog(QString imageUrl);

    // Records one step. Once a step has reached the total the log is done and ignores further
    // steps.
    void addProgress(std::optional<qint64> total, qint64 received);

    const QString &imageUrl() const { return imageUrl_; }
    // The base address of the bill-image host (ImageHostConfig::imageHost), shown by the
    // load-log view.
    QString hostBase() const;
    const QList<ImageLoadProgress> &steps() const { return steps_; }
    bool done() const { return done_; }
    qint64 startTimeMs() const { return startTimeMs_; }
    std::optional<qint64> endTimeMs() const { return endTimeMs_; }

private:
    QString imageUrl_;
    QList<ImageLoadProgress> steps_;
    bool done_ = false;
    qint64 startTimeMs_;
    std::optional<qint64> endTimeMs_;
};
