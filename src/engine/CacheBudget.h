#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kel {

// The bookkeeping of a cache that holds at most so many bytes: each entry says when it was last
// used (a counter that grows with use) and how many bytes it holds.
struct CacheUse {
    std::uint64_t lastUsed = 0;
    std::size_t bytes = 0;
};

// Erases the least recently used entries of `cache` (a map whose values have a `use` member of
// CacheUse) until `bytes`, the sum of their bytes, is at most `target`.
template <class Map> void EvictLeastRecentlyUsed(Map& cache, std::size_t& bytes, std::size_t target) {
    if (bytes <= target) {
        return;
    }
    std::vector<typename Map::iterator> entries;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        entries.push_back(it);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a->second.use.lastUsed < b->second.use.lastUsed; });
    for (const auto& it : entries) {
        if (bytes <= target) {
            break;
        }
        bytes -= it->second.use.bytes;
        cache.erase(it);
    }
}

} // namespace kel
