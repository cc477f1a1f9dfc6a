#include "FFmpegDecoder.h"

#include <cstdio>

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
    if (!m_context && m_codec)
        m_context = avcodec_alloc_context3(m_codec);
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

    if (!m_firstPictureLogged) {
        std::printf("===kolvy ffmpeg decoder channel:%d, flag:%d, num:%d, type:%d, w:%d, h:%d, y:%d, uv:%d, w:%d, h:%d, format:%d\n",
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
