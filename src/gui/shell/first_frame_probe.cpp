#include "gui/shell/first_frame_probe.h"

#include "base/startup/startup_probe.h"
#include "gui/shell/main_app.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Whether `widget` is the home page or lies inside it.
bool isInHomePage(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *holder = qobject_cast<MainAppWidget *>(w->parentWidget()))
            return holder->homePage() == w;
    }
    return false;
}

} // namespace

void FirstFrameProbe::installIfRequested()
{
    if (!StartupProbe::requested() || !qApp)
        return;
    qApp->installEventFilter(new FirstFrameProbe(qApp));
}

FirstFrameProbe::FirstFrameProbe(QObject *parent)
    : QObject(parent)
{ }

bool FirstFrameProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()
        && isInHomePage(static_cast<QWidget *>(watched))) {
        seen_ = true;
        // The paint is delivered before it is drawn: the line follows once the whole frame of
        // the window is done.
        QTimer::singleShot(0, this, &FirstFrameProbe::report);
    }
    return QObject::eventFilter(watched, event);
}

void FirstFrameProbe::report()
{
    const StartupProbe::Reading reading {
        StartupProbe::msSinceProcessStart().value_or(-1),
        StartupProbe::peakRssKb().value_or(-1),
    };
    const QByteArray line = StartupProbe::formatLine(reading);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}
