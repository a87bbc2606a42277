// Free lists of small blocks by size, one set per thread, carved from larger pieces.
#include "engine/base/SmallBlocks.h"

#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define MM_SYSTEM_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MM_SYSTEM_BLOCKS 1
#endif
#endif

namespace engine::SmallBlocks {

namespace {
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kPiece = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    FreeBlock* heads[kClasses] = {};
    // The pieces blocks are carved from live as long as the thread: their blocks may still be in use.
    std::vector<void*> pieces;
    char* cursor = nullptr;
    std::size_t left = 0;

    void* carve(std::size_t bytes) {
        if (left < bytes) {
            cursor = static_cast<char*>(::operator new(kPiece));
            pieces.push_back(cursor);
            left = kPiece;
        }
        void* block = cursor;
        cursor += bytes;
        left -= bytes;
        return block;
    }
};

Lists& lists() {
    thread_local Lists perThread;
    return perThread;
}

std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
}  // namespace

void* allocate(std::size_t size) {
#ifndef MM_SYSTEM_BLOCKS
    if (size <= kLargest) {
        Lists& l = lists();
        const std::size_t c = classOf(size);
        if (FreeBlock* block = l.heads[c]) {
            l.heads[c] = block->next;
            return block;
        }
        return l.carve((c + 1) * kGrain);
    }
#endif
    return ::operator new(size);
}

void release(void* block, std::size_t size) noexcept {
    if (!block) return;
#ifndef MM_SYSTEM_BLOCKS
    if (size <= kLargest) {
        Lists& l = lists();
        auto* free = static_cast<FreeBlock*>(block);
        const std::size_t c = classOf(size);
        free->next = l.heads[c];
        l.heads[c] = free;
        return;
    }
#endif
    ::operator delete(block);
}

}  // namespace engine::SmallBlocks
