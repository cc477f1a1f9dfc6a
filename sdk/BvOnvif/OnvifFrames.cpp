/*
 * Gathers the units of one access unit in m_buffer and hands the finished frame, a fixed head
 * followed by the payload, to the frame sink. unit() sorts by medium, video() filters and appends
 * until the unit marked `last`, and complete() takes the picture size from a key picture and fills
 * the head; audio() goes round the buffer. H.264 and H.265 frames are held back until m_infoRead
 * is set. An access unit that outgrows the bound is dropped up to its last unit and reported
 * through the status sink.
 */
#include "OnvifFrames.h"

#include "Common/BvFrame.h"
#include "SpsParse.h"

#include <cstring>
#include <string>

namespace bvonvif {

namespace {

// The match is exact and case-sensitive; a name that is not in the table gets 10 instead of an
// error, so its packets still go out.
uint8_t audioCodec(const char* name)
{
    static const struct { const char* name; uint8_t codec; } table[] = {
        {"PCMA", 1}, {"PCMU", 2}, {"DVI4", 3}, {"G726-16", 4}, {"G726-24", 5},
        {"G726-32", 6}, {"G726-40", 7}, {"GSM", 27}, {"G722", 30},
    };
    for (const auto& e : table)
        if (std::strcmp(name, e.name) == 0)
            return e.codec;
    return 10;
}

}  // namespace

OnvifFrameAssembler::OnvifFrameAssembler(FrameSink frames, StatusSink status)
    : m_frames(std::move(frames)), m_status(std::move(status))
{
    // vector::clear keeps the capacity, so this one reservation serves later frames up to 1 MiB
    // without reallocation.
    m_buffer.reserve(1024 * 1024);
}

void OnvifFrameAssembler::setStreamValues(int width, int height, int frameRate)
{
    m_width = width;
    m_height = height;
    m_frameRate = frameRate;
}

// Leaves m_dropping and m_codec alone: append() calls this on an overflow and then still needs the
// rest of the access unit skipped.
void OnvifFrameAssembler::clear()
{
    m_buffer.clear();
    m_key = false;
    m_picture = false;
}

void OnvifFrameAssembler::unit(const MediaData& media, const uint8_t* data, uint32_t length, bool last, uint64_t time)
{
    // The codec field may fill its array without a terminator. Ending the copy with a zero lets
    // video() and audio() read it as a C string.
    char codec[sizeof media.codec + 1] = {};
    std::memcpy(codec, media.codec, sizeof media.codec);
    MediaData m = media;
    std::memcpy(m.codec, codec, sizeof m.codec);
    m.codec[sizeof m.codec - 1] = 0;
    if (std::strncmp(media.medium2, "audio", sizeof media.medium2) == 0) {
        audio(m, data, length, time);
        return;
    }
    if (std::strncmp(media.medium, "video", sizeof media.medium) != 0 || !data || !length)
        return;
    video(m, data, length, last, time);
}

bool OnvifFrameAssembler::append(const uint8_t* data, uint32_t length)
{
    // The bound covers the whole frame: head, 4-byte start code and payload together must stay
    // below 4194304 bytes.
    const size_t needed = m_buffer.size() + 4 + length;
    if (needed + BV_FRAME_HEAD_SIZE >= kMaxFrame) {
        clear();
        m_dropping = true;
        m_status(BvStreamOpenFailed);
        return false;
    }
    static const uint8_t sc[4] = {0, 0, 0, 1};
    m_buffer.insert(m_buffer.end(), sc, sc + 4);
    m_buffer.insert(m_buffer.end(), data, data + length);
    return true;
}

void OnvifFrameAssembler::video(const MediaData& media, const uint8_t* data, uint32_t length, bool last, uint64_t time)
{
    const std::string codec = media.codec;
    if (codec == "JPEG") {
        clear();
        if (length + BV_FRAME_HEAD_SIZE >= kMaxFrame)
            return;  // a picture above the bound is dropped
        m_codec = 5;
        m_key = m_picture = true;
        m_infoRead = true;
        m_buffer.assign(data, data + length);
        complete(media, time);
        return;
    }
    const bool h264 = codec == "H264";
    if (!h264 && codec != "H265")
        return;
    const uint8_t codecByte = h264 ? 1 : 7;
    // Units gathered under the old codec cannot be finished under the new one, so they are
    // discarded.
    if (m_codec != codecByte) {
        clear();
        m_codec = codecByte;
    }
    // Units that are neither a picture's slices, its SEI nor a parameter set (delimiters, end of
    // sequence or stream, filler) are left out without failing the stream: every stream may
    // carry them, the decoder needs none of them, and an end-of-stream unit inside a frame would
    // tell it that the stream had ended. In H.265 every type from 0 to 9 is a picture's slice
    // (trailing, sub-layer switching and leading pictures), so all of them make frames, and 38
    // is filler data, not a key picture.
    bool keep = false, picture = false, key = false;
    if (h264) {
        // The low five bits are the type: 0x65 gives 5, a key slice, and 0x67 gives 7, a sequence
        // parameter set.
        const int type = data[0] & 0x1F;
        // Slices, SEI and parameter sets make the picture; delimiters and the rest go.
        picture = type == 1 || type == 5;
        key = type == 5;
        keep = picture || type == 6 || type == 7 || type == 8;
    } else {
        // H.265 keeps the type in the six bits after the first: 0x26 gives 19, a key picture, and
        // 0x40 gives 32, a parameter set.
        const int type = (data[0] >> 1) & 0x3F;
        picture = type <= 9 || (type >= 16 && type <= 21);
        key = type >= 16 && type <= 21;
        keep = picture || type == 32 || type == 33 || type == 34 || type == 39 || type == 40;
    }
    // The flags change only after a successful append, because an overflow has just cleared them.
    if (keep && !m_dropping) {
        if (append(data, length)) {
            m_picture = m_picture || picture;
            m_key = m_key || key;
        }
    }
    if (!last)
        return;
    // The overflowing access unit ends here; its buffer is already empty, so the next one starts
    // fresh.
    if (m_dropping) {
        m_dropping = false;
        return;
    }
    if (!m_picture)
        return;  // parameter sets alone wait for their picture
    complete(media, time);
}

void OnvifFrameAssembler::complete(const MediaData& media, uint64_t time)
{
    const bool jpeg = m_codec == 5;
    if (!jpeg) {
        if (m_key) {
            int w = m_width, h = m_height;
            // w and h start from the known size, and the members change only on a good parse. Once
            // a size has been read, a later parse failure keeps it and the frame still goes out.
            const int rc = ParseStreamInfo(m_buffer.data(), m_buffer.size(), &w, &h,
                                           m_codec == 1 ? SpsCodecH264 : SpsCodecH265);
            if (rc == 0 && w > 0 && h > 0) {
                m_width = w;
                m_height = h;
                m_infoRead = true;
            } else if (!m_infoRead) {
                // Without a size the first frame cannot be described; the next key picture tries
                // again.
                clear();
                m_status(BvStreamOpenFailed);
                return;
            }
        } else if (!m_infoRead) {
            clear();  // nothing decodes before the first key picture
            return;
        }
    }
    std::vector<uint8_t> frame(BV_FRAME_HEAD_SIZE + m_buffer.size());
    __BV_FRAME_S__ head{};
    head.magic = BV_FRAME_MAGIC;
    head.type = m_key ? BV_FRAME_TYPE_I : BV_FRAME_TYPE_P;
    head.codec = m_codec;
    head.channel = 0;
    head.frameNo = ++m_frameCount;
    head.length = uint32_t(m_buffer.size());
    head.time = time;
    head.timestamp = time;
    int w = media.width, h = media.height;
    if (m_width > 0 && m_height > 0) {
        w = m_width;
        h = m_height;
    }
    head.video.width = uint16_t(w);
    head.video.height = uint16_t(h);
    // The packet's own rate wins, then the encoder query's, then 25; 300 becomes 255 to fit the
    // byte.
    int fps = media.frameRate;
    if (fps <= 0)
        fps = m_frameRate > 0 ? m_frameRate : 25;
    head.frameRate = uint8_t(fps > 255 ? 255 : fps);
    head.reserved = 1;
    head.extra = 0;
    std::memcpy(frame.data(), &head, sizeof head);
    if (!m_buffer.empty())
        std::memcpy(frame.data() + BV_FRAME_HEAD_SIZE, m_buffer.data(), m_buffer.size());
    clear();
    m_frames(std::move(frame));
}

void OnvifFrameAssembler::audio(const MediaData& media, const uint8_t* data, uint32_t length, uint64_t time)
{
    // `extra` holds the length in 16 bits, hence the 0xFFFF limit.
    if (!data || !length || length + BV_FRAME_HEAD_SIZE >= kMaxFrame || length > 0xFFFF)
        return;
    std::vector<uint8_t> frame(BV_FRAME_HEAD_SIZE + length);
    __BV_FRAME_S__ head{};
    head.magic = BV_FRAME_MAGIC;
    head.type = BV_FRAME_TYPE_A;
    head.codec = audioCodec(media.codec);
    head.channel = 0;
    // Audio repeats the current video count without raising it: after 7 video frames it carries 7.
    head.frameNo = m_frameCount;
    head.length = length;
    head.time = time;
    head.timestamp = time;
    head.sampleRate = 8000;
    head.frameRate = 1;
    head.reserved = 16;
    head.extra = uint16_t(length);
    std::memcpy(frame.data(), &head, sizeof head);
    std::memcpy(frame.data() + BV_FRAME_HEAD_SIZE, data, length);
    m_frames(std::move(frame));
}

}  // namespace bvonvif
