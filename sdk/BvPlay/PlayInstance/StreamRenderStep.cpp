// The render step's pictures: the pool, the picture on screen, the placeholder and black.
#include "StreamRenderStep.h"

#include <libyuv.h>

#include <cstring>

StreamRenderStep::StreamRenderStep() { buildBlackPicture(); }

StreamRenderStep::~StreamRenderStep()
{
    freeWaitingLocked();
    freeAll();
}

void StreamRenderStep::buildBlackPicture()
{
    m_black = bv_picture_alloc(32, 32);
    if (!m_black)
        return;
    std::memset(m_black->dec.yPlane, 0, 32 * 32);
    std::memset(m_black->dec.uPlane, 128, 16 * 16);
    std::memset(m_black->dec.vPlane, 128, 16 * 16);
    m_black->head.magic = BV_FRAME_MAGIC;
    m_black->head.type = BV_FRAME_TYPE_I;
    m_black->head.codec = 1;
    m_black->head.video.width = 32;
    m_black->head.video.height = 32;
    m_black->head.frameRate = 25;
}

void StreamRenderStep::freeAll()
{
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_current != m_placeholder && m_current != m_black)
            releasePicture(m_current);
        m_current = nullptr;
        bv_picture_free(m_placeholder);
        m_placeholder = nullptr;
    }
    bv_picture_free(m_black);
    m_black = nullptr;
}

__BV_PICTURE_S__* StreamRenderStep::makePicture(const __BV_FRAME_S__* head, const __BV_DEC_FRAME_S__& dec)
{
    __BV_PICTURE_S__* pic = m_picturePool.Alloc(dec.width, dec.height);
    if (!pic)
        return nullptr;
    std::memcpy(&pic->head, head, sizeof pic->head);
    pic->dec.channel = bv_frame_channel(head);
    int rc;
    if (dec.vPlane) {
        rc = libyuv::I420Copy(dec.yPlane, dec.yStride, dec.uPlane, dec.uvStride, dec.vPlane, dec.uvStride,
                              pic->dec.yPlane, pic->dec.yStride, pic->dec.uPlane, pic->dec.uvStride, pic->dec.vPlane,
                              pic->dec.uvStride, dec.width, dec.height);
    } else {
        rc = libyuv::NV12ToI420(dec.yPlane, dec.yStride, dec.uPlane, dec.uvStride, pic->dec.yPlane, pic->dec.yStride,
                                pic->dec.uPlane, pic->dec.uvStride, pic->dec.vPlane, pic->dec.uvStride, dec.width,
                                dec.height);
    }
    if (rc != 0) {
        releasePicture(pic);
        return nullptr;
    }
    return pic;
}

void StreamRenderStep::releasePicture(__BV_PICTURE_S__* pic)
{
    if (!pic)
        return;
    // The black picture and the placeholder are the instance's own, never the pool's.
    if (pic == m_black || pic == m_placeholder)
        bv_picture_free(pic);
    else
        m_picturePool.Release(pic);
}

void StreamRenderStep::freeWaitingLocked()
{
    for (const WaitingPicture& p : m_pictures)
        releasePicture(p.pic);
    m_pictures.clear();
}

bool StreamRenderStep::hasCurrent()
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    return m_current != nullptr;
}

bool StreamRenderStep::currentTime(uint64_t& time)
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (!m_current || m_current == m_placeholder)
        return false;
    time = m_current->head.time;
    return true;
}

bool StreamRenderStep::showPlaceholder()
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (m_placeholder && !m_current)
        m_current = m_placeholder;
    return m_placeholder != nullptr;
}

void StreamRenderStep::replaceCurrent(__BV_PICTURE_S__* pic)
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (m_current && m_current != m_placeholder)
        releasePicture(m_current);
    m_current = pic;
}

bool StreamRenderStep::copyCurrent(PictureCapture::Snapshot& out)
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    return m_current && m_current != m_placeholder && PictureCapture::Copy(m_current->dec, out);
}

void StreamRenderStep::dropPlaceholder()
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (m_current == m_placeholder)
        m_current = nullptr;
    releasePicture(m_placeholder);
    m_placeholder = nullptr;
}

void StreamRenderStep::setPlaceholder(__BV_PICTURE_S__* pic)
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    m_placeholder = pic;
}
