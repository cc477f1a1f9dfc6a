// The stream instance's reused pictures.
#include "PicturePool.h"

#include <cstring>

PicturePool::~PicturePool()
{
    // No lock is taken, so no other thread may still be in Alloc or Release when the pool is
    // destroyed.
    for (auto* p : m_pool)
        bv_picture_free(p);
}

void PicturePool::Release(__BV_PICTURE_S__* pic)
{
    if (!pic)
        return;
    bv_picture_drop_reduction(pic);
    // Packed means that the Y plane starts directly behind the picture structure and no decoder
    // frame is attached; only such a block can be handed out again with its planes intact.
    const bool packed = pic->dec.decoderFrame == nullptr && pic->dec.yPlane == reinterpret_cast<uint8_t*>(pic + 1);
    if (packed) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With kKept pictures already held, this one falls through and is freed.
        if (m_pool.size() < kKept) {
            m_pool.push_back(pic);
            return;
        }
    }
    bv_picture_free(pic);
}

__BV_PICTURE_S__* PicturePool::Alloc(int width, int height)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (!m_pool.empty()) {
            __BV_PICTURE_S__* p = m_pool.back();
            m_pool.pop_back();
            // Pictures are tried newest first, and those of another size are freed on the way
            // until one fits or the pool is empty.
            if (p->dec.width == width && p->dec.height == height) {
                uint8_t* y = p->dec.yPlane;
                uint8_t* u = p->dec.uPlane;
                uint8_t* v = p->dec.vPlane;
                const int32_t ys = p->dec.yStride, uvs = p->dec.uvStride;
                // Clears what the last use left in the header; the plane pointers and strides
                // describe the block itself and are put back afterwards.
                std::memset(p, 0, sizeof *p);
                p->dec.yPlane = y;
                p->dec.uPlane = u;
                p->dec.vPlane = v;
                p->dec.width = width;
                p->dec.height = height;
                p->dec.yStride = ys;
                p->dec.uvStride = uvs;
                return p;
            }
            bv_picture_free(p);  // another size: the stream changed
        }
    }
    return bv_picture_alloc(width, height);
}
