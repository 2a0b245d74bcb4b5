/*
 * Each resize replaces the pending size and restarts a single-shot timer; the timer, the closing
 * of the window and the destructor all end in flush, which writes the size once.
 */
#include "base/startup/home_window_listener.h"

#include "base/startup/window_geometry.h"

#include <QDebug>

#include <exception>

HomeWindowListener::HomeWindowListener(Writer writer, int pauseMs)
    : writer_(writer ? std::move(writer) : Writer([](const QSize &size) {
        if (!WindowGeometry::storeSize(size))
            qWarning() << "=====window size not stored:" << size;
    }))
{
    timer_.setSingleShot(true);
    timer_.setInterval(pauseMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { flush(); });
}

HomeWindowListener::~HomeWindowListener()
{
    try {
        // An exception leaving a destructor would end the process, so a failing writer is only
        // logged here.
        flush();
    } catch (const std::exception &e) {
        qWarning() << "=====window size not stored at the end:" << e.what();
    }
}

void HomeWindowListener::onWindowResized(const QSize &size)
{
    pending_ = size;
    timer_.start();
}

void HomeWindowListener::onWindowClose()
{
    flush();
}

void HomeWindowListener::flush()
{
    timer_.stop();
    if (!pending_)
        return;
    const QSize size = *pending_;
    // Cleared before the write, so a writer that throws is not called again with the same size by
    // the destructor.
    pending_.reset();
    writer_(size);
}
