/*
 * Exercises LruCache, a map with a fixed capacity. find returns an optional value and counts as a
 * use, while insert adds or overwrites a key and evicts the least recently used entry when full.
 * The second test shares one cache between four threads.
 */
#include "framing/lru_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace ovanta {
namespace {

TEST(LruCache, KeepsTheMostRecentlyUsed) {
    LruCache<int, std::string> cache(3);
    cache.insert(1, "one");
    cache.insert(2, "two");
    cache.insert(3, "three");
    EXPECT_EQ(cache.find(1), "one") << "a hit makes 1 the most recently used";
    cache.insert(4, "four");
    EXPECT_FALSE(cache.find(2)) << "2 was the least recently used";
    EXPECT_EQ(cache.find(3), "three");
    EXPECT_EQ(cache.find(1), "one");
    EXPECT_EQ(cache.size(), 3u);

    cache.insert(3, "drei");
    EXPECT_EQ(cache.find(3), "drei") << "an insertion replaces the key's value";
    EXPECT_EQ(cache.size(), 3u);
    cache.insert(5, "five");
    EXPECT_FALSE(cache.find(4)) << "4 was used least recently after the replacement";
}

TEST(LruCache, ManyThreadsAtOnce) {
    LruCache<int, int> cache(8);
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                // Each thread cycles through 16 keys, twice the capacity, so evictions keep
                // happening while other threads read. Any value found must be the one inserted for
                // that key.
                const int key = (i * 7 + t) % 16;
                if (const auto value = cache.find(key)) {
                    EXPECT_EQ(*value, key * 10);
                } else {
                    cache.insert(key, key * 10);
                }
            }
        });
    }
    // Clearing the vector joins every jthread, so the size is read only after all the work has
    // ended.
    threads.clear();
    EXPECT_LE(cache.size(), 8u);
}

}  // namespace
}  // namespace ovanta
