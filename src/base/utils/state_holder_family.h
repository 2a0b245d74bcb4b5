#pragma once

#include "base/utils/state_holder.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <utility>

// A family of state holders, one per key (a user id, a book id): the holder of a key is made
// from `make(key)` when its first watcher binds to it and released when the last watcher's
// context is gone, so a family never keeps state that nobody shows. While a key has no holder
// its value is `make(key)` again, read from wherever the value is stored.
//
//     baseCurrencyProvider().watch(userId, this, [this](const QString &code) { showBase(code); });
//     baseCurrencyProvider().set(userId, QStringLiteral("EUR"));
template<typename Key, typename T> class StateHolderFamily
{
public:
    using Make = std::function<T(const Key &)>;

    explicit StateHolderFamily(Make make)
        : make_(std::move(make))
    { }
    ~StateHolderFamily()
    {
        for (const Entry &entry : std::as_const(entries_))
            delete entry.holder;
    }
    StateHolderFamily(const StateHolderFamily &) = delete;
    StateHolderFamily &operator=(const StateHolderFamily &) = delete;

    // The value of `key`: its holder's while one lives, else a fresh `make(key)`.
    T get(const Key &key) const
    {
        const auto it = entries_.constFind(key);
        return it != entries_.cend() ? it->holder->get() : make_(key);
    }

    // Sets the holder of `key` when one lives (its watchers hear of a real change). Without a
    // holder nothing is kept: the next one is made from `make`, so the stored value must already
    // be the new one.
    void set(const Key &key, T value)
    {
        if (StateHolder<T> *holder = holderIfAlive(key))
            holder->set(std::move(value));
    }

    // Runs `show(value)` now and after every change of the holder of `key`, for as long as
    // `context` lives; makes the holder when none lives. The holder is released once every
    // context that watches it is gone.
    template<typename Fn>
    QMetaObject::Connection watch(const Key &key, const QObject *context, Fn show)
    {
        auto it = entries_.find(key);
        if (it == entries_.end())
            it = entries_.insert(key, Entry { new StateHolder<T>(make_(key)), 0 });
        ++it->watchers;
        StateHolder<T> *holder = it->holder;
        QObject::connect(
            context, &QObject::destroyed, holder, [this, key, holder] { release(key, holder); });
        return holder->watch(context, std::move(show));
    }

    // The living holder of `key`, or null.
    StateHolder<T> *holderIfAlive(const Key &key) const
    {
        const auto it = entries_.constFind(key);
        return it != entries_.cend() ? it->holder : nullptr;
    }
    bool isAlive(const Key &key) const { return entries_.contains(key); }
    qsizetype aliveCount() const { return entries_.size(); }

private:
    struct Entry
    {
        StateHolder<T> *holder = nullptr;
        int watchers = 0;
    };

    void release(const Key &key, StateHolder<T> *holder)
    {
        const auto it = entries_.find(key);
        if (it == entries_.end() || it->holder != holder || --it->watchers > 0)
            return;
        entries_.erase(it);
        // Qt copes with a sender deleted while it notifies: the watchers after it are skipped.
        delete holder;
    }

    Make make_;
    QHash<Key, Entry> entries_;
};
