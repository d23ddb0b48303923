#pragma once
// LruCache: a map of texts to values that keeps the most recently used `capacity` entries.
//
// Role: the statement cache of the SQLite engine (prepared statements by their SQL text) and the
//       translation cache of the dialect (translations by statement shape). A hit moves the entry to the
//       front; an insert into a full cache evicts the least recently used entry and hands its value to
//       the caller (a prepared statement is then finalized), so a loop over more distinct texts than the
//       capacity never empties the cache of the texts it keeps reusing.
// Threading: none; one owner, one thread.
// Error contract: never throws beyond allocation failure.
#include <QHash>
#include <QString>

#include <list>
#include <optional>
#include <utility>

namespace lwdb {

template <class V>
class LruCache {
public:
    explicit LruCache(int capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

    // The value of `key`, now the most recently used; null when absent.
    V *find(const QString &key)
    {
        const auto it = m_index.constFind(key);
        if (it == m_index.cend())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, it.value());
        return &m_order.front().second;
    }

    // Adds `key` (absent) as the most recently used entry; returns the value evicted to make room.
    std::optional<V> insert(const QString &key, V value)
    {
        std::optional<V> evicted;
        if (int(m_order.size()) >= m_capacity) {
            evicted = std::move(m_order.back().second);
            m_index.remove(m_order.back().first);
            m_order.pop_back();
        }
        m_order.emplace_front(key, std::move(value));
        m_index.insert(key, m_order.begin());
        return evicted;
    }

    // Every value, most recent first (to release them), then nothing is kept.
    template <class F>
    void clear(F &&release)
    {
        for (auto &entry : m_order)
            release(entry.second);
        m_order.clear();
        m_index.clear();
    }

    int size() const { return int(m_order.size()); }
    int capacity() const { return m_capacity; }

private:
    using Entries = std::list<std::pair<QString, V>>;
    int m_capacity;
    Entries m_order;
    QHash<QString, typename Entries::iterator> m_index;
};

} // namespace lwdb
