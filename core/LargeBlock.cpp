#include "core/LargeBlock.h"

#include <new>

#if defined(__linux__)
#include <cstdlib>
#include <sys/mman.h>
#endif

namespace nodra {

#if defined(__linux__)

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    if (bytes < kLargeBlockBytes) return ::operator new(bytes);
    const std::size_t size = (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    void* block = std::aligned_alloc(kHugePageBytes, size);
    if (!block) throw std::bad_alloc();
    // Only advice: where huge pages are off or none is free, ordinary pages are used.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void FreeLargeBlock(void* block, std::size_t bytes) noexcept {
    if (bytes < kLargeBlockBytes)
        ::operator delete(block);
    else
        std::free(block);
}

#else

void* AllocateLargeBlock(std::size_t bytes) { return ::operator new(bytes); }
void FreeLargeBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

#endif

}  // namespace nodra
