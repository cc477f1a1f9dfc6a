#pragma once
// Decoded pictures of a stream's size kept for reuse: fresh multi-megabyte blocks cost page
// faults on every picture. A few packed pictures are kept; one of another size means the
// stream changed and is freed. Its own mutex is innermost.
#include "Common/BvFrame.h"

#include <mutex>
#include <vector>

class PicturePool
{
public:
    PicturePool() = default;
    PicturePool(const PicturePool&) = delete;
    PicturePool& operator=(const PicturePool&) = delete;
    ~PicturePool();

    // A picture of this size with its planes packed after it, reused or new; null when none
    // can be had.
    __BV_PICTURE_S__* Alloc(int width, int height);
    // Keeps a packed picture of ours for reuse, frees any other.
    void Release(__BV_PICTURE_S__* pic);

private:
    static constexpr size_t kKept = 4;
    std::mutex m_mutex;  // innermost
    std::vector<__BV_PICTURE_S__*> m_pool;
};
