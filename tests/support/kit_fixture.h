#pragma once

#include "base/intl/display_language.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the event loop until `until` holds or `ms` have passed; gives `until`'s last answer.
// The default only bounds a wait that fails: pages load behind timers, the database and the
// loopback service, which a sanitized build on a loaded two-core machine may take seconds for.
inline bool spinUntil(const std::function<bool()> &until, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (until && until())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return until && until();
}

inline void spinFor(int ms)
{
    spinUntil({}, ms);
}

// A window-sized navigator with a first page, installed as the root navigator, in English and
// the light theme, without animations.
class KitWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        languageProvider().set(QLocale(QLocale::English));
        AppTheme::instance().apply(AppTheme::build(false));
        Navigator::setAnimationsEnabled(false);
        nav = new Navigator;
        Navigator::setRoot(nav);
        nav->resize(1200, 760);
        nav->show();
        home = new QWidget;
        nav->push(home);
    }
    void TearDown() override
    {
        delete nav;
        flushDeletes();
    }

    // The content of the top route, as `T`.
    template<typename T> T *top() const { return qobject_cast<T *>(nav->top()); }

    Navigator *nav = nullptr;
    QWidget *home = nullptr;
};
