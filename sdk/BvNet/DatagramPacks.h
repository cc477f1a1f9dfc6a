#pragma once
// Media packs that come one a datagram (the live stream's UDP variant): the reading of one
// datagram as a pack, and the joining of packs into frames when packs may be lost or come out
// of order. Only frames whose every pack arrived go on; after a lost video frame the 'P'
// frames wait for the next key frame, since they cannot be decoded without what was lost.
#include "BvSyncSocketWrapper.h"
#include "PackAssembler.h"

#include <cstddef>
#include <cstdint>

namespace bvnet {

// Largest datagram a pack can fill: its head, the longest extension and the largest data.
constexpr size_t kMaxPackDatagram = PackBuf::kHead + 252 + PackBuf::kMaxData;

// Reads one datagram as a pack: false unless it holds exactly one whole pack whose data fits
// (its index is the assembler's to check).
bool ParsePackDatagram(const uint8_t* d, size_t n, PackBuf& pack);

class DatagramFrameJoiner
{
public:
    enum class Result {
        None,     // nothing to hand on yet
        Frame,    // Frame()/FrameLength() hold a frame that may go on
        Dropped,  // a frame completed but cannot be shown (it follows a loss)
        Bad,      // not a pack
    };
    Result Add(const uint8_t* datagram, size_t n);
    uint8_t* Frame() { return const_cast<uint8_t*>(m_assembler.Frame()); }
    uint32_t FrameLength() const { return m_assembler.FrameLength(); }
    // Frames that completed and went on, and those that completed after a loss.
    uint64_t Frames() const { return m_frames; }
    uint64_t DroppedFrames() const { return m_dropped; }

private:
    PackBuf m_pack;
    PackAssembler m_assembler;
    bool m_gap = true;  // no key frame yet, or a video frame was lost since the last one
    uint32_t m_lastVideo = 0;
    uint64_t m_frames = 0;
    uint64_t m_dropped = 0;
};

}  // namespace bvnet
