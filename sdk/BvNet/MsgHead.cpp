#include "MsgHead.h"

#include <cstdio>

namespace bvnet {

MsgBuf::MsgBuf() : m_inline(new uint8_t[kInlineArea]) { std::memset(m_inline.get(), 0, kInlineArea); }

void MsgBuf::Clear()
{
    head = MsgHeadWrap();
    std::memset(m_inline.get(), 0, 1024);  // what a reader may look at without a length check
}

bool MsgBuf::Prepare(uint32_t extLen, uint32_t len)
{
    if (len > kMaxBody || extLen > 252)
        return false;
    if (size_t(extLen) + len <= kInlineArea) {
        m_large.reset();
        m_largeCap = 0;
        return true;
    }
    if (!m_large || m_largeCap < len) {
        m_large.reset(new (std::nothrow) uint8_t[len]);
        if (!m_large) {
            m_largeCap = 0;
            return false;
        }
        m_largeCap = len;
    }
    // Not cleared: every byte is written by the receive or the copy that follows, so a
    // hostile length costs no work before its bytes arrive.
    return true;
}

bool MsgBuf::Assign(const uint8_t* msg, size_t available)
{
    if (available < sizeof(MsgHeadWrap))
        return false;
    MsgHeadWrap h;
    std::memcpy(&h, msg, sizeof h);
    if (sizeof h + size_t(h.extLen()) + h.bodyLen > available)
        return false;
    if (!Prepare(h.extLen(), h.bodyLen))
        return false;
    head = h;
    std::memcpy(Ext(), msg + sizeof h, h.extLen());
    std::memmove(Body(), msg + sizeof h + h.extLen(), h.bodyLen);
    return true;
}

}  // namespace bvnet
