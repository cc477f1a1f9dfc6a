#include "ParamReply.h"

#include "MsgHead.h"
#include "NetLog.h"

#include <algorithm>
#include <cstring>

namespace bvnet {

namespace {

// Hands a record of `own` bytes on at the client size `target`: a shorter one in a
// zeroed buffer of the client size, a longer one in place; the size field becomes the
// client size unless `keepFirstWord` (then only an in-place record gets it: a longer record
// never claims more than the client's size, as a caller copying by that word into its own
// record would write past it).
template <typename Deliver>
void Adapt(uint8_t* rec, uint32_t own, uint32_t target, bool keepFirstWord, Deliver&& deliver)
{
    if (own < target) {
        std::vector<uint8_t> buf(target, 0);
        std::memcpy(buf.data(), rec, own);
        if (!keepFirstWord && target >= 4)
            WriteU32(buf.data(), target);
        deliver(buf.data());
        return;
    }
    if (target >= 4)
        WriteU32(rec, target);
    deliver(rec);
}

}  // namespace

bool WalkParamReply(uint8_t* body, uint32_t length, const std::function<void(uint8_t*, uint32_t)>& head,
                    const std::function<void(uint8_t*, uint32_t, uint32_t)>& item)
{
    // The total word and the head record's size word at least.
    if (!body || length < 8)
        return false;
    const uint64_t len = length;
    const uint32_t total = ReadU32(body);
    if (total == 0 || uint64_t(total) + 4 != len)
        return false;
    // A record's size counts its own size word: one under 4 is no record (and a list read
    // after it would start inside it).
    const uint32_t headOwn = ReadU32(body + 4);
    if (headOwn < 4 || 4 + uint64_t(headOwn) > len)
        return false;
    if (head)
        head(body + 4, headOwn);
    uint64_t pos = 4 + uint64_t(headOwn);
    if (!item || pos == len)
        return true;
    if (pos + 4 > len)
        return false;
    const uint32_t listBytes = ReadU32(body + pos);
    pos += 4;
    const uint64_t listEnd = pos + listBytes;
    if (listEnd > len)
        return false;
    while (pos < listEnd) {
        // The entry's stride word and the item's size word must lie inside the list.
        if (pos + 8 > listEnd)
            return false;
        const uint32_t stride = ReadU32(body + pos);
        const uint64_t rec = pos + 4;
        const uint32_t own = ReadU32(body + rec);
        // A size word under 4 cannot hold itself: the next record would overlap this one
        // and the size written back in place would overwrite its first bytes.
        if (own < 4 || own > stride || rec + own > listEnd)
            return false;
        item(body + rec, own, stride);
        pos = rec + stride;
    }
    return true;
}

int ParseParamRsp(uint8_t* body, uint32_t length, void* dest, uint32_t headSize, BvNetParamHeadCallback headCb,
                  uint32_t itemSize, BvNetParamItemCallback itemCb, void* user, uint32_t code)
{
    const bool keep = code == kParamCodeKeepsFirstWord;
    const bool log = log::Enabled(log::FrameData);
    if (log) {
        log::Line("---get paramters paramSize=%d listParamSize=%d\n", int(headSize), int(itemSize));
        log::Line("---get paramters pos=%d posEnd=%d\n", 4, int(length));
    }
    std::function<void(uint8_t*, uint32_t)> onHead;
    // A caller that asks for no bytes gets no record: in place its size word would become 0.
    if ((dest || headCb) && headSize > 0) {
        onHead = [&](uint8_t* rec, uint32_t own) {
            Adapt(rec, own, headSize, keep, [&](uint8_t* r) {
                if (dest)
                    std::memcpy(dest, r, headSize);
                else
                    headCb(r, user, headSize);
            });
        };
    }
    std::function<void(uint8_t*, uint32_t, uint32_t)> onItem;
    int count = 0;
    if (itemCb && itemSize > 0) {
        onItem = [&](uint8_t* rec, uint32_t own, uint32_t stride) {
            if (log)
                log::Line("---get paramters count=%d rspListElementSize=%d rspListParamSize=%d\n", count,
                          int(stride), int(own));
            ++count;
            Adapt(rec, own, itemSize, keep, [&](uint8_t* r) { itemCb(r, user); });
        };
    }
    // Read before the walk, which may write the client size over the head's size word.
    const bool listFollows = length >= 8 && uint64_t(ReadU32(body + 4)) + 4 < length;
    if (!WalkParamReply(body, length, onHead, onItem))
        return 0;
    if (log)
        log::Line(onItem && listFollows ? "*****get paramters true\n" : "---get paramters true\n");
    return 1;
}

int ParseTemporaryParamRsp(uint8_t* body, uint32_t length, void* dest, uint32_t headSize,
                           BvNetParamItemCallback headCb, uint32_t itemSize, BvNetParamItemCallback itemCb,
                           void* user)
{
    if (!body || length == 0)
        return 1;
    const bool log = log::Enabled(log::FrameData);
    if (log) {
        log::Line("---get paramters paramSize=%d listParamSize=%d\n", int(headSize), int(itemSize));
        log::Line("---get paramters pos=%d posEnd=%d\n", dest ? 4 : 0, int(length));
    }
    if (length < 4)
        return 0;
    const uint64_t len = length;
    const uint32_t c = ReadU32(body);
    uint64_t first = 0;
    if (dest) {
        if (c == 0 || c > headSize)
            return 0;
        first = 4;
    } else if (c == 0 || length % c != 0) {
        return 0;
    }
    if (first + 4 > len)
        return 0;
    // As in a parameter reply, a size under 4 cannot hold its own size word; a record past
    // the end would be read beyond the body.
    const uint32_t headOwn = ReadU32(body + first);
    if (headOwn < 4 || first + headOwn > len)
        return 0;
    if ((dest || headCb) && headSize > 0) {
        Adapt(body + first, headOwn, headSize, false, [&](uint8_t* r) {
            if (dest)
                std::memcpy(dest, r, headSize);
            else
                headCb(r, user);
        });
        if (dest && uint64_t(c) + 4 != len) {
            // The caller's buffer holds, after its head, the capacity of an extra area
            // and then the area; the device's bytes behind the head go there.
            auto* d = static_cast<uint8_t*>(dest);
            const uint32_t capacity = ReadU32(d + headSize);
            const uint64_t from = first + headSize;
            const uint64_t avail = from < len ? len - from : 0;
            const uint64_t want = len >= uint64_t(headOwn) + 4 ? len - headOwn - 4 : 0;
            const uint64_t n = std::min<uint64_t>({want, capacity, avail});
            if (n)
                std::memcpy(d + headSize + 4, body + from, size_t(n));
        }
    }
    if (itemCb && itemSize > 0) {
        uint64_t pos = first;
        int count = 0;
        while (pos < len) {
            if (pos + 4 > len)
                return 0;
            // The head handed over in place holds the caller's head size in its size word
            // by now: the walk steps by the size the device gave it.
            const uint32_t own = pos == first ? headOwn : ReadU32(body + pos);
            if (own < 4 || pos + own > len)
                return 0;
            if (log)
                log::Line("---get paramters count=%d  rspListParamSize=%d\n", count++, int(own));
            Adapt(body + pos, own, itemSize, false, [&](uint8_t* r) { itemCb(r, user); });
            pos += own;
        }
        if (log)
            log::Line("*****get paramters true\n");
        return 1;
    }
    if (log)
        log::Line("---get paramters true\n");
    return 1;
}

std::vector<uint8_t> MakeReqData(const void* head, const void* items, uint32_t count)
{
    static const uint32_t cEmptyStruct = 4;
    const auto* h = static_cast<const uint8_t*>(head ? head : &cEmptyStruct);
    uint32_t headLen = ReadU32(h);
    if (headLen < 4)
        headLen = 4;
    const uint32_t itemLen = (items && count) ? ReadU32(static_cast<const uint8_t*>(items)) : 0;
    const bool withItems = items && count && itemLen > 0;
    const uint64_t total = headLen + (withItems ? 4 + uint64_t(count) * (itemLen + 4) : 0);
    if (total + 4 > kMaxBody)
        return {};
    std::vector<uint8_t> out(size_t(total + 4));
    uint8_t* p = out.data();
    WriteU32(p, uint32_t(total));
    p += 4;
    if (head)
        std::memcpy(p, h, headLen);
    else
        WriteU32(p, cEmptyStruct);
    p += headLen;
    if (withItems) {
        WriteU32(p, count * (itemLen + 4));
        p += 4;
        const auto* it = static_cast<const uint8_t*>(items);
        for (uint32_t i = 0; i < count; ++i) {
            WriteU32(p, itemLen);
            std::memcpy(p + 4, it + size_t(i) * itemLen, itemLen);
            p += 4 + itemLen;
        }
    }
    return out;
}

std::vector<uint8_t> LengthPrefixedBody(const void* block)
{
    if (!block)
        return {};
    const uint32_t l = ReadU32(static_cast<const uint8_t*>(block));
    if (l < 4 || uint64_t(l) + 4 > kMaxBody)
        return {};
    std::vector<uint8_t> out(l + 4);
    WriteU32(out.data(), l);
    std::memcpy(out.data() + 4, block, l);
    return out;
}

}  // namespace bvnet
