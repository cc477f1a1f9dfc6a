#include "PackAssembler.h"

#include "Common/BvFrame.h"

#include <algorithm>
#include <cstring>

namespace bvnet {

namespace {
bool IsKeyType(uint8_t t) { return t == 'I' || t == 'V'; }
}  // namespace

bool PackAssembler::StartFrame(const PackBuf& pack)
{
    // An 'I' or 'V' frame left incomplete spoils what depends on it.
    if (m_active && !m_complete && m_received > 0 && !m_buf.empty() && IsKeyType(m_buf.size() > 4 ? m_buf[4] : 0))
        m_waitKey = true;
    m_received = 0;
    m_extent = 0;
    m_frameLen = 0;
    m_complete = false;
    m_active = false;
    const uint32_t slot = (pack.extBits & 3) ? 8192 : 1400;
    // The head's count decides nothing by itself: a frame whose last pack would start past
    // the largest frame record is refused before any room is made for it.
    if (uint64_t(pack.packCount - 1) * slot >= uint64_t(40) + BV_FRAME_MAX_PAYLOAD) {
        m_waitKey = true;
        return false;
    }
    m_frameNo = pack.frameNo;
    m_slot = slot;
    m_packCount = pack.packCount;
    m_active = true;
    if (!m_buf.empty())
        std::memset(m_buf.data(), 0, std::min<size_t>(m_buf.size(), 40));
    m_have.assign(m_packCount, false);
    return true;
}

bool PackAssembler::AddPack(const PackBuf& pack)
{
    if (pack.packType != 0) {
        m_waitKey = true;
        return false;
    }
    if (pack.packCount == 0 || pack.packIndex >= pack.packCount)
        return false;
    if (!m_active || m_complete || pack.frameNo != m_frameNo || pack.packCount != m_packCount) {
        if (!StartFrame(pack))
            return false;
    }
    // A pack longer than its slot would spill into its neighbour's place or past the buffer.
    if (pack.dataSize > m_slot)
        return false;
    if (m_have[pack.packIndex])
        return false;
    // Room grows with the packs that really came (in 64 KiB steps), never past one
    // largest frame plus a slot, so a hostile head costs no more than its packs.
    const size_t end = size_t(pack.packIndex) * m_slot + pack.dataSize;
    if (m_buf.size() < std::max<size_t>(end, 40)) {
        const size_t rounded = (std::max<size_t>(end, 40) + 65535) / 65536 * 65536;
        m_buf.resize(rounded);
    }
    m_have[pack.packIndex] = true;
    std::memcpy(m_buf.data() + size_t(pack.packIndex) * m_slot, pack.data, pack.dataSize);
    ++m_received;
    m_extent = std::max<size_t>(m_extent, size_t(pack.packIndex) * m_slot + pack.dataSize);
    if (m_received < m_packCount)
        return false;
    m_complete = true;
    const size_t cap = size_t(m_packCount) * m_slot;
    uint32_t payload = 0;
    std::memcpy(&payload, m_buf.data() + 12, 4);
    const uint8_t type = m_buf[4];
    if (cap <= 40 || m_extent <= 40 || uint64_t(40) + payload > m_extent || payload > BV_FRAME_MAX_PAYLOAD) {
        m_waitKey = true;
        return false;
    }
    m_frameLen = 40 + payload;
    if (m_waitKey) {
        if (!IsKeyType(type))
            return false;
        m_waitKey = false;
    }
    return true;
}

}  // namespace bvnet
