#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace kel {

// Memory handed out in large blocks and given back all at once when the arena goes, for many small
// objects that live and die together (std::pmr::monotonic_buffer_resource, which Emscripten's C++
// library lacks). Objects placed in it are destroyed by their owner; the arena only frees.
class Arena {
public:
    explicit Arena(std::size_t firstBlockBytes) : m_nextBlockBytes(std::max<std::size_t>(firstBlockBytes, 64)) {}
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    void* allocate(std::size_t bytes, std::size_t alignment) {
        void* at = m_free;
        if (!m_free || !std::align(alignment, bytes, at, m_left)) {
            // A new block, twice the last, large enough for this one with its alignment.
            const std::size_t size = std::max(m_nextBlockBytes, bytes + alignment);
            m_blocks.push_back(std::make_unique<std::byte[]>(size));
            m_nextBlockBytes = size * 2;
            at = m_blocks.back().get();
            m_left = size;
            std::align(alignment, bytes, at, m_left);
        }
        m_free = static_cast<std::byte*>(at) + bytes;
        m_left -= bytes;
        return at;
    }

private:
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    void* m_free = nullptr;
    std::size_t m_left = 0;
    std::size_t m_nextBlockBytes;
};

} // namespace kel
