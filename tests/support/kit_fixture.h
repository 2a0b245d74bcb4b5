#pragma once

#include "base/intl/display_language.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "support/spin_until.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLocale>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Whether an animation that ends by itself (not a looping one, such as an activity indicator's)
// runs under `root`: among its children, and among the items of the scenes its graphics views
// show (a chart's series animations belong to its items, not to the view).
inline bool animationRunsUnder(const QObject *root)
{
    const auto runs = [](const QObject *owner) {
        const auto animations = owner->findChildren<QAbstractAnimation *>();
        for (const QAbstractAnimation *animation : animations) {
            if (animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1)
                return true;
        }
        return false;
    };
    if (runs(root))
        return true;
    const auto views = root->findChildren<QGraphicsView *>();
    for (const QGraphicsView *view : views) {
        if (!view->scene())
            continue;
        const auto items = view->scene()->items();
        for (QGraphicsItem *item : items) {
            if (const QGraphicsObject *object = item->toGraphicsObject(); object && runs(object))
                return true;
        }
    }
    return false;
}

// Runs the event loop until every animation under `root` that ends by itself has ended (see
// animationRunsUnder), then once more for the updates of their last frame; whether they ended
// within `ms`. A shot waits on this, never a fixed time, which a busy machine may overrun.
inline bool settleAnimations(const QObject *root, int ms = 10000)
{
    // The layouts and polishes posted so far first: a chart starts its series animation there.
    QCoreApplication::processEvents();
    const bool settled = spinUntil([root] { return !animationRunsUnder(root); }, ms);
    QCoreApplication::processEvents();
    return settled;
}

// A navigator of `size` installed as the root navigator and shown, without animations, with a
// blank first page (its top); the caller deletes it.
inline Navigator *showRootNavigator(const QSize &size)
{
    Navigator::setAnimationsEnabled(false);
    auto *nav = new Navigator;
    Navigator::setRoot(nav);
    nav->resize(size);
    nav->show();
    nav->push(new QWidget);
    return nav;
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
        nav = showRootNavigator(QSize(1200, 760));
        home = nav->top();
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
