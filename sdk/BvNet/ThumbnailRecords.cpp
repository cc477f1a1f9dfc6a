#include "ThumbnailRecords.h"

#include "BvNetThumbnails.h"
#include "MsgHead.h"
#include "PictureFile.h"

#include "Common/BvFrame.h"

#include <algorithm>
#include <cstring>

namespace bvnet {

namespace {
constexpr uint8_t kThumbPackPicture = 0;
constexpr uint8_t kThumbPackBatchEnd = 3;
constexpr uint8_t kThumbPackResponse = 5;
}  // namespace

ThumbnailReceiver::ThumbnailReceiver(const ThumbnailLayout& layout)
    : m_layout(layout)
    , m_response(layout.kept, 0)
{
}

ThumbnailReceiver::Event ThumbnailReceiver::Add(const PackBuf& pack)
{
    switch (pack.packType) {
    case kThumbPackBatchEnd:
        return Event::End;
    case kThumbPackResponse: {
        std::fill(m_response.begin(), m_response.end(), 0);
        std::memcpy(m_response.data(), pack.data, std::min<size_t>(pack.dataSize, m_response.size()));
        m_announced = ReadU32(m_response.data() + m_layout.sizeAt);
        // A picture that cannot hold its frame head, or larger than any picture we take, is
        // answered as none: the request gets its result and the batch goes on.
        if (m_announced < BV_FRAME_HEAD_SIZE || m_announced - BV_FRAME_HEAD_SIZE > kMaxPictureBytes) {
            m_kept = false;
            return Event::NoPicture;
        }
        m_kept = true;
        // Each picture is assembled afresh: pictures are stills, none waits for another.
        m_assembler.reset(new PackAssembler);
        return Event::None;
    }
    case kThumbPackPicture:
        if (!m_kept || !m_assembler || !m_assembler->AddPack(pack))
            return Event::None;
        // The picture belongs to its response only when it is exactly as long as announced.
        m_kept = false;
        return m_assembler->FrameLength() == m_announced ? Event::Picture : Event::None;
    default:
        return Event::None;
    }
}

const char* ThumbnailExtension(uint8_t format) { return format == 2 ? ".png" : ".jpg"; }

int WriteThumbnail(const std::string& path, uint8_t format, const uint8_t* frame, uint32_t length)
{
    if (format != 1 && format != 2)
        return BvNetThumbnailUnknownFormat;
    if (!frame || length < BV_FRAME_HEAD_SIZE
        || !WritePictureFile(path, frame + BV_FRAME_HEAD_SIZE, length - BV_FRAME_HEAD_SIZE))
        return BvNetThumbnailWriteFailed;
    return format == 2 ? BvNetThumbnailPngWritten : BvNetThumbnailJpegWritten;
}

}  // namespace bvnet
