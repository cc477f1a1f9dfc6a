#pragma once
// Cuts the RTSP client's units into the network SDK's frame records ("BvFm"): the units of one
// access unit become one video frame with four-byte start codes, each JPEG picture a frame,
// each audio packet an 'A' frame. Not thread-safe: one stream's units arrive on one thread.
#include "BvStream.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace bvonvif {

class OnvifFrameAssembler
{
public:
    static constexpr uint32_t kMaxFrame = 4u * 1024 * 1024;
    using FrameSink = std::function<void(std::vector<uint8_t>&& frame)>;
    using StatusSink = std::function<void(int code)>;

    OnvifFrameAssembler(FrameSink frames, StatusSink status);

    // The stream's values from the encoder query (0 when unknown).
    void setStreamValues(int width, int height, int frameRate);
    void unit(const MediaData& media, const uint8_t* data, uint32_t length, bool last, uint64_t time);
    uint32_t frameCount() const { return m_frameCount; }

private:
    void video(const MediaData& media, const uint8_t* data, uint32_t length, bool last, uint64_t time);
    void audio(const MediaData& media, const uint8_t* data, uint32_t length, uint64_t time);
    bool append(const uint8_t* data, uint32_t length);
    void complete(const MediaData& media, uint64_t time);
    void clear();

    FrameSink m_frames;
    StatusSink m_status;
    std::vector<uint8_t> m_buffer;  // the payload being collected
    uint8_t m_codec = 0;            // 1 H.264, 7 H.265, 5 JPEG
    bool m_key = false;             // the access unit holds a key picture
    bool m_picture = false;         // ... and any picture at all
    bool m_dropping = false;        // the rest of an access unit that overflowed
    bool m_infoRead = false;
    int m_width = 0, m_height = 0, m_frameRate = 0;
    uint32_t m_frameCount = 0;
};

}  // namespace bvonvif
