#pragma once
// A cell or face grid of the numerical model.
//
// Layout: x index i outer, y index j inner, so a column of constant i is contiguous.
// Every grid carries a frame of one cell on each side: i runs 0 .. nx+1 and j runs 0 .. ny+1,
// and a neighbour of element (i, j) lies at offset ±1 (y) or ±stride (x). Cell (i, j) of the
// model is at i = 1 .. nx, j = 1 .. ny. Face grids use the same layout: the x-face between
// cells (i, j) and (i+1, j) is element (i, j) with i = 0 .. nx, and the y-face between (i, j)
// and (i, j+1) is element (i, j) with j = 0 .. ny; so for cell index c the left face is
// c - stride, the right face c, the lower face c - 1 and the upper face c.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

#include "core/LargeBlock.h"

namespace nodra {

template <typename T>
class Grid {
public:
    Grid() = default;

    int nx() const { return nx_; }
    int ny() const { return ny_; }
    std::ptrdiff_t stride() const { return ny_ + 2; }
    std::size_t size() const { return data_.size(); }
    // A grid that a model does not use holds no elements (nx = ny = 0) until it is sized.
    bool allocated() const { return !data_.empty(); }

    std::ptrdiff_t index(int i, int j) const {
        assert(i >= 0 && i <= nx_ + 1 && j >= 0 && j <= ny_ + 1);
        return static_cast<std::ptrdiff_t>(i) * (ny_ + 2) + j;
    }

    T& operator()(int i, int j) { return data_[static_cast<std::size_t>(index(i, j))]; }
    const T& operator()(int i, int j) const { return data_[static_cast<std::size_t>(index(i, j))]; }

    T* data() { return data_.data(); }
    const T* data() const { return data_.data(); }

    void fill(T value) { std::fill(data_.begin(), data_.end(), value); }

    // Resizes to nx × ny cells (plus the frame). Elements at indices that exist in both the
    // old and the new size keep their value, so a field survives a rebuild of the same mesh
    // and keeps its (i, j) meaning when the mesh grows or shrinks; new elements get `value`.
    void resize(int nx, int ny, T value) {
        if (nx == nx_ && ny == ny_ && !data_.empty()) return;
        Storage next(static_cast<std::size_t>(nx + 2) * static_cast<std::size_t>(ny + 2), value);
        const int ci = std::min(nx, nx_) + 1, cj = std::min(ny, ny_) + 1;
        if (!data_.empty()) {
            for (int i = 0; i <= ci; ++i)
                for (int j = 0; j <= cj; ++j)
                    next[static_cast<std::size_t>(i) * (ny + 2) + j] =
                        data_[static_cast<std::size_t>(i) * (ny_ + 2) + j];
        }
        data_.swap(next);
        nx_ = nx;
        ny_ = ny;
    }

    // Gives the memory back; the grid is unallocated until the next resize.
    void release() {
        Storage().swap(data_);
        nx_ = ny_ = 0;
    }

private:
    // Large grids live in blocks of their own (see core/LargeBlock.h).
    using Storage = std::vector<T, LargeBlockAllocator<T>>;
    int nx_ = 0, ny_ = 0;
    Storage data_;
};

}  // namespace nodra
