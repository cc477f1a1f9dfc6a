#include "BvFrame.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

BvVideoCodecKind bv_video_codec_kind(uint8_t codec)
{
    switch (codec) {
    case 1: case 2: case 9: return BV_VCODEC_H264;
    case 7: case 8: case 10: return BV_VCODEC_H265;
    case 4: case 5: return BV_VCODEC_MJPEG;
    default: return BV_VCODEC_NONE;
    }
}

uint8_t bv_video_codec_family(uint8_t codec)
{
    if (codec == 9)
        return 2;
    if (codec == 10)
        return 8;
    return codec;
}

bool bv_codec_is_annexb(uint8_t codec)
{
    switch (codec) {
    case 1: case 2: case 7: case 8: case 9: case 10: return true;
    default: return false;
    }
}

BvFrameCheck bv_frame_check(const void* data, size_t size)
{
    if (!data || size < BV_FRAME_HEAD_SIZE)
        return BV_FRAME_SHORT;
    __BV_FRAME_S__ head;
    std::memcpy(&head, data, sizeof head);
    if (head.magic != BV_FRAME_MAGIC)
        return BV_FRAME_BAD_MAGIC;
    if (head.length > BV_FRAME_MAX_PAYLOAD)
        return BV_FRAME_TOO_LONG;
    if (head.length > size - BV_FRAME_HEAD_SIZE)
        return BV_FRAME_TRUNCATED;
    return BV_FRAME_OK;
}

bool bv_payload_has_4byte_startcode(const __BV_FRAME_S__* f)
{
    const uint8_t* p = bv_frame_payload(f);
    return f->length >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 1;
}

const uint8_t* bv_find_start_code3(const uint8_t* from, const uint8_t* end)
{
    // memchr finds the 01 bytes quickly, then a look at the two bytes before it: most payload
    // bytes are not 01 (a vector loop of our own measured no faster: frames that have left the
    // cache are read at the speed of memory either way).
    if (end - from < 3)
        return end;
    const uint8_t* p = from + 2;
    while (p < end) {
        const void* hit = std::memchr(p, 0x01, static_cast<size_t>(end - p));
        if (!hit)
            return end;
        p = static_cast<const uint8_t*>(hit);
        if (p[-1] == 0 && p[-2] == 0)
            return p - 2;
        ++p;
    }
    return end;
}

BvAnnexBUnits::BvAnnexBUnits(const uint8_t* begin, const uint8_t* end) : m_at(bv_find_start_code3(begin, end)), m_end(end)
{
    if (m_at > begin && m_at < end && m_at[-1] == 0)
        --m_at;
}

bool BvAnnexBUnits::next(const uint8_t*& unit, size_t& length)
{
    if (m_at >= m_end)
        return false;
    // Skip the zeros and the 01 of this start code.
    const uint8_t* nal = m_at;
    while (nal < m_end && *nal == 0)
        ++nal;
    if (nal < m_end)
        ++nal;
    const uint8_t* next = bv_find_start_code3(nal, m_end);
    const uint8_t* nalEnd = next;
    if (next < m_end && next > nal && next[-1] == 0)
        --nalEnd;  // four-byte form of the next start code
    unit = nal;
    length = static_cast<size_t>(nalEnd - nal);
    m_at = nalEnd;
    return true;
}

