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
#include <vector>

namespace {
using DownloadTable = bvcommon::HandleTable<bvnet::DownloadRecord>;

DownloadTable& Downloads()
{
    static DownloadTable t;
    return t;
}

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
// A list of 28-byte recordings with their destination entries (either width) as a download by
// file: the session copies the items and the paths (cut to 259 characters). With `pictures` the
// stored pictures of the items' spans instead.
template <typename Param, typename Dest>
BvNetHandle StartDownloadList(BvNetHandle connection, const Param& p, const Dest* destinations, bool pictures = false)
{
    if (!p.records || !destinations || p.count == 0 || p.count > uint32_t(INT32_MAX) / sizeof(BvNetRecordRspNew))
        return nullptr;
    std::vector<std::array<char, 512>> paths(p.count);
    for (uint32_t i = 0; i < p.count; ++i) {
        paths[i].fill(0);
        std::memcpy(paths[i].data(), destinations[i].path, sizeof destinations[i].path - 1);
    }
    BvNetDownloadByFileParam file;
    std::memset(&file, 0, sizeof file);
    file.channel = p.channel;
    file.streamType = p.streamType;
    file.kind = 1;
    file.records = p.records;
    file.paths = reinterpret_cast<const char(*)[512]>(paths.data());
    file.count = int32_t(p.count);
    file.statusCallback = p.statusCallback;
    file.userData = p.userData;
    file.extra = p.extra;
    file.dataCallback = p.dataCallback;
    return StartDownload(connection, &file, [pictures](bvnet::DownloadRecord& d, const BvNetDownloadByFileParam& f) {
        return d.SetFiles(f, pictures);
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
    return StartDownloadList(connection, *param, param->destinations);
}

BvNetHandle BvNetStartDownloadRecordEx(BvNetHandle connection, const BvNetDownloadRecordExParam* param)
{
    if (!param)
        return nullptr;
    return StartDownloadList(connection, *param, param->destinations);
}

BvNetHandle BvNetStartDownloadRecord(BvNetHandle connection, const BvNetDownloadRecordSingleParam* param)
{
    if (!param)
        return nullptr;
    BvNetDownloadRecordExParam list;
    std::memset(&list, 0, sizeof list);
    list.channel = param->channel;
    list.streamType = param->streamType;
    list.extra = param->extra;
    list.statusCallback = param->statusCallback;
    list.userData = param->userData;
    list.dataCallback = param->dataCallback;
    list.records = &param->record;
    list.destinations = &param->destination;
    list.count = 1;
    return BvNetStartDownloadRecordEx(connection, &list);
}

BvNetHandle BvNetStartDownloadPictureEx(BvNetHandle connection, const BvNetDownloadRecordExParam* param)
{
    if (!param)
        return nullptr;
    return StartDownloadList(connection, *param, param->destinations, true);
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
