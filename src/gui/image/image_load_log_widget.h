#pragma once

#include "base/image/image_load_log.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;

// The download log of one picture of the preview (a double click on it): "Load Log" with the time
// the download took ("Took 120ms", once it is complete), the button "Clear Cache", "Host: " and the
// image host, then one line per progress step ("percent=50.00%; download: 512; total: 1024").
// Without a log (a local picture) only the first lines show and the button does nothing.
class ImageLoadLogWidget : public QWidget
{
    Q_OBJECT
public:
    ImageLoadLogWidget(std::shared_ptr<const ImageLoadLog> log, std::function<void()> afterClear,
        QWidget *parent = nullptr);

    // Removes the picture from the disk cache and from the pictures in memory, then runs the
    // after-clear action. The page is not reloaded.
    void clearCache();

    // The texts shown, in order (tests).
    QStringList lines() const;
    QAbstractButton *clearButton() const { return clear_; }

private:
    std::shared_ptr<const ImageLoadLog> log_;
    std::function<void()> afterClear_;
    QLabel *title_;
    QLabel *elapsed_;
    QLabel *host_;
    QList<QLabel *> steps_;
    QAbstractButton *clear_;
};
