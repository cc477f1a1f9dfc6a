#include "DatagramPacks.h"

#include "Common/BvFrame.h"

#include <cstring>

namespace bvnet {

bool ParsePackDatagram(const uint8_t* d, size_t n, PackBuf& pack)
{
    if (!d || n < PackBuf::kHead)
        return false;
    const uint32_t extLen = d[0] & 0xFCu;
    uint16_t size;
    std::memcpy(&size, d + 10, 2);
    if (size > PackBuf::kMaxData || n != PackBuf::kHead + extLen + size)
        return false;
    pack.extBits = d[0];
    pack.packType = d[1];
    std::memcpy(&pack.packCount, d + 2, 2);
    std::memcpy(&pack.frameNo, d + 4, 4);
    std::memcpy(&pack.packIndex, d + 8, 2);
    pack.dataSize = size;
    std::memcpy(pack.ext, d + PackBuf::kHead, extLen);
    std::memcpy(pack.data, d + PackBuf::kHead + extLen, size);
    return true;
}

DatagramFrameJoiner::Result DatagramFrameJoiner::Add(const uint8_t* datagram, size_t n)
{
    if (!ParsePackDatagram(datagram, n, m_pack))
        return Result::Bad;
    if (!m_assembler.AddPack(m_pack))
        return Result::None;
    const uint8_t* f = m_assembler.Frame();
    if (m_assembler.FrameLength() < BV_FRAME_HEAD_SIZE || std::memcmp(f, "BvFm", 4) != 0)
        return Result::None;
    uint32_t number;
    std::memcpy(&number, f + 8, 4);
    const uint8_t type = f[4];
    if (type == 'I') {
        m_gap = false;
        m_lastVideo = number;
    } else if (type == 'P') {
        // Video frames are numbered one after the other: a jump is a frame that never came.
        const bool follows = !m_gap && number == m_lastVideo + 1;
        m_lastVideo = number;
        if (!follows) {
            m_gap = true;
            ++m_dropped;
            return Result::Dropped;
        }
    }
    ++m_frames;
    return Result::Frame;
}

}  // namespace bvnet
