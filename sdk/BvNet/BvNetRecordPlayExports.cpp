// Exported remote playback functions. A playback handle is an integer of a handle table; the
// session holds its connection for as long as it runs.
#include "BvNetRecordPlay.h"
#include "Connections.h"
#include "DevConnection.h"
#include "DevRecordPlay.h"

#include "Common/DebugLocks.h"
#include "Common/HandleTable.h"

namespace {
using PlayTable = bvcommon::HandleTable<bvnet::DevRecordPlay>;

PlayTable& Plays()
{
    static PlayTable t;
    return t;
}

std::shared_ptr<bvnet::DevRecordPlay> FindPlay(BvNetHandle h)
{
    return h ? Plays().get(PlayTable::fromPointer(h)) : nullptr;
}

template <typename Param, typename Starter>
BvNetHandle StartPlay(BvNetHandle connection, const Param* param, Starter start)
{
    auto c = bvnet::FindConnection(connection);
    if (!c || !param)
        return nullptr;
    auto s = std::make_shared<bvnet::DevRecordPlay>(c);
    if (!start(*s, *param))
        return nullptr;
    const PlayTable::Handle h = Plays().add(s);
    if (!h) {
        s->Stop();
        return nullptr;
    }
    return PlayTable::toPointer(h);
}
}  // namespace

void bvnet::StopAllRecordPlays()
{
    for (auto& s : Plays().removeAll())
        s->Stop();
}

extern "C" {

BvNetHandle BvNetStartRecordPlay(BvNetHandle connection, const BvNetRecordPlayLegacyParam* param)
{
    return StartPlay(connection, param, [](bvnet::DevRecordPlay& s, const BvNetRecordPlayLegacyParam& p) {
        return s.Start(p, bvnet::DevRecordPlay::kModePlayback);
    });
}

BvNetHandle BvNetStartCaptureIFrame(BvNetHandle connection, const BvNetRecordPlayLegacyParam* param)
{
    return StartPlay(connection, param, [](bvnet::DevRecordPlay& s, const BvNetRecordPlayLegacyParam& p) {
        return s.Start(p, bvnet::DevRecordPlay::kModeKeyFrames);
    });
}

BvNetHandle BvNetStartRecordPlayEx(BvNetHandle connection, const BvNetRecordPlayParam* param)
{
    return StartPlay(connection, param,
                     [](bvnet::DevRecordPlay& s, const BvNetRecordPlayParam& p) { return s.StartEx(p); });
}

void BvNetStopRecordPlay(BvNetHandle* session)
{
    if (!session || !*session)
        return;
    auto s = Plays().remove(PlayTable::fromPointer(*session));
    *session = nullptr;
    if (!s)
        return;
    BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Net, s.get(), "BvNetStopRecordPlay");
    s->Stop();
}

void BvNetStopCaptureIFrame(BvNetHandle* session) { BvNetStopRecordPlay(session); }

int BvNetReqRecordData(BvNetHandle session)
{
    auto s = FindPlay(session);
    return s ? s->ReqRecordData() : -1;
}

int BvNetReposRecordData(BvNetHandle session, const BvNetRecordPlayPos* pos)
{
    auto s = FindPlay(session);
    if (!s)
        return -1;
    return pos ? s->ReposRecordData(pos->begin, pos->end, -1) : 0;
}

int BvNetReposIFrameData(BvNetHandle session, const BvNetRecordPlayPos* pos) { return BvNetReposRecordData(session, pos); }

int BvNetReverseRecordData(BvNetHandle session, const BvNetRecordPlayPos* pos, int command)
{
    auto s = FindPlay(session);
    if (!s)
        return -1;
    if (!pos || command < BvNetPlayCtrlReverse || command > BvNetPlayCtrlReverseLast)
        return 0;
    return s->ReposRecordData(pos->begin, pos->end, command);
}

int BvNetReqRecordPlayCtrol(BvNetHandle session, uint16_t command)
{
    auto s = FindPlay(session);
    return s ? s->ReqRecordPlayCtrol(command) : -1;
}

int BvNetReplayRecordData(BvNetHandle session)
{
    auto s = FindPlay(session);
    return s ? s->ReplayRecordData() : -1;
}

int BvNetReplayIFrameData(BvNetHandle session) { return BvNetReplayRecordData(session); }

int BvNetPauseRecordPlay(BvNetHandle) { return -1; }
int BvNetResumeRecordPlay(BvNetHandle) { return -1; }

}  // extern "C"
