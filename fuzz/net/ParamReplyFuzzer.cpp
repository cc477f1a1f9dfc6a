// Parameter replies over arbitrary bytes: the reply walker with client records shorter and
// longer than the device's, with and without the code that keeps its first word, the
// temporary reply in both forms, and the joined items of an asynchronous 723 reply.
#include "BvNet/AsyncRequests.h"
#include "BvNet/ParamReply.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Reads every byte it is given, so the sanitizers see any read past a record.
volatile uint8_t g_sink;
uint32_t g_itemSize;

void Head(void* rec, void*, uint32_t size)
{
    for (uint32_t i = 0; i < size; ++i)
        g_sink = g_sink + static_cast<uint8_t*>(rec)[i];
}
void Item(void* rec, void*)
{
    for (uint32_t i = 0; i < g_itemSize; ++i)
        g_sink = g_sink + static_cast<uint8_t*>(rec)[i];
}
void Joined(uint16_t, void* data, uint32_t length, void*)
{
    for (uint32_t i = 0; i < length; ++i)
        g_sink = g_sink + static_cast<uint8_t*>(data)[i];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static const uint32_t kSizes[] = {4, 16, 40, 48, 300};
    for (uint32_t s : kSizes) {
        for (uint32_t code : {540u, 524u}) {
            std::vector<uint8_t> body(data, data + size);
            g_itemSize = s;
            bvnet::ParseParamRsp(body.data(), uint32_t(body.size()), nullptr, s, &Head, s, &Item, nullptr, code);
        }
        std::vector<uint8_t> body(data, data + size);
        bvnet::ParseTemporaryParamRsp(body.data(), uint32_t(body.size()), nullptr, s, &Item, s, &Item, nullptr);
        // The caller's buffer: head, the capacity word of the extra area, the area.
        std::vector<uint8_t> dest(s + 4 + 64, 0);
        const uint32_t capacity = 64;
        std::memcpy(dest.data() + s, &capacity, 4);
        body.assign(data, data + size);
        bvnet::ParseTemporaryParamRsp(body.data(), uint32_t(body.size()), dest.data(), s, nullptr, 0, nullptr,
                                      nullptr);
    }
    bvnet::AsyncTable table;
    bvnet::AsyncEntry e;
    e.head = bvnet::MakeHead(211, 723, 0, 7);
    e.callback = reinterpret_cast<void (*)()>(&Joined);
    table.Add(e);
    table.Deliver(bvnet::MakeHead(211, 723, uint32_t(size), 7), data, uint32_t(size));
    return 0;
}
