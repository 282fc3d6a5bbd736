#include "core/LargeBlock.h"

#include <atomic>
#include <new>

#if defined(__linux__)
#include <cstdlib>
#include <sys/mman.h>
#endif

namespace nodra {

#if defined(__linux__)

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Blocks start at different offsets from their huge page: grids that a kernel walks side by
// side would otherwise have element c at the same place in every cache set and page, and
// compete for the same few ways of the cache (and stall loads behind unrelated stores). The
// offsets step by 17 cache lines, so sixteen blocks in a row fall in sixteen different sets of
// every 4 KiB. The first line holds the start of the allocation.
constexpr std::size_t kHeaderBytes = 64;
constexpr std::size_t kOffsetStep = 17 * 64;
constexpr unsigned kOffsets = 16;
std::atomic<unsigned> gNextOffset{0};

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    if (bytes < kLargeBlockBytes) return ::operator new(bytes);
    const std::size_t offset =
        kHeaderBytes + kOffsetStep * (gNextOffset.fetch_add(1, std::memory_order_relaxed) % kOffsets);
    const std::size_t size = (bytes + offset + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    void* block = std::aligned_alloc(kHugePageBytes, size);
    if (!block) throw std::bad_alloc();
    // Only advice: where huge pages are off or none is free, ordinary pages are used.
    madvise(block, size, MADV_HUGEPAGE);
    char* start = static_cast<char*>(block) + offset;
    reinterpret_cast<void**>(start)[-1] = block;
    return start;
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
    if (bytes < kLargeBlockBytes)
        ::operator delete(block);
    else if (block)
        std::free(static_cast<void**>(block)[-1]);
}

#else

void* AllocateLargeBlock(std::size_t bytes) { return ::operator new(bytes); }
void FreeLargeBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

#endif

}  // namespace nodra
