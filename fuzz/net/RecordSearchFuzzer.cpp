// Record-search replies over arbitrary bytes: the item walk of 111/112 replies into every
// client item size, and the HTTP-API month and day replies under each status the search
// reads. The first byte picks the case; the rest is the reply.
#include "BvNet/RecordSearchCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {
volatile uint8_t g_sink;

void Touch(const uint8_t* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        g_sink = g_sink + p[i];
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    using namespace bvnet::records;
    const uint8_t pick = data[0];
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    const int status = (pick & 0x10) ? 400 : 200;
    switch (pick % 3) {
    case 0: {
        static const uint32_t kSizes[] = {12, 28, 48};
        std::vector<uint8_t> out;
        if (AdaptItems(body, uint32_t(length), kSizes[(pick >> 2) % 3], out))
            Touch(out.data(), out.size());
        break;
    }
    case 1: {
        std::vector<RecordDayOutlineRsp> days;
        if (ParseMonthReply(status, std::string(reinterpret_cast<const char*>(body), length), 2026, 3, days) ==
            Outcome::Ok)
            Touch(reinterpret_cast<const uint8_t*>(days.data()), days.size() * sizeof(RecordDayOutlineRsp));
        break;
    }
    default: {
        std::vector<uint8_t> recs;
        const uint32_t recordSize = (pick & 0x20) ? 48 : 28;
        if (ParseDayReply(status, std::string(reinterpret_cast<const char*>(body), length), recordSize, recs) ==
            Outcome::Ok)
            Touch(recs.data(), recs.size());
        break;
    }
    }
    return 0;
}
