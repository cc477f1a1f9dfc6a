#include "FFmpegDecoder.h"
#include "Common/DebugLog.h"

#include "Common/PictureReduction.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <libyuv.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

CFFmpegDecoder::CFFmpegDecoder(bool hardwareRequested)
    : CBaseDecoder(DECODER_TYPE_FFMPEG, hardwareRequested)
{
    ResetDecoder();
    m_codecId = 0;
    m_hardwareActive = false;
    m_softwareAllowed = true;
    m_width = m_height = m_frameRate = 0;
}

CFFmpegDecoder::~CFFmpegDecoder()
{
    ResetDecoder();
    av_packet_free(&m_packet);
    std::free(m_reduction);
}

BvPictureReduction* CFFmpegDecoder::TakeReduction()
{
    BvPictureReduction* r = m_reduction;
    m_reduction = nullptr;
    return r;
}

void CFFmpegDecoder::dropBand()
{
    std::free(m_band.out);
    m_band = Band {};
}

void CFFmpegDecoder::reduceRows(const uint8_t* const data[3], const int linesize[3], int upTo)
{
    Band& b = m_band;
    const int rows = upTo - b.done;
    if (rows <= 0)
        return;
    const int f = b.factor, w = b.width, y0 = b.done;
    const __BV_DEC_FRAME_S__& d = b.out->dec;
    // An exact box step maps each group of source rows to its own rows: a band alone gives
    // what the whole picture gives.
    libyuv::I420Scale(data[0] + static_cast<ptrdiff_t>(y0) * linesize[0], linesize[0],
                      data[1] + static_cast<ptrdiff_t>(y0 / 2) * linesize[1], linesize[1],
                      data[2] + static_cast<ptrdiff_t>(y0 / 2) * linesize[2], linesize[2], w, rows,
                      d.yPlane + static_cast<ptrdiff_t>(y0 / f) * d.yStride, d.yStride,
                      d.uPlane + static_cast<ptrdiff_t>(y0 / f / 2) * d.uvStride, d.uvStride,
                      d.vPlane + static_cast<ptrdiff_t>(y0 / f / 2) * d.uvStride, d.uvStride, w / f, rows / f,
                      libyuv::kFilterBox);
    b.done = upTo;
}

void CFFmpegDecoder::bandReady(AVCodecContext* context, const AVFrame* src, int*, int y, int, int height)
{
    auto* self = static_cast<CFFmpegDecoder*>(context->opaque);
    if (!self || !src || height <= 0 || self->m_reduceWidth <= 0 || self->m_reduceHeight <= 0)
        return;
    Band& b = self->m_band;
    if (y == 0 || src->data[0] != b.key || y < b.reported) {
        // A new picture: one exact step of a progressive 8-bit 4:2:0 picture, bands from its top.
        self->dropBand();
        b.key = src->data[0];
        // The size the picture comes out at: the codec's frame may hold more rows (1080 lines
        // are coded as 1088), cut off when it is handed out.
        b.width = context->width;
        b.height = context->height;
        const auto fmt = static_cast<AVPixelFormat>(src->format);
        const int f = bv_box_step(b.width, b.height, self->m_reduceWidth, self->m_reduceHeight);
        if (y != 0 || src->interlaced_frame || src->width < b.width || src->height < b.height || (fmt != AV_PIX_FMT_YUV420P && fmt != AV_PIX_FMT_YUVJ420P) || f == 0 ||
            bv_box_step(b.width / f, b.height / f, self->m_reduceWidth, self->m_reduceHeight) != 0)
            return;  // the whole reduction, if any, once the picture is out
        const int rw = b.width / f, rh = b.height / f;
        const size_t luma = static_cast<size_t>(rw) * rh, chroma = luma / 4;
        b.out = static_cast<BvPictureReduction*>(std::malloc(sizeof(BvPictureReduction) + luma + 2 * chroma));
        if (!b.out)
            return;
        std::memset(b.out, 0, sizeof *b.out);
        uint8_t* base = reinterpret_cast<uint8_t*>(b.out + 1);
        b.out->dec = bv_packed_i420(base, base + luma, base + luma + chroma, rw, rh);
        b.out->forWidth = self->m_reduceWidth;
        b.out->forHeight = self->m_reduceHeight;
        b.factor = f;
    }
    if (!b.out)
        return;
    if (y > b.reported) {
        self->dropBand();  // rows never reported: leave the picture to the whole reduction
        return;
    }
    b.reported = std::min(b.height, y + height);
    // Whole groups of 8 rows (four chroma rows), which either step takes exactly.
    self->reduceRows(src->data, src->linesize, b.reported & ~7);
}

