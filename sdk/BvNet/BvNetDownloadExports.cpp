// Exported download functions. A download handle is an integer of a handle table; the session
// holds its connection for as long as it runs.
#include "BvNetDownload.h"
#include "Connections.h"
#include "DevConnection.h"
#include "DownloadRecord.h"

#include "Common/DebugLocks.h"
#include "Common/HandleTable.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {
using DownloadTable = bvcommon::HandleTable<bvnet::DownloadRecord>;

DownloadTable& Downloads()
{
    static DownloadTable t;
    return t;
}

std::string TextOf(const BvNetDownloadDest&) { return {}; }
std::string TextOf(const BvNetDownloadDestEx& d) { return std::string(d.text, strnlen(d.text, sizeof d.text)); }

template <typename Param, typename Setter>
BvNetHandle StartDownload(BvNetHandle connection, const Param* param, Setter set)
{
    auto c = bvnet::FindConnection(connection);
    if (!c || !param)
        return nullptr;
    auto d = std::make_shared<bvnet::DownloadRecord>(c);
    if (!set(*d, *param) || !d->Start())
        return nullptr;
    const DownloadTable::Handle h = Downloads().add(d);
    if (!h) {
        d->Stop();
        return nullptr;
    }
    return DownloadTable::toPointer(h);
}
// The older session over a list of 28-byte recordings with their destination entries (either
// width; the shorter one has no text): the session copies the items, the paths (cut to 259
// characters) and the texts.
template <typename Param, typename Dest>
BvNetHandle StartOlder(BvNetHandle connection, const Param& p, const BvNetRecordRsp* records,
                       const Dest* destinations, uint32_t count, bool pictures)
{
    if (!records || !destinations || count == 0 || count > uint32_t(INT32_MAX) / sizeof(BvNetRecordRspNew))
        return nullptr;
    bvnet::DownloadRecord::OlderRequest r;
    r.pictures = pictures;
    r.headFlag = p.headFlag;
    r.reconnect = p.reconnect != 0;
    r.timeMode = p.timeMode != 0;
    r.channel = p.channel;
    r.extra = p.extra;
    r.shortStatusCallback = p.shortStatusCallback;
    r.statusCallback = p.statusCallback;
    r.dataCallback = p.dataCallback;
    r.userData = p.userData;
    r.records.assign(records, records + count);
    for (uint32_t i = 0; i < count; ++i) {
        r.paths.emplace_back(destinations[i].path, strnlen(destinations[i].path, sizeof destinations[i].path - 1));
        r.texts.push_back(TextOf(destinations[i]));
    }
    return StartDownload(connection, &r, [](bvnet::DownloadRecord& d, const bvnet::DownloadRecord::OlderRequest& o) {
        return d.SetOlder(o);
    });
}
}  // namespace

void bvnet::StopAllDownloads()
{
    for (auto& d : Downloads().removeAll())
        d->Stop();
}

extern "C" {

BvNetHandle BvNetStartDownloadByFile(BvNetHandle connection, const BvNetDownloadByFileParam* param)
{
    return StartDownload(connection, param,
                         [](bvnet::DownloadRecord& d, const BvNetDownloadByFileParam& p) { return d.SetFiles(p); });
}

BvNetHandle BvNetStartDownloadByTime(BvNetHandle connection, const BvNetDownloadByTimeParam* param)
{
    return StartDownload(connection, param,
                         [](bvnet::DownloadRecord& d, const BvNetDownloadByTimeParam& p) { return d.SetSpan(p); });
}

BvNetHandle BvNetStartNewDownloadRecordEx(BvNetHandle connection, const BvNetDownloadRecordParam* param)
{
    if (!param)
        return nullptr;
    return StartOlder(connection, *param, param->records, param->destinations, param->count, false);
}

BvNetHandle BvNetStartDownloadRecordEx(BvNetHandle connection, const BvNetDownloadRecordExParam* param)
{
    if (!param)
        return nullptr;
    return StartOlder(connection, *param, param->records, param->destinations, param->count, false);
}

BvNetHandle BvNetStartDownloadRecord(BvNetHandle connection, const BvNetDownloadRecordSingleParam* param)
{
    if (!param)
        return nullptr;
    return StartOlder(connection, *param, &param->record, &param->destination, 1, false);
}

BvNetHandle BvNetStartDownloadPictureEx(BvNetHandle connection, const BvNetDownloadRecordExParam* param)
{
    if (!param)
        return nullptr;
    return StartOlder(connection, *param, param->records, param->destinations, param->count, true);
}

void BvNetStopDownloadRecord(BvNetHandle* session) { BvNetStopDownloadFile(session); }
void BvNetStopDownloadPicture(BvNetHandle* session) { BvNetStopDownloadFile(session); }

void BvNetStopDownloadFile(BvNetHandle* session)
{
    if (!session || !*session)
        return;
    auto d = Downloads().remove(DownloadTable::fromPointer(*session));
    *session = nullptr;
    if (!d)
        return;
    BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Net, d.get(), "BvNetStopDownloadFile");
    d->Stop();
}

}  // extern "C"
