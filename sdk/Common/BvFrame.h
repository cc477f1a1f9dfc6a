#pragma once
// The media frame record every compressed video or audio frame travels in, the
// decoded picture records built from it, and the checks that keep a malformed
// record from being read past its end.
#include <cstddef>
#include <cstdint>

// "BvFm" read as a little-endian 32-bit number.
constexpr uint32_t BV_FRAME_MAGIC = 0x6D467642u;
constexpr uint32_t BV_FRAME_HEAD_SIZE = 40;
// Largest payload a device may send in one record.
constexpr uint32_t BV_FRAME_MAX_PAYLOAD = 0x1000000u;

enum : char {
    BV_FRAME_TYPE_I = 'I',
    BV_FRAME_TYPE_P = 'P',
    BV_FRAME_TYPE_V = 'V',  // refresh key frame, decodable after the last 'I'
    BV_FRAME_TYPE_A = 'A',
};

// Byte 7.
constexpr uint8_t BV_FRAME_FLAG_NO_DISPLAY = 0x01;
// Byte 38 of a video frame.
constexpr uint16_t BV_FRAME_EXTRA_FISHEYE = 1u << 13;

#pragma pack(push, 1)
typedef struct __BV_FRAME_S__
{
    uint32_t magic;       // BV_FRAME_MAGIC
    char type;            // 'I', 'P', 'V', 'A'
    uint8_t codec;        // video or audio codec number
    uint8_t channel;      // bits 0-6 channel, bit 7 reserved
    uint8_t flags;        // bit 0: decode, do not display
    uint32_t frameNo;     // consecutive for the video frames of a stream
    uint32_t length;      // payload bytes after the head
    uint64_t time;        // device clock, microseconds since 1970-01-01
    uint64_t timestamp;   // pacing stamp, microseconds
    union {
        struct {
            uint16_t width;
            uint16_t height;
        } video;
        uint32_t sampleRate;  // audio
    };
    uint8_t frameRate;    // video: frames per second; audio: channels
    uint8_t reserved;     // video: 0; audio: bits per sample
    uint16_t extra;       // video: 'V' distance in bits 2-12, fish-eye bit 13; audio: block size
    // payload follows
} BV_FRAME_S;
#pragma pack(pop)
static_assert(sizeof(__BV_FRAME_S__) == BV_FRAME_HEAD_SIZE, "frame head is 40 bytes");

// Video codec numbers and what decodes them.
enum BvVideoCodecKind { BV_VCODEC_NONE = 0, BV_VCODEC_H264, BV_VCODEC_H265, BV_VCODEC_MJPEG };
BvVideoCodecKind bv_video_codec_kind(uint8_t codec);
// The number that decides whether a decoder must be recreated (9 counts as 2, 10 as 8).
uint8_t bv_video_codec_family(uint8_t codec);
// Codecs 1, 2, 7, 8, 9, 10: Annex B byte streams.
bool bv_codec_is_annexb(uint8_t codec);

// Audio codec numbers.
enum : uint8_t {
    BV_ACODEC_G711A = 1,
    BV_ACODEC_G711U = 2,
    BV_ACODEC_ADPCM = 3,
    BV_ACODEC_AAC = 10,
    BV_ACODEC_ADPCM2 = 35,
    BV_ACODEC_G726_16 = 36,
    BV_ACODEC_G726_24 = 37,
    BV_ACODEC_G726_32 = 38,
    BV_ACODEC_G726_40 = 39,
};

inline bool bv_frame_is_video(const __BV_FRAME_S__* f)
{
    return f->type == BV_FRAME_TYPE_I || f->type == BV_FRAME_TYPE_P || f->type == BV_FRAME_TYPE_V;
}
inline bool bv_frame_is_key(const __BV_FRAME_S__* f)
{
    return f->type == BV_FRAME_TYPE_I || f->type == BV_FRAME_TYPE_V;
}
inline uint8_t bv_frame_channel(const __BV_FRAME_S__* f) { return f->channel & 0x7F; }
inline uint16_t bv_frame_vdistance(const __BV_FRAME_S__* f) { return (f->extra >> 2) & 0x7FF; }
inline const uint8_t* bv_frame_payload(const __BV_FRAME_S__* f)
{
    return reinterpret_cast<const uint8_t*>(f) + BV_FRAME_HEAD_SIZE;
}
inline uint8_t* bv_frame_payload(__BV_FRAME_S__* f)
{
    return reinterpret_cast<uint8_t*>(f) + BV_FRAME_HEAD_SIZE;
}

