#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <optional>
#include <type_traits>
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

namespace state_holder_detail {

// A record: it has a JSON form. Records compare equal by id alone (a renamed book is still "the
// same book"), so a holder compares what they write instead.
template<typename T>
concept Record = requires(const T &record)
{
    record.toJson() == record.toJson();
};

// A container whose elements are records (a list of bills, of books).
template<typename T>
concept RecordList = !Record<T> && requires
{
    typename T::value_type;
}
&&Record<typename T::value_type> &&requires(const T &list)
{
    list.begin();
};

template<typename T> struct IsOptional : std::false_type
{ };
template<typename U> struct IsOptional<std::optional<U>> : std::true_type
{ };

// Whether a holder of `a` may stay silent when given `b`: the same content, as far as the
// holder can tell cheaply.
template<typename T> bool sameContent(const T &a, const T &b)
{
    if constexpr (IsOptional<T>::value) {
        if (a.has_value() != b.has_value())
            return false;
        return !a.has_value() || sameContent(*a, *b);
    } else if constexpr (Record<T>) {
        if (!(a.toJson() == b.toJson()))
            return false;
        // The table form too, where there is one: it may keep what the server form leaves out.
        if constexpr (requires { a.toDbJson() == b.toDbJson(); })
            return a.toDbJson() == b.toDbJson();
        return true;
    } else if constexpr (RecordList<T>) {
        // Comparing every record of a long list field by field costs more than the refresh it
        // could save: a list of records always counts as new.
        return false;
    } else if constexpr (requires { a == b; }) {
        return a == b;
    } else {
        return false;
    }
}

} // namespace state_holder_detail

// Screen state that several views share: views read `get()` (or bind with `watch`) and refresh
// on `changed()`; writers call `set()`. A refresh request is a counter holder that writers
// `bump()`.
template<typename T> class StateHolder : public StateHolderBase
{
public:
    explicit StateHolder(T initial = T {}, QObject *parent = nullptr)
        : StateHolderBase(parent)
        , value_(std::move(initial))
    { }

    const T &get() const { return value_; }

    // Replaces the state; watchers hear of it only when the content differs. Values compare
    // with ==, except records (and optional records), which compare by their whole JSON form:
    // their == looks at the id alone. A list of records always notifies.
    void set(T value)
    {
        if (state_holder_detail::sameContent(value_, value))
            return;
        value_ = std::move(value);
        Q_EMIT changed();
    }

    // Changes the state in place and tells the watchers.
    void update(const std::function<void(T &)> &change)
    {
        change(value_);
        Q_EMIT changed();
    }

    // Changes the state in place; the watchers hear of it only when `change` returns true (it
    // changed something). Gives what `change` returned.
    bool updateIf(const std::function<bool(T &)> &change)
    {
        if (!change(value_))
            return false;
        Q_EMIT changed();
        return true;
    }

    // For counter holders: adds one, which asks every watcher to refresh.
    void bump() requires std::is_integral_v<T>
    {
        ++value_;
        Q_EMIT changed();
    }

    // How a view binds to the holder: runs `show(get())` now and after every change, for as
    // long as both `context` and the holder live.
    //
    //     presenter_->books.watch(this, [this](const QList<Book> &books) { showBooks(books); });
    template<typename Fn> QMetaObject::Connection watch(const QObject *context, Fn show)
    {
        show(value_);
        return QObject::connect(this, &StateHolderBase::changed, context,
            [this, show = std::move(show)]() mutable { show(value_); });
    }

private:
    T value_;
};

// A holder derived from another: it returns to its initial value whenever `source` changes, so
// a choice that belongs to one value of the source (a currency chosen for one period) lasts
// only as long as that value. `reset()` returns to it without a change of the source.
template<typename T> class DependentStateHolder : public StateHolder<T>
{
public:
    DependentStateHolder(const StateHolderBase &source, T initial, QObject *parent = nullptr)
        : StateHolder<T>(initial, parent)
        , initial_(std::move(initial))
    {
        QObject::connect(&source, &StateHolderBase::changed, this, [this] { reset(); });
    }

    void reset() { this->set(initial_); }

private:
    T initial_;
};
