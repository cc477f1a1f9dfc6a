// Replies of asynchronous searches over arbitrary bytes: the dispatch of the table of
// asynchronous requests by sub type and reply kind (item walks, counted arrays, the picture
// deletion's result, the joined items of 723). The first byte picks the case; the rest is the
// reply body. Every item the callbacks receive is read in full at its client size.
#include "BvNet/AsyncRequests.h"
#include "BvNet/MsgHead.h"

#include <cstddef>
#include <cstdint>

namespace {
volatile uint8_t g_sink;
uint32_t g_itemSize = 0;

void Touch(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        g_sink = g_sink + b[i];
}

void OnItem(void* item, void*)
{
    if (item)
        Touch(item, g_itemSize);
}

void OnArray(void* items, uint32_t count, void*)
{
    if (items)
        Touch(items, size_t(count) * g_itemSize);
}

void OnResult(int, void* body, uint32_t length, void*)
{
    if (body)
        Touch(body, length);
}

void OnGeneral(uint16_t, void* data, uint32_t length, void*)
{
    if (data)
        Touch(data, length);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const uint16_t kSubTypes[] = {101, 102, 104, 105, 106, 723, 0, 103};
    static const uint8_t kKinds[] = {1, 2, 4, 5, 6, 7, 8, 3};
    const uint8_t pick = data[0];
    const uint16_t sub = kSubTypes[pick & 7];
    const uint8_t kind = kKinds[(pick >> 3) & 7];
    const uint8_t* body = data + 1;
    const uint32_t length = uint32_t(size - 1);

    bvnet::AsyncEntry e;
    e.head = bvnet::MakeHead(111, sub, length, 1, 0);
    e.kind = kind;
    g_itemSize = (kind == 1 || kind == 5) ? 28 : (kind == 2 || kind == 6) ? 12 : 48;
    // The callback of the type the dispatch calls: the searches' kinds on their sub types, the
    // general callback for the general kind and for every other sub type.
    const bool search = kind != 8 && (sub == 101 || sub == 102 || sub == 104 || sub == 105 || sub == 106);
    if (!search)
        e.callback = reinterpret_cast<void (*)()>(&OnGeneral);
    else if (sub == 105)
        e.callback = reinterpret_cast<void (*)()>(&OnResult);
    else if (kind == 5 || kind == 6 || kind == 7)
        e.callback = reinterpret_cast<void (*)()>(&OnArray);
    else
        e.callback = reinterpret_cast<void (*)()>(&OnItem);
    bvnet::AsyncTable::Dispatch(e, length ? body : nullptr, length, (pick & 0x40) ? 50 : 0);
    return 0;
}