// Result of checking a record of `size` bytes before anything reads it.
enum BvFrameCheck {
    BV_FRAME_OK = 0,
    BV_FRAME_SHORT,       // fewer than 40 bytes
    BV_FRAME_BAD_MAGIC,
    BV_FRAME_TOO_LONG,    // payload length above 16 MiB
    BV_FRAME_TRUNCATED,   // payload length runs past the bytes given
};
BvFrameCheck bv_frame_check(const void* data, size_t size);

// Converts H.264/H.265 payloads to four-byte start codes (see BvFrame.cpp).
// Writes the destination record (head + payload, rest of the capacity zeroed) and
// returns its size in bytes, or -1 when the source is not a whole record or the
// result does not fit into dstCapacity.
int convert_to_standard_frame(const void* src, size_t srcSize, void* dst, size_t dstCapacity);

// The first 00 00 01 that begins at or after `from` and ends before `end`; `end` when there is
// none (also when `from` is at or past `end`). Every Annex B walk of the tree searches with it.
const uint8_t* bv_find_start_code3(const uint8_t* from, const uint8_t* end);

// The NAL units of an Annex B payload with three- or four-byte start codes, one after another,
// as convert_to_standard_frame cuts them: bytes before the first start code belong to no unit,
// a unit ends before the next start code (four-byte form included), and empty units count.
// The conversion and the MP4 writer, which writes units straight from the frame, cut them here.
class BvAnnexBUnits
{
public:
    BvAnnexBUnits(const uint8_t* begin, const uint8_t* end);
    // The next unit; false after the last.
    bool next(const uint8_t*& unit, size_t& length);

private:
    const uint8_t* m_at;  // the next start code, or m_end
    const uint8_t* m_end;
};
// True when the payload starts with 00 00 00 01.
bool bv_payload_has_4byte_startcode(const __BV_FRAME_S__* f);

// Audio payloads: a block may begin with 00 01 <count LE16>, count = blockSize/2 - 2.
// Decided once per record from the first block.
bool bv_audio_blocks_have_header(const uint8_t* payload, size_t length, uint16_t blockSize);

// A decoded picture in I420 (NV12 when vPlane is null).
typedef struct __BV_DEC_FRAME_S__
{
    uint8_t* yPlane;
    uint8_t* uPlane;
    uint8_t* vPlane;
    void* decoderFrame;  // the decoder's frame holding the planes, released with the picture
    int32_t width;
    int32_t height;
    int32_t yStride;
    int32_t uvStride;
    uint16_t flags;
    uint8_t channel;
} BV_DEC_FRAME_S;

// The record of a picture over packed I420 planes (Y stride = width, U and V stride = width / 2),
// everything else zero.
inline __BV_DEC_FRAME_S__ bv_packed_i420(uint8_t* y, uint8_t* u, uint8_t* v, int32_t width, int32_t height)
{
    __BV_DEC_FRAME_S__ f {};
    f.yPlane = y;
    f.uPlane = u;
    f.vPlane = v;
    f.width = width;
    f.height = height;
    f.yStride = width;
    f.uvStride = width / 2;
    return f;
}

// A picture's planes box-reduced for a view of forWidth x forHeight (the whole picture shown),
// made by the decode step while the picture is still in the cache; the packed planes follow.
typedef struct BvPictureReduction
{
    __BV_DEC_FRAME_S__ dec;
    int32_t forWidth;
    int32_t forHeight;
} BvPictureReduction;

// The record queued for display: the source head, the planes, its reduction (owned, may be
// null), then the pixels when the picture owns them.
typedef struct __BV_PICTURE_S__
{
    __BV_FRAME_S__ head;
    __BV_DEC_FRAME_S__ dec;
    BvPictureReduction* reduction;
    // packed pixels follow when owned
} BV_PICTURE_S;

// One block: records (zeroed) plus packed I420 planes (contents undefined) (Y stride = width, UV stride =
// (width + 1) / 2). Returns null for sizes that are not positive or too large.
__BV_PICTURE_S__* bv_picture_alloc(int32_t width, int32_t height);
// A picture whose planes stay in a decoder frame (AVFrame*) it takes over.
__BV_PICTURE_S__* bv_picture_wrap(const __BV_FRAME_S__* head, void* avFrame);
void bv_picture_free(__BV_PICTURE_S__* pic);
// Frees the picture's reduction, if any.
void bv_picture_drop_reduction(__BV_PICTURE_S__* pic);
