#pragma once
// What a thumbnail fetch receives after its request was accepted: response records (pack kind
// 5), the pictures' frame records in packs, and the batch end (pack kind 3). The receiver pairs
// each picture with the response that announced it; nothing here touches a socket, so the
// whole reading can be driven from bytes.
#include "BvSyncSocketWrapper.h"
#include "PackAssembler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bvnet {

// Where a response record keeps its fields, and how much of it is kept.
struct ThumbnailLayout
{
    uint32_t kept;      // bytes kept (zero-padded)
    uint32_t sizeAt;    // 32-bit picture size including the 40-byte frame head; 0: no picture
    uint32_t formatAt;  // 1 JPEG, 2 PNG
};
constexpr ThumbnailLayout kPlaybackThumbnailLayout {112, 4, 8};
constexpr ThumbnailLayout kChannelThumbnailLayout {40, 12, 17};

class ThumbnailReceiver
{
public:
    enum class Event { None, NoPicture, Picture, End };

    explicit ThumbnailReceiver(const ThumbnailLayout& layout);

    // One received pack. NoPicture and Picture leave their response in Response() (and the
    // picture in Frame()) until the next call.
    Event Add(const PackBuf& pack);
    const uint8_t* Response() const { return m_response.data(); }
    const uint8_t* Frame() const { return m_assembler ? m_assembler->Frame() : nullptr; }
    uint32_t FrameLength() const { return m_assembler ? m_assembler->FrameLength() : 0; }
    uint8_t Format() const { return m_response[m_layout.formatAt]; }

private:
    ThumbnailLayout m_layout;
    std::vector<uint8_t> m_response;
    bool m_kept = false;        // a response waits for its picture
    uint32_t m_announced = 0;   // its picture size
    std::unique_ptr<PackAssembler> m_assembler;
};

// The file name of a picture of `format` (".png" for 2, ".jpg" otherwise).
const char* ThumbnailExtension(uint8_t format);
// Writes the payload of a frame record (head then payload) to `path`; a status code of
// BvNetThumbnails.h: 5 or 6 written, 1 a format other than 1 or 2 (nothing written), 2 the
// file could not be written (nothing left behind).
int WriteThumbnail(const std::string& path, uint8_t format, const uint8_t* frame, uint32_t length);

}  // namespace bvnet
