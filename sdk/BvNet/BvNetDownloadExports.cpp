// Exported download functions. A download handle is an integer of a handle table; the session
// holds its connection for as long as it runs.
#include "BvNetDownload.h"
#include "Connections.h"
#include "DevConnection.h"
#include "DownloadRecord.h"

#include "Common/DebugLocks.h"
#include "Common/HandleTable.h"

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
