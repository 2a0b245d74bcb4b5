#pragma once

#include <QHash>

#include <utility>
#include <vector>

// A map that keeps its keys in insertion order (iteration, `keys`, `values`), with hashed
// lookups. Replacing the value of a present key keeps its place.
template<class K, class V> class OrderedMap
{
public:
    using Entry = std::pair<K, V>;

    qsizetype size() const { return qsizetype(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }
    bool contains(const K &key) const { return index_.contains(key); }

    V *find(const K &key)
    {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? nullptr : &entries_[size_t(*it)].second;
    }
    const V *find(const K &key) const
    {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? nullptr : &entries_[size_t(*it)].second;
    }
    // The value under `key`, or `fallback` when there is none.
    V value(const K &key, const V &fallback = V()) const
    {
        const V *found = find(key);
        return found ? *found : fallback;
    }

    // The value under `key`, appended from `make()` when missing.
    template<class Make> V &getOrInsert(const K &key, Make make)
    {
        if (V *found = find(key))
            return *found;
        index_.insert(key, qsizetype(entries_.size()));
        entries_.emplace_back(key, make());
        return entries_.back().second;
    }
    V &operator[](const K &key)
    {
        return getOrInsert(key, [] { return V(); });
    }
    void insert(const K &key, V value) { (*this)[key] = std::move(value); }

    void clear()
    {
        entries_.clear();
        index_.clear();
    }

    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

    QList<K> keys() const
    {
        QList<K> list;
        list.reserve(size());
        for (const Entry &e : entries_)
            list.append(e.first);
        return list;
    }
    QList<V> values() const
    {
        QList<V> list;
        list.reserve(size());
        for (const Entry &e : entries_)
            list.append(e.second);
        return list;
    }

private:
    std::vector<Entry> entries_;
    QHash<K, qsizetype> index_;
};
