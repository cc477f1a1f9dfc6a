// LAN search and change replies over arbitrary datagrams: the reply check (with the head's own
// type and sequence, so the body path is reached), the change-reply key check, and the adapter's
// JSON of the record that results.
#include "BvNet/BvNetSearch.h"
#include "BvNet/MsgHead.h"
#include "sdkwrapper/brevanto/DeviceManager/search_modify.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    bvnet::MsgHeadWrap head;
    const bool hasHead = size >= sizeof head;
    if (hasHead)
        std::memcpy(&head, data, sizeof head);
    const uint16_t main = hasHead ? head.mainType : 11;
    const uint32_t seq = hasHead ? head.seq : 1;
    SearchDevRsp rec;
    if (bvnet::ReadSearchReply(data, size, main, seq, &rec)) {
        search_modify::record_json(rec, 0);
        search_modify::record_json(rec, 9);
    }
    int result = 0;
    bvnet::ReadChangeReply(data, size, main, seq, "12", &result);
    return 0;
}
