#pragma once
// Storage for the large arrays of a model: the cell and face grids of up to a million cells.
// A block of 512 KiB or more lies in memory aligned to 2 MiB and, on Linux, advised to use
// transparent huge pages, so that first touching a 1000 × 1000 grid takes a few page faults
// instead of a thousand (each of which costs several microseconds, far more in a virtual
// machine); successive blocks start a different number of cache lines into it, so that grids
// walked side by side do not compete for the same cache sets. Smaller blocks come from
// operator new.

#include <cstddef>

namespace nodra {

inline constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 19;

void* AllocateLargeBlock(std::size_t bytes);
// `bytes` is the size the block was allocated with.
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

template <typename T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace nodra
