#pragma once
// Byte-level access to the 40-byte head of a media frame record as it lies in a record file
// or a frame buffer. File code reads and writes heads through these helpers so that it never
// depends on the in-memory layout of a struct (files are little-endian whatever the host).
#include <cstdint>
#include <cstring>

namespace bvrec {

constexpr int kFrameHeadLen = 40;
// Readers' frame buffer: 2 MiB of payload plus the head.
constexpr int kFrameBufCapacity = 2 * 1024 * 1024 + 40;
constexpr uint32_t kMaxFramePayload = 0x1000000;  // 16 MiB, never a sane payload beyond it

inline uint16_t rd16le(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t rd32le(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t rd64le(const uint8_t *p) { return uint64_t(rd32le(p)) | (uint64_t(rd32le(p + 4)) << 32); }
inline void wr16le(uint8_t *p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void wr32le(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void wr64le(uint8_t *p, uint64_t v)
{
    for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline uint32_t rd32be(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint16_t rd16be(const uint8_t *p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint64_t rd64be(const uint8_t *p) { return (uint64_t(rd32be(p)) << 32) | rd32be(p + 4); }

// Field offsets of the frame head.
namespace fh {
constexpr int Magic = 0, Type = 4, Codec = 5, Channel = 6, Flags = 7, Number = 8, Length = 12,
              Time = 16, Stamp = 24, Width = 32, Height = 34, SampleRate = 32, Fps = 36,
              AudioChannels = 36, AudioBits = 37, Extra = 38, BlockSize = 38;
}

inline bool hasFrameMagic(const uint8_t *h) { return std::memcmp(h, "BvFm", 4) == 0; }
inline char frameType(const uint8_t *h) { return char(h[fh::Type]); }
inline uint8_t frameCodec(const uint8_t *h) { return h[fh::Codec]; }
inline uint32_t frameLength(const uint8_t *h) { return rd32le(h + fh::Length); }
inline uint32_t frameNumber(const uint8_t *h) { return rd32le(h + fh::Number); }
inline uint64_t frameTime(const uint8_t *h) { return rd64le(h + fh::Time); }
inline bool isVideoType(char t) { return t == 'I' || t == 'P' || t == 'V'; }
// Distance back to the key frame a 'V' frame refers to (bits 2-12 of the last 16-bit field).
inline uint32_t refDistance(const uint8_t *h) { return (rd16le(h + fh::Extra) >> 2) & 0x7FF; }
// Decode this frame but do not display it.
inline void markDecodeOnly(uint8_t *h) { h[fh::Flags] |= 1; }

// H.264 and H.265 payloads are Annex B byte streams.
inline bool isNalCodec(uint8_t codec)
{
    return codec == 1 || codec == 2 || codec == 7 || codec == 8 || codec == 9 || codec == 10;
}
inline bool isH265Codec(uint8_t codec) { return codec == 7 || codec == 8 || codec == 10; }
inline bool isMjpegCodec(uint8_t codec) { return codec == 4 || codec == 5; }

// Record length on disk of a private-format or bare-stream frame: head and payload padded to 8.
inline uint64_t paddedRecordLength(uint32_t payload) { return (uint64_t(payload) + 40 + 7) & ~uint64_t(7); }

// An audio block header: 0x00 0x01 and a little-endian count of 16-bit words = block / 2 - 2.
inline bool hasBlockHeader(const uint8_t *block, uint32_t blockSize)
{
    return blockSize >= 4 && block[0] == 0x00 && block[1] == 0x01 && rd16le(block + 2) == blockSize / 2 - 2;
}

}  // namespace bvrec
