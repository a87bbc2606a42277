// Memory for the small objects a running game makes and lets go of all the time (actions, touches,
// labels, the parts of a sequence): freed blocks are kept by size and handed out again, so that once
// the game has warmed up, a move asks the system for no memory. A build with AddressSanitizer uses the
// system's allocator instead, so that a block used after it was freed is still caught.
#pragma once

#include <cstddef>
#include <new>

namespace engine {

namespace SmallBlocks {
// Blocks up to this many bytes are kept; larger ones come from the system each time.
constexpr std::size_t kLargest = 4096;
void* allocate(std::size_t size);
void release(void* block, std::size_t size) noexcept;
}  // namespace SmallBlocks

// A standard allocator over the small blocks, for the containers inside such objects.
template <typename T>
struct SmallBlockAllocator {
    using value_type = T;
    SmallBlockAllocator() = default;
    template <typename U>
    SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(SmallBlocks::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SmallBlocks::release(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const SmallBlockAllocator<U>&) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const SmallBlockAllocator<U>&) const noexcept {
        return false;
    }
};

}  // namespace engine