void CFFmpegDecoder::finishReduction(const __BV_DEC_FRAME_S__& out)
{
    std::free(m_reduction);
    m_reduction = nullptr;
    if (m_reduceWidth <= 0 || m_reduceHeight <= 0) {
        dropBand();
        return;
    }
    Band& b = m_band;
    // The bands are this picture's only when it is the one they came from, whole and untouched
    // since (a damaged picture is concealed after its bands were reported).
    if (b.out && b.key == m_frame->data[0] && out.yPlane == m_frame->data[0] && b.width == out.width &&
        b.height == out.height && b.reported == b.height && !(m_frame->flags & AV_FRAME_FLAG_CORRUPT) &&
        m_frame->decode_error_flags == 0) {
        reduceRows(m_frame->data, m_frame->linesize, b.height);
        m_reduction = b.out;
        b.out = nullptr;
    } else {
        m_reduction = bv_reduce_picture(out, m_reduceWidth, m_reduceHeight);
    }
    dropBand();
}

void CFFmpegDecoder::ResetDecoder()
{
    av_frame_free(&m_frame);
    av_frame_free(&m_converted);
    if (m_sws) {
        sws_freeContext(m_sws);
        m_sws = nullptr;
    }
    avcodec_free_context(&m_context);
    m_codec = nullptr;
    m_initialised = false;
    dropBand();
}

void CFFmpegDecoder::UnInit()
{
    ResetDecoder();
    m_codecId = 0;
    m_hardwareActive = false;
    m_softwareAllowed = true;
    m_width = m_height = m_frameRate = 0;
}

int CFFmpegDecoder::Init(__BV_FRAME_S__* frame)
{
    if (m_initialised)
        return 0;
    if (!s_ffmpeg_init_success || !frame)
        return -1;
    m_width = frame->video.width;
    m_height = frame->video.height;
    m_frameRate = frame->frameRate;
    m_channel = bv_frame_channel(frame);
    switch (bv_video_codec_kind(frame->codec)) {
    case BV_VCODEC_H264: m_codecId = AV_CODEC_ID_H264; break;
    case BV_VCODEC_H265: m_codecId = AV_CODEC_ID_HEVC; break;
    case BV_VCODEC_MJPEG: m_codecId = AV_CODEC_ID_MJPEG; m_hardwareActive = false; break;
    default: m_codecId = 0; return -1;
    }
    m_hardwareActive = false;
    if (!m_softwareAllowed)
        return -1;
    m_codec = avcodec_find_decoder(static_cast<AVCodecID>(m_codecId));
    if (!m_frame)
        m_frame = av_frame_alloc();
    if (!m_packet)
        m_packet = av_packet_alloc();
    if (!m_context && m_codec) {
        m_context = avcodec_alloc_context3(m_codec);
        if (m_context) {
            // Finished rows as they come, in decoding order, for a reduction while they are in
            // the cache; a codec without the callback reports none.
            m_context->opaque = this;
            m_context->draw_horiz_band = &CFFmpegDecoder::bandReady;
            m_context->slice_flags = SLICE_FLAG_CODED_ORDER;
        }
    }
    if (!m_context || !m_frame || !m_packet) {
        std::printf("[%s ch:%d this:%p] ===kolvy [resources shortage] avcodec_alloc_context3, type:%d, w:%d, h:%d, ch:%d\n",
                    "null", m_channel, static_cast<void*>(this), frame->codec, m_width, m_height,
                    bv_frame_channel(frame));
        return -2;
    }
    {
        std::lock_guard<std::mutex> lock(s_ffmpeg_mutex);
        if (avcodec_open2(m_context, m_codec, nullptr) < 0) {
            std::printf("[%s ch:%d this:%p] ===kolvy [resources shortage] avcodec_open2, type:%d, w:%d, h:%d, ch:%d\n",
                        "null", m_channel, static_cast<void*>(this), frame->codec, m_width, m_height,
                        bv_frame_channel(frame));
            return -2;
        }
    }
    m_initialised = true;
    return 0;
}

int CFFmpegDecoder::DecodeFrame(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__* out)
{
    return DecodeFrameV1(frame, out);
}

int CFFmpegDecoder::DecodeFrameAU(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__* out)
{
    m_hardwareActive = false;
    return DecodeFrameV1(frame, out);
}

int CFFmpegDecoder::DecodeFrame(__BV_FRAME_S__*, std::vector<__BV_PICTURE_S__*>)
{
    return -1;
}

