#pragma once

#include <QObject>

#include <functional>
#include <utility>

// The signal half of an observable state holder (templates cannot carry Q_OBJECT).
class StateHolderBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The state was replaced by a different value.
    void changed();
};

// Screen state that several views share: views read `get()` and connect to `changed()` to
// refresh; writers call `set()`. A refresh request is a counter holder that writers `bump()`.
template<typename T> class StateHolder : public StateHolderBase
{
public:
    explicit StateHolder(T initial = T {}, QObject *parent = nullptr)
        : StateHolderBase(parent)
        , value_(std::move(initial))
    { }

    const T &get() const { return value_; }

    // Replaces the state; watchers hear of it only when the value differs.
    void set(T value)
    {
        if constexpr (requires(const T &a, const T &b) { a == b; }) {
            if (value_ == value)
                return;
        }
        value_ = std::move(value);
        Q_EMIT changed();
    }

    // Changes the state in place and tells the watchers.
    void update(const std::function<void(T &)> &change)
    {
        change(value_);
        Q_EMIT changed();
    }

    // For counter holders: adds one, which asks every watcher to refresh.
    void bump() requires std::is_integral_v<T>
    {
        ++value_;
        Q_EMIT changed();
    }

private:
    T value_;
};
