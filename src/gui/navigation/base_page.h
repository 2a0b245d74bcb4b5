#pragma once

#include "base/eventbus/base_state.h"
#include "base/utils/change_notifier_mixin.h"
#include "gui/navigation/route_result.h"

#include <QVariant>
#include <QWidget>

// The base of every page, sheet and dialog content that has a life of its own.
//
// Two phases, driven by the navigator (never a virtual call from a constructor):
//  - start, once the page is on the navigator: its event map (`initEventBus`) is registered on the
//    bus, its change notifiers connected, its texts and theme applied (`retranslate`,
//    `applyTheme`), then `onStart`;
//  - dispose, when it leaves the navigator: `onDispose`, then exactly the registered handlers and
//    notifiers are removed. The widget is deleted afterwards.
// While it lives, a change of the display language calls `retranslate` and a change of the theme
// `applyTheme`, so both switch without a restart. A page embedded in another view (a tab, a side
// panel) is started and disposed by its holder with `start()` and `dispose()`.
class BasePage : public QWidget, public BaseState, public RouteAware
{
    Q_OBJECT
public:
    explicit BasePage(QWidget *parent = nullptr);
    ~BasePage() override;

    void start();
    void dispose();
    bool isStarted() const { return started_ && !disposed_; }

    // Closes the route (page, sheet or dialog) that holds this page, with `result` for its opener.
    bool closePage(QVariant result = {});

protected:
    // The page's change notifiers (see ChangeNotifierMixin); none by default.
    virtual ChangeNotifierMixin::Map changeNotifier() { return {}; }
    // Runs once after the event map is registered and the texts and theme are applied.
    virtual void onStart() { }
    // Runs once when the page leaves, before its handlers are removed.
    virtual void onDispose() { }
    // Sets every text of the page from `S::current()`; at start and on every language change.
    virtual void retranslate() { }
    // Sets what the palette and style sheet do not cover from `AppTheme::current()`; at start
    // and on every theme change. Pages that paint read the theme in their paint events.
    virtual void applyTheme() { }

    const QObject *eventContext() const override { return this; }
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Tab goes through the page's app bar before its body, as the bar is shown above it: a bar
    // made or rebuilt after the body (for another language, a back button added once the page
    // knew its route) had joined the Tab chain after it.
    bool focusNextPrevChild(bool next) override;
    // Page Up, Page Down, Up, Down, Home and End that no control inside took scroll the page
    // (`scrollByKey`); other keys go on to the views around it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void routeStarted() override { start(); }
    void routeDisposed() override { dispose(); }

    ChangeNotifierMixin notifiers_;
    bool started_ = false;
    bool disposed_ = false;
};