int convert_to_standard_frame(const void* src, size_t srcSize, void* dst, size_t dstCapacity)
{
    if (bv_frame_check(src, srcSize) != BV_FRAME_OK || !dst || dstCapacity < BV_FRAME_HEAD_SIZE)
        return -1;
    auto* out = static_cast<__BV_FRAME_S__*>(dst);
    std::memcpy(out, src, BV_FRAME_HEAD_SIZE);
    const auto* in = static_cast<const __BV_FRAME_S__*>(src);
    const uint8_t* begin = bv_frame_payload(in);
    const uint8_t* end = begin + in->length;
    uint8_t* w = bv_frame_payload(out);
    uint8_t* wEnd = static_cast<uint8_t*>(dst) + dstCapacity;

    size_t written = 0;
    BvAnnexBUnits units(begin, end);
    const uint8_t* nal = nullptr;
    size_t n = 0;
    while (units.next(nal, n)) {
        if (static_cast<size_t>(wEnd - w) < n + 4)
            return -1;
        w[0] = 0; w[1] = 0; w[2] = 0; w[3] = 1;
        std::memcpy(w + 4, nal, n);
        w += n + 4;
        written += n + 4;
    }
    if (written == 0) {
        if (static_cast<size_t>(wEnd - w) < in->length)
            return -1;
        std::memcpy(w, begin, in->length);
        w += in->length;
    } else {
        out->length = static_cast<uint32_t>(written);
    }
    std::memset(w, 0, static_cast<size_t>(wEnd - w));
    return static_cast<int>(BV_FRAME_HEAD_SIZE + out->length);
}

bool bv_audio_blocks_have_header(const uint8_t* payload, size_t length, uint16_t blockSize)
{
    if (!payload || length < 4 || blockSize < 4)
        return false;
    const unsigned count = payload[2] | (payload[3] << 8);
    return payload[0] == 0x00 && payload[1] == 0x01 && count == blockSize / 2u - 2u;
}

__BV_PICTURE_S__* bv_picture_alloc(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    const size_t pixels = static_cast<size_t>(width) * height;
    // Odd sizes round the chroma planes up so the last column and row have chroma.
    const size_t cw = static_cast<size_t>(width + 1) / 2;
    const size_t chroma = cw * static_cast<size_t>((height + 1) / 2);
    const size_t total = sizeof(__BV_PICTURE_S__) + pixels + 2 * chroma;
    // Not calloc: the pixels are written by the caller, and zeroing megabytes of
    // fresh pages per picture stalls the decode thread.
    auto* pic = static_cast<__BV_PICTURE_S__*>(std::malloc(total));
    if (!pic)
        return nullptr;
    std::memset(pic, 0, sizeof(__BV_PICTURE_S__));
    uint8_t* base = reinterpret_cast<uint8_t*>(pic + 1);
    pic->head.magic = BV_FRAME_MAGIC;
    pic->dec.yPlane = base;
    pic->dec.uPlane = base + pixels;
    pic->dec.vPlane = base + pixels + chroma;
    pic->dec.width = width;
    pic->dec.height = height;
    pic->dec.yStride = width;
    pic->dec.uvStride = static_cast<int32_t>(cw);
    return pic;
}

__BV_PICTURE_S__* bv_picture_wrap(const __BV_FRAME_S__* head, void* avFrame)
{
    auto* frame = static_cast<AVFrame*>(avFrame);
    if (!frame)
        return nullptr;
    auto* pic = static_cast<__BV_PICTURE_S__*>(std::calloc(1, sizeof(__BV_PICTURE_S__)));
    if (!pic)
        return nullptr;
    if (head)
        std::memcpy(&pic->head, head, sizeof pic->head);
    pic->dec.yPlane = frame->data[0];
    pic->dec.uPlane = frame->data[1];
    pic->dec.vPlane = frame->data[2];
    pic->dec.decoderFrame = frame;
    pic->dec.width = frame->width;
    pic->dec.height = frame->height;
    pic->dec.yStride = frame->linesize[0];
    pic->dec.uvStride = frame->linesize[1];
    pic->dec.channel = head ? bv_frame_channel(head) : 0;
    return pic;
}

void bv_picture_drop_reduction(__BV_PICTURE_S__* pic)
{
    if (!pic)
        return;
    std::free(pic->reduction);
    pic->reduction = nullptr;
}

void bv_picture_free(__BV_PICTURE_S__* pic)
{
    if (!pic)
        return;
    std::free(pic->reduction);
    if (pic->dec.decoderFrame) {
        auto* frame = static_cast<AVFrame*>(pic->dec.decoderFrame);
        av_frame_free(&frame);
    }
    std::free(pic);
}
