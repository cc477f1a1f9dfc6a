#pragma once
// The 16-byte little-endian message head of the private protocol and the
// receive buffer of one message.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the wire format is little-endian");

namespace bvnet {

constexpr uint32_t kMaxBody = 16777216;       // bodies above this are refused
constexpr uint32_t kInlineArea = 102400;      // extension + body kept without allocation
constexpr uint16_t kMainSrp = 10000;
constexpr uint16_t kSubSrpPublic = 10001;
constexpr uint16_t kSubSrpProof = 10002;
constexpr uint16_t kMainEnvelope = 10003;
constexpr uint16_t kMainHeartbeat = 32;
constexpr uint16_t kMainOpenStream = 71;
constexpr uint16_t kMainKeyFrameRequest = 87;

#pragma pack(push, 1)
struct MsgHeadWrap
{
    uint8_t extBits = 0;   // upper six bits: extension length; low two: protection bits
    uint8_t flag = 0;
    int16_t result = 0;
    uint16_t mainType = 0;
    uint16_t subType = 0;
    uint32_t bodyLen = 0;
    uint32_t seq = 0;

    uint32_t extLen() const { return extBits & 0xFCu; }
    uint8_t protBits() const { return extBits & 0x03u; }
    void setProtBits(uint8_t bits) { extBits = uint8_t((extBits & 0xFCu) | (bits & 0x03u)); }
};
#pragma pack(pop)
static_assert(sizeof(MsgHeadWrap) == 16, "message head is 16 bytes");

inline MsgHeadWrap MakeHead(uint16_t mainType, uint16_t subType, uint32_t bodyLen, uint32_t seq,
                            uint8_t protBits = 0)
{
    MsgHeadWrap h;
    h.extBits = protBits & 0x03u;
    h.mainType = mainType;
    h.subType = subType;
    h.bodyLen = bodyLen;
    h.seq = seq;
    return h;
}

inline uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void WriteU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// One received message: the head, then the extension and the body in the inline
// area when both fit, else the body in a buffer of its own.
class MsgBuf
{
public:
    MsgBuf();
    MsgHeadWrap head;

    void Clear();
    uint8_t* Ext() { return m_inline.get(); }
    const uint8_t* Ext() const { return m_inline.get(); }
    uint8_t* Body() { return m_large ? m_large.get() : m_inline.get() + head.extLen(); }
    const uint8_t* Body() const { return m_large ? m_large.get() : m_inline.get() + head.extLen(); }
    bool BodyIsLarge() const { return m_large != nullptr; }
    // Makes room for a body of `len` bytes behind an extension of `extLen`; false above 16 MiB.
    bool Prepare(uint32_t extLen, uint32_t len);
    // Replaces the content with a whole message (head, extension, body) taken from `msg`.
    bool Assign(const uint8_t* msg, size_t available);

private:
    std::unique_ptr<uint8_t[]> m_inline;
    std::unique_ptr<uint8_t[]> m_large;
    uint32_t m_largeCap = 0;
};

}  // namespace bvnet