int CFFmpegDecoder::DecodeFrameV1(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__* out)
{
    const int rc = Init(frame);
    if (rc != 0)
        return rc;
    if (!out || frame->length == 0 || frame->length > BV_FRAME_MAX_PAYLOAD)
        return -1;

    // The packet does not own the payload: libavcodec copies it (with padding).
    av_packet_unref(m_packet);
    m_packet->pts = static_cast<int64_t>(frame->timestamp);
    m_packet->dts = AV_NOPTS_VALUE;
    m_packet->pos = -1;
    m_packet->data = bv_frame_payload(frame);
    m_packet->size = static_cast<int>(frame->length);

    int sent = avcodec_send_packet(m_context, m_packet);
    if (sent == AVERROR(EAGAIN)) {
        // A picture is still waiting: take it, then the packet goes in.
        av_frame_unref(m_frame);
        if (avcodec_receive_frame(m_context, m_frame) == 0)
            sent = avcodec_send_packet(m_context, m_packet);
    }
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return -1;

    av_frame_unref(m_frame);
    const int got = avcodec_receive_frame(m_context, m_frame);
    if (got == AVERROR(EAGAIN))
        return -3;  // accepted; the decoder needs more before a picture comes out
    if (got < 0 || m_frame->format == AV_PIX_FMT_NONE)
        return got < 0 ? -1 : -3;
    if (!exportPicture(out))
        return -1;
    finishReduction(*out);

    if (!m_firstPictureLogged) {
        BV_DEBUGF("===kolvy ffmpeg decoder channel:%d, flag:%d, num:%d, type:%d, w:%d, h:%d, y:%d, uv:%d, w:%d, h:%d, format:%d\n",
                    bv_frame_channel(frame), m_hardwareActive ? 1 : 0, s_ffmpeg_cur_hardware_decode_num.load(),
                    frame->codec, out->width, out->height, out->yStride, out->uvStride, m_frame->width,
                    m_frame->height, m_frame->format);
        m_firstPictureLogged = true;
    }
    return 0;
}

bool CFFmpegDecoder::exportPicture(__BV_DEC_FRAME_S__* out)
{
    const int w = m_frame->width;
    const int h = m_frame->height;
    if (w <= 0 || h <= 0)
        return false;
    const auto fmt = static_cast<AVPixelFormat>(m_frame->format);
    const AVFrame* src = m_frame;
    if (fmt != AV_PIX_FMT_YUV420P && fmt != AV_PIX_FMT_YUVJ420P) {
        // The renderers read three 4:2:0 planes; anything else is converted here.
        // Full-range JPEG layouts stay full range, as the 4:2:0 ones are shown.
        const AVPixelFormat target = (fmt == AV_PIX_FMT_YUVJ422P || fmt == AV_PIX_FMT_YUVJ444P ||
                                      fmt == AV_PIX_FMT_YUVJ440P || fmt == AV_PIX_FMT_YUVJ411P)
                                         ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
        // A picture may still hold the last converted buffer: never write into it.
        if (!m_converted || m_converted->width != w || m_converted->height != h ||
            m_converted->format != target || !av_frame_is_writable(m_converted)) {
            av_frame_free(&m_converted);
            m_converted = av_frame_alloc();
            if (!m_converted)
                return false;
            m_converted->format = target;
            m_converted->width = w;
            m_converted->height = h;
            if (av_frame_get_buffer(m_converted, 32) < 0) {
                av_frame_free(&m_converted);
                return false;
            }
        }
        uint8_t* const* d = m_converted->data;
        const int* dl = m_converted->linesize;
        if (fmt == AV_PIX_FMT_YUV422P || fmt == AV_PIX_FMT_YUVJ422P) {
            libyuv::I422ToI420(m_frame->data[0], m_frame->linesize[0], m_frame->data[1], m_frame->linesize[1],
                               m_frame->data[2], m_frame->linesize[2], d[0], dl[0], d[1], dl[1], d[2], dl[2], w, h);
        } else if (fmt == AV_PIX_FMT_YUV444P || fmt == AV_PIX_FMT_YUVJ444P) {
            libyuv::I444ToI420(m_frame->data[0], m_frame->linesize[0], m_frame->data[1], m_frame->linesize[1],
                               m_frame->data[2], m_frame->linesize[2], d[0], dl[0], d[1], dl[1], d[2], dl[2], w, h);
        } else {
            m_sws = sws_getCachedContext(m_sws, w, h, fmt, w, h, target, SWS_POINT, nullptr, nullptr, nullptr);
            if (!m_sws)
                return false;
            sws_scale(m_sws, m_frame->data, m_frame->linesize, 0, h, m_converted->data, m_converted->linesize);
        }
        src = m_converted;
    }
    out->yPlane = src->data[0];
    out->uPlane = src->data[1];
    out->vPlane = src->data[2];
    out->width = m_context->width > 0 ? m_context->width : w;
    out->height = m_context->height > 0 ? m_context->height : h;
    // The frame's own size bounds the planes; never report more than they hold.
    if (out->width > w || out->height > h) {
        out->width = w;
        out->height = h;
    }
    out->yStride = src->linesize[0];
    out->uvStride = src->linesize[1];
    // A reference to the decoder's frame: the picture shows these planes without
    // a copy and releases the reference with itself.
    out->decoderFrame = m_exportFrames ? av_frame_clone(src) : nullptr;
    return true;
}
