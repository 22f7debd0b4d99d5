#ifndef OVANTA_FRAMING_LRU_CACHE_H_
#define OVANTA_FRAMING_LRU_CACHE_H_

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

namespace ovanta {

// A least-recently-used map of at most `capacity` entries, safe to use from
// several threads: lookups, insertions and evictions are mutually exclusive.
// Values are handed out by copy, so large values are best held by shared
// pointer to something immutable. Loading a missing value is the caller's,
// outside the lock: two threads that miss the same key may both load it, and
// the later insertion wins. Linear lookup, meant for a few dozen entries.
template <class Key, class Value>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value under `key`, which becomes the most recently used; nullopt on
    // a miss.
    std::optional<Value> find(const Key& key) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.splice(entries_.begin(), entries_, it);
                return it->second;
            }
        }
        return std::nullopt;
    }

    // Stores `value` under `key` as the most recently used, replacing what the
    // key held and evicting the least recently used entry beyond capacity.
    void insert(const Key& key, Value value) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.erase(it);
                break;
            }
        }
        entries_.emplace_front(key, std::move(value));
        if (entries_.size() > capacity_) entries_.pop_back();
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::list<std::pair<Key, Value>> entries_;  // most recently used first; guarded by mutex_
};

}  // namespace ovanta

#endif  // OVANTA_FRAMING_LRU_CACHE_H_
