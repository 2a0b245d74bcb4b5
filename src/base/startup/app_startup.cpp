#include "base/startup/app_startup.h"

#include <QDebug>

namespace {

bool gTablet = false;

QCoro::Task<> ready(std::function<void()> run)
{
    run();
    co_return;
}

} // namespace

AppStartup::Step AppStartup::step(QString name, std::function<void()> run)
{
    if (!run)
        return Step { std::move(name), {} };
    return Step { std::move(name), [run = std::move(run)] { return ready(run); } };
}

AppStartup::Step AppStartup::asyncStep(QString name, std::function<QCoro::Task<>()> run)
{
    return Step { std::move(name), std::move(run) };
}

QCoro::Task<> AppStartup::run(std::vector<Step> steps)
{
    for (const Step &s : steps) {
        if (!s.run) {
            qDebug().noquote() << "start-up: skipped" << s.name;
            continue;
        }
        qDebug().noquote() << "start-up:" << s.name;
        co_await s.run();
    }
}

bool AppStartup::isTabletDevice()
{
    return gTablet;
}

void AppStartup::setTabletDevice(bool tablet)
{
    gTablet = tablet;
}
