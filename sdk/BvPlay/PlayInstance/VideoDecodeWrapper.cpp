/*
 * Turns one encoded frame into a picture, either through the application's decode callback or
 * through an FFmpeg decoder made on demand. On the decoder path a P frame goes on only if it
 * directly follows the last accepted frame; after a break, P frames are refused until a frame of
 * another type decodes. Reset returns to that waiting state and leaves the old decoder's
 * destruction to a pool task.
 */
#include "VideoDecodeWrapper.h"

#include "Common/Decoder/FFmpegDecoder.h"
#include "Common/TaskPool.h"

#include <cstring>

VideoDecodeWrapper::VideoDecodeWrapper() = default;
VideoDecodeWrapper::~VideoDecodeWrapper() = default;

namespace {

long freeDecoder(void* decoder)
{
    delete static_cast<CBaseDecoder*>(decoder);
    return 0;
}

}  // namespace

void VideoDecodeWrapper::Reset()
{
    // Closing a decoder ends its threads, which takes a millisecond or more: a page closing
    // many views would wait for each in turn. Nobody uses the old one any more, so a pool
    // task frees it.
    if (CBaseDecoder* old = m_decoder.release()) {
        // The pointer has already left m_decoder, so if the pool refuses the task it must be
        // deleted here or it would leak.
        if (sl_task_add(&freeDecoder, old) != 0)
            delete old;
    }
    m_ffmpeg = nullptr;
    m_lastCodec = m_lastWidth = m_lastHeight = -1;
    m_lastNumber = -1;
    m_gap = true;
}

BvPictureReduction* VideoDecodeWrapper::TakeReduction()
{
    return m_ffmpeg ? m_ffmpeg->TakeReduction() : nullptr;
}

int VideoDecodeWrapper::DecodeVideoFrame(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__* out, bool normal,
                                         bool exportFrame)
{
    if (!frame || !out)
        return -1;
    const int w = frame->video.width, h = frame->video.height;

    if (m_callbacks.videoDecode) {
        if (w <= 0 || h <= 0)
            return -1;
        const size_t pixels = static_cast<size_t>(w) * h;
        // I420 needs one and a half bytes per pixel: 1920 x 1080 gives 2073600 for Y and 518400
        // each for U and V, 3110400 in all, plus the header and 64 spare bytes.
        const size_t need = sizeof(__BV_PICTURE_S__) + pixels * 3 / 2 + 64;
        if (m_callbackPicture.size() < need)
            m_callbackPicture.resize(need);
        auto* pic = reinterpret_cast<__BV_PICTURE_S__*>(m_callbackPicture.data());
        std::memcpy(&pic->head, frame, sizeof pic->head);
        uint8_t* base = m_callbackPicture.data() + sizeof(__BV_PICTURE_S__);
        pic->dec = bv_packed_i420(base, base + pixels, base + pixels + pixels / 4, w, h);
        pic->dec.channel = bv_frame_channel(frame);
        if (m_callbacks.videoDecode(frame, pic, m_callbacks.user) != 0)
            return -1;
        // Read back from the record after the callback, which may have changed planes, sizes or
        // strides. Planes left in m_callbackPicture are overwritten by the next call.
        out->yPlane = pic->dec.yPlane;
        out->uPlane = pic->dec.uPlane;
        out->vPlane = pic->dec.vPlane;
        out->decoderFrame = nullptr;
        out->width = pic->dec.width;
        out->height = pic->dec.height;
        out->yStride = pic->dec.yStride;
        out->uvStride = pic->dec.uvStride;
        return 0;
    }

    if (frame->magic != BV_FRAME_MAGIC)
        return -1;
    if (bv_codec_is_annexb(frame->codec) && !bv_payload_has_4byte_startcode(frame))
        return -1;

    if (frame->type == BV_FRAME_TYPE_P) {
        // After frame 8, a P frame numbered 10 is not 9 and opens a gap. Frames refused above
        // leave m_lastNumber alone, so their successor is caught here too.
        if (m_lastNumber >= 0 && static_cast<int64_t>(frame->frameNo) != m_lastNumber + 1)
            m_gap = true;
        if (m_gap)
            return -1;
    }

    const int codec = bv_video_codec_family(frame->codec);
    // The hardware setting is read only when a decoder is made, so a later change waits for the
    // next one.
    if (!m_decoder || codec != m_lastCodec || w != m_lastWidth || h != m_lastHeight) {
        m_decoder.reset();
        m_ffmpeg = nullptr;
        // No hardware decoder exists on this platform: the software one serves
        // whether or not hardware decoding is allowed.
        auto decoder = std::make_unique<CFFmpegDecoder>(m_hardwareAllowed);
        m_ffmpeg = decoder.get();
        m_decoder = std::move(decoder);
        m_lastCodec = codec;
        m_lastWidth = w;
        m_lastHeight = h;
    }

    if (m_ffmpeg) {
        m_ffmpeg->SetExportFrames(exportFrame);
        m_ffmpeg->SetReductionTarget(m_reduceWidth, m_reduceHeight);
    }
    const int rc = normal ? m_decoder->DecodeFrame(frame, out) : m_decoder->DecodeFrameAU(frame, out);
    if (rc == -2) {
        m_decoder.reset();
        m_ffmpeg = nullptr;
        m_lastCodec = m_lastWidth = m_lastHeight = -1;
        m_lastNumber = -1;
        m_gap = true;
        return -2;
    }
    // With -3 the frame was taken in without a picture yet, so the next P frame may still build on
    // it.
    if (rc == 0 || rc == -3) {
        m_lastNumber = frame->frameNo;
        m_gap = false;
    } else {
        m_gap = true;
    }
    return rc;
}
