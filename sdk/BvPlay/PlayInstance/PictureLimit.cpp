#include "PictureLimit.h"

#include <libyuv.h>

void PictureLimit::Set(int minIntervalMs, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_intervalMs = minIntervalMs > 0 ? minIntervalMs : 0;
    // Even sizes keep the chroma planes exact; a size above the largest picture is refused.
    const bool scale = width > 0 && height > 0 && width <= 8192 && height <= 8192;
    m_width = scale ? width : 0;
    m_height = scale ? height : 0;
    m_any = false;
}

bool PictureLimit::limited()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_intervalMs > 0;
}

int64_t PictureLimit::dropsForMs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_intervalMs == 0 || !m_any)
        return 0;
    const auto left = m_last + std::chrono::milliseconds(m_intervalMs) - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return 0;
    // Rounded up: a picture due after this many milliseconds is handed out.
    return std::chrono::ceil<std::chrono::milliseconds>(left).count();
}

void PictureLimit::handedOut()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_any = true;
    m_last = std::chrono::steady_clock::now();
}

const __BV_PICTURE_S__* PictureLimit::scaled(const __BV_PICTURE_S__* picture)
{
    int w, h;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        w = m_width;
        h = m_height;
    }
    const __BV_DEC_FRAME_S__& d = picture->dec;
    if (w == 0 || (w == d.width && h == d.height))
        return picture;
    if (!d.yPlane || !d.uPlane || !d.vPlane || d.width <= 0 || d.height <= 0)
        return nullptr;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    m_planes.resize(size_t(w) * h + 2 * size_t(cw) * ch);
    m_scaled.head = picture->head;
    m_scaled.head.video.width = uint16_t(w);
    m_scaled.head.video.height = uint16_t(h);
    m_scaled.dec = d;
    m_scaled.dec.width = w;
    m_scaled.dec.height = h;
    m_scaled.dec.yPlane = m_planes.data();
    m_scaled.dec.uPlane = m_scaled.dec.yPlane + size_t(w) * h;
    m_scaled.dec.vPlane = m_scaled.dec.uPlane + size_t(cw) * ch;
    m_scaled.dec.yStride = w;
    m_scaled.dec.uvStride = cw;
    // Point sampling, as the pages' own fast transformation of these pictures: at these ratios a
    // bilinear filter smooths nothing and costs more than the rest of handing a picture out.
    if (libyuv::I420Scale(d.yPlane, d.yStride, d.uPlane, d.uvStride, d.vPlane, d.uvStride, d.width, d.height,
                          m_scaled.dec.yPlane, w, m_scaled.dec.uPlane, cw, m_scaled.dec.vPlane, cw, w, h,
                          libyuv::kFilterNone) != 0)
        return nullptr;
    return &m_scaled;
}
