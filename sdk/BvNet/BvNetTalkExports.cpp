// Exported talk functions. A talk handle is an integer of a handle table; the session holds
// its connection for as long as it runs.
#include "BvNetDualtalk.h"
#include "Connections.h"
#include "DevConnection.h"
#include "DevDualtalk.h"

#include "Common/DebugLocks.h"
#include "Common/HandleTable.h"

namespace {
using TalkTable = bvcommon::HandleTable<bvnet::DevDualtalk>;

TalkTable& Talks()
{
    static TalkTable t;
    return t;
}
}  // namespace

void bvnet::StopAllDualtalks()
{
    for (auto& t : Talks().removeAll())
        t->Stop();
}

extern "C" {

BvNetHandle BvNetStartDualtalk(BvNetHandle connection, const BvNetDualtalkParam* param)
{
    auto c = bvnet::FindConnection(connection);
    if (!c || !param)
        return nullptr;
    auto talk = std::make_shared<bvnet::DevDualtalk>(c, *param);
    if (!talk->Start()) {
        talk->Stop();
        return nullptr;
    }
    const TalkTable::Handle h = Talks().add(talk);
    if (!h) {
        talk->Stop();
        return nullptr;
    }
    return TalkTable::toPointer(h);
}

int BvNetSendDualtalkData(BvNetHandle talk, const void* frame, uint32_t length)
{
    auto t = talk ? Talks().get(TalkTable::fromPointer(talk)) : nullptr;
    if (!t)
        return -1;
    return t->Send(static_cast<const uint8_t*>(frame), length);
}

void BvNetStopDualtalk(BvNetHandle* talk)
{
    if (!talk || !*talk)
        return;
    auto t = Talks().remove(TalkTable::fromPointer(*talk));
    *talk = nullptr;
    if (!t)
        return;
    BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Net, t.get(), "BvNetStopDualtalk");
    t->Stop();
}

}  // extern "C"
