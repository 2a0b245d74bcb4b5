/*
 * One event filter on the application object catches the polish event of widgets and rewrites the
 * focus policy of two kinds of them. `install` makes the filter once per application object, which
 * owns it.
 */
#include "gui/kit/tab_chain_rules.h"

#include <QApplication>
#include <QChartView>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>

namespace {

class TabChainFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->focusPolicy() != Qt::StrongFocus)
            return false;
        if (qobject_cast<QScrollArea *>(widget) || qobject_cast<QChartView *>(widget))
            widget->setFocusPolicy(Qt::NoFocus);
        // The event is never consumed, so the widget is still polished.
        return false;
    }
};

} // namespace

namespace TabChainRules {

void install()
{
    // Turns null when the application deletes the filter.
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    auto *filter = new TabChainFilter(qApp);
    qApp->installEventFilter(filter);
    installed = filter;
}

} // namespace TabChainRules
