#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

// Lets a page declare which of its change notifiers (a text field's text, a check box's state,
// any object with a change signal) call which of its actions, and registers and releases them
// with the page. The mixin owns the notifiers of its map: they end with the page.
//
//     ChangeNotifierMixin::Map changeNotifier() override
//     {
//         return { ChangeNotifierMixin::entry(passwordField_, &QLineEdit::textChanged,
//                      { [this] { checkInput(); } }) };
//     }
class ChangeNotifierMixin
{
public:
    using Callback = std::function<void()>;

    struct Entry
    {
        QPointer<QObject> notifier;
        // Connects one callback to the notifier's change signal.
        std::function<QMetaObject::Connection(const Callback &)> connect;
        QList<Callback> callbacks;
    };
    using Map = std::vector<Entry>;

    // An entry for `signal` of `notifier`, whatever the signal's arguments.
    template<typename Notifier, typename Signal>
    static Entry entry(Notifier *notifier, Signal signal, QList<Callback> callbacks)
    {
        Entry e;
        e.notifier = notifier;
        e.callbacks = std::move(callbacks);
        e.connect = [notifier, signal](const Callback &callback) {
            return QObject::connect(
                notifier, signal, notifier, [callback](auto &&...) { callback(); });
        };
        return e;
    }

    ChangeNotifierMixin() = default;
    ChangeNotifierMixin(const ChangeNotifierMixin &) = delete;
    ChangeNotifierMixin &operator=(const ChangeNotifierMixin &) = delete;
    ~ChangeNotifierMixin() { disposeNotifiers(); }

    // Keeps `map` and adds each callback as a listener of its notifier, in list order.
    void initNotifiers(Map map);
    // Removes every callback and deletes the notifiers (also those with no callbacks).
    void disposeNotifiers();

private:
    Map map_;
    std::vector<QMetaObject::Connection> connections_;
};
