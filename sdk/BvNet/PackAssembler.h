#pragma once
// Joins the packs of one frame number into one media frame record.
#include "BvSyncSocketWrapper.h"

#include <cstdint>
#include <vector>

namespace bvnet {

class PackAssembler
{
public:
    // True when this pack completed its frame (Frame()/FrameLength() then hold it).
    bool AddPack(const PackBuf& pack);
    const uint8_t* Frame() const { return m_buf.data(); }
    uint32_t FrameLength() const { return m_frameLen; }
    uint32_t FrameNo() const { return m_frameNo; }
    // Drops completed frames until an 'I' or 'V' frame completes.
    bool WaitingForKey() const { return m_waitKey; }

private:
    // False when the pack's head cannot belong to a frame of the allowed size.
    bool StartFrame(const PackBuf& pack);

    std::vector<uint8_t> m_buf;
    std::vector<bool> m_have;
    uint32_t m_frameNo = 0;
    uint32_t m_slot = 1400;
    uint32_t m_packCount = 0;
    uint32_t m_received = 0;
    size_t m_extent = 0;
    uint32_t m_frameLen = 0;
    bool m_active = false;
    bool m_complete = false;
    bool m_waitKey = false;
};

}  // namespace bvnet
