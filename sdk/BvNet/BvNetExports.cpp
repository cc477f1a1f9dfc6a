// The exported functions of the network SDK. Connection and preview handles are integers
// of handle tables (Common/HandleTable.h) carried in the pointer-typed handles; each call
// looks its handle up and holds the object for the call. An unknown, freed or stale
// handle does nothing and answers as the null handle does.
#include "BvNet.h"
#include "Connections.h"
#include "DevConnection.h"
#include "DevPreview.h"
#include "HttpAPI/bv_io_service.h"
#include "NetLog.h"
#include "RecordSearch.h"
#include "SessionHandles.h"

#include "Common/DebugLocks.h"
#include "Common/HandleTable.h"
#include "Common/TaskPool.h"

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace bvnet {
extern std::atomic<bool> g_legacyScramble;
// Kept for callers that set it; nothing here reads it.
std::atomic<uint8_t> g_enableTutkManyConnection {0};

namespace {
std::mutex g_p2pInfoMutex;
BvNetP2PServerInfo g_p2pServerInfo {};
std::string g_p2pCallbackMsg;  // our copy: the caller's text need not outlive the call
std::atomic<uint8_t> g_p2pOemKind {0};

std::mutex g_sessionKindsMutex;
std::vector<void (*)()>& SessionKinds()
{
    static std::vector<void (*)()> kinds;
    return kinds;
}
}  // namespace

void AddSessionKind(void (*stopAll)())
{
    std::lock_guard<std::mutex> lk(g_sessionKindsMutex);
    SessionKinds().push_back(stopAll);
}

void StopAllSessionKinds()
{
    std::vector<void (*)()> kinds;
    {
        std::lock_guard<std::mutex> lk(g_sessionKindsMutex);
        kinds = SessionKinds();
    }
    for (auto stopAll : kinds)
        stopAll();
}

int StreamRecvTimeoutMs() { return g_p2pOemKind.load() == 9 ? 30000 : 15000; }
}  // namespace bvnet

namespace {
using Conn = std::shared_ptr<bvnet::DevConnection>;
using ConnTable = bvcommon::HandleTable<bvnet::DevConnection>;

ConnTable& Connections()
{
    static ConnTable t;
    return t;
}

// A preview handle names its connection; the stream knows its subscriber by the handle.
struct PreviewEntry
{
    ConnTable::Handle connection;
};
using PreviewTable = bvcommon::HandleTable<PreviewEntry>;

PreviewTable& Previews()
{
    static PreviewTable t;
    return t;
}

// A P2P service folder; kept for callers that set it, not read here.
std::mutex g_kq2pMutex;
char g_kq2pPath[260] = {};

// Whether this library counts as a user of the task pool (between init and release).
std::atomic<bool> g_poolUser {false};

Conn Find(BvNetHandle h) { return h ? Connections().get(ConnTable::fromPointer(h)) : nullptr; }

BvNetHandle AddConnection(const Conn& c)
{
    const ConnTable::Handle h = Connections().add(c);
    if (!h) {
        c->StopStep(false);
        return nullptr;
    }
    return ConnTable::toPointer(h);
}
}  // namespace

namespace bvnet {
std::shared_ptr<DevConnection> FindConnection(BvNetHandle handle) { return Find(handle); }

BvNetHandle StartPushConnection(const BvNetPushParam* param, int mode)
{
    if (!param)
        return nullptr;
    auto c = std::make_shared<DevConnection>();
    if (!c->StartPush(*param, mode))
        return nullptr;
    return AddConnection(c);
}
}  // namespace bvnet

extern "C" {

int BvNetInit(void)
{
    // "BvNet.ini" beside the executable; a missing or malformed file leaves every switch off.
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string dir = ".";
    if (n > 0) {
        dir.assign(exe, size_t(n));
        const size_t cut = dir.find_last_of('/');
        dir = cut == std::string::npos ? std::string(".") : dir.substr(0, cut);
    }
    std::string path = dir + "/BvNet.ini";
    if (path.size() > 259)
        path.resize(259);
    bvnet::log::InitFromIni(path);
    bv::io_service_pool::instance(std::thread::hardware_concurrency()).start();
    // One pool user per initialised library, however often init is called.
    if (!g_poolUser.exchange(true))
        bvcommon::taskPoolAcquire();
    return 1;
}

void BvNetInitLog(const BvNetLogParam* param)
{
    if (param)
        bvnet::log::InitFromSwitches(param->logPath, param->switches, param->logFolder);
}

void BvNetInitP2PServerInfo(const BvNetP2PServerInfo* info)
{
    if (!info)
        return;
    std::lock_guard<std::mutex> lk(bvnet::g_p2pInfoMutex);
    bvnet::g_p2pServerInfo = *info;
    if (info->callbackMsg) {
        bvnet::g_p2pCallbackMsg = info->callbackMsg;
        bvnet::g_p2pServerInfo.callbackMsg = nullptr;
    }
    bvnet::g_p2pOemKind = info->oemKind;
}

void BvNetRelease(void)
{
    BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Net, nullptr, "BvNetRelease");
    // Record searches first: a search's thread may still be using its connection.
    bvnet::StopAllRecordSearches();
    // Sessions left running (a playback, a download, a talk) loop on the pool until their stop.
    bvnet::StopAllRecordPlays();
    bvnet::StopAllDownloads();
    bvnet::StopAllDualtalks();
    // Thumbnails, one-shot device sessions, alarm sessions and upgrades.
    bvnet::StopAllSessionKinds();
    // Connections the caller left open end first, as a stop would: their loops and
    // streams run on the pool, which is joined below.
    Previews().removeAll();
    for (auto& c : Connections().removeAll()) {
        c->StopAllPreviews();
        c->StopStep(false);
    }
    bv::io_service_pool::instance().stop();
    bvnet::log::Close();
    // The last library to leave the pool joins its workers: none runs past the release.
    if (g_poolUser.exchange(false))
        bvcommon::taskPoolRelease();
}
int BvNetGetLastError(void) { return 0; }

long BvNetEnableTutkManyConnection(int on)
{
    bvnet::g_enableTutkManyConnection = uint8_t(on & 0xFF);
    return 0;
}

void BvNetInitKQ2PPath(const char* path)
{
    std::lock_guard<std::mutex> lk(g_kq2pMutex);
    std::memset(g_kq2pPath, 0, sizeof g_kq2pPath);
    if (path)
        std::strncpy(g_kq2pPath, path, sizeof g_kq2pPath - 1);
}

// Entries kept in the interface for callers built against it; they do nothing here.
int BvNetInitP2P(int32_t, void*) { return -1; }
int BvNetRegisterP2PProcessCallback(void*, void*) { return -1; }
int BvNetCheckP2POnlineStatus(void*) { return -1; }
int BvNetPausePreview(BvNetHandle, BvNetHandle) { return -1; }
int BvNetResumePreview(BvNetHandle, BvNetHandle) { return -1; }
BvNetHandle BvNetStartP2PTunnel(const void*) { return nullptr; }
// No tunnel is ever made, so there is nothing to free: only the caller's variable is cleared.
void BvNetStopP2PTunnel(BvNetHandle* tunnel)
{
    if (tunnel)
        *tunnel = nullptr;
}
int BvNetSetDevInfo(BvNetHandle, const void*, uint32_t) { return 0; }
int BvNetHttpReqDevStart(BvNetHandle, const void*) { return 0; }
void BvNetP2PEnterBackgroundDestroy(void) {}
void BvNetHttpReqDev(BvNetHandle, const void*) {}
void BvNetHttpReqDevStop(BvNetHandle*) {}
void BvNetSetEncription(int on) { bvnet::g_legacyScramble = on != 0; }

BvNetHandle BvNetConnectionStartV1(const BvNetConnectionParam* param)
{
    // A record without an address names no device: refused here rather than started as a
    // connection that reports a failed connect every round for as long as it lives.
    if (!param || !param->address || param->port > 65535)
        return nullptr;
    auto c = std::make_shared<bvnet::DevConnection>();
    if (!c->Start(*param, true))
        return nullptr;
    return AddConnection(c);
}

BvNetHandle BvNetConnectionStart(const BvNetConnectionStartParam* param)
{
    if (!param)
        return nullptr;
    // The older record holds the leading fields of the full one; the rest count as zero.
    BvNetConnectionParam full {};
    std::memcpy(&full, param, sizeof *param);
    return BvNetConnectionStartV1(&full);
}

BvNetHandle BvNetConnectionStartEx(const BvNetConnectionStartExParam* param)
{
    if (!param)
        return nullptr;
    BvNetConnectionParam full {};
    std::memcpy(&full, &param->base, sizeof param->base);
    full.p2pType = param->p2pType;
    full.p2pServer = param->p2pServer;
    full.loginValue = param->loginValue;
    full.editionType = param->editionType;
    return BvNetConnectionStartV1(&full);
}

int BvNetSetIPAndPort(BvNetHandle* handle, const char* address, uint16_t port)
{
    if (!handle || !address)
        return 0;
    Conn c = Find(*handle);
    if (!c)
        return 0;
    c->SetAddress(address, port);
    return 1;
}

void BvNetConnectionStop(BvNetHandle* handle)
{
    if (!handle || !*handle)
        return;
    if (Conn current = Find(*handle))
        BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Net, current.get(), "BvNetConnectionStop");
    Conn c = Connections().remove(ConnTable::fromPointer(*handle));
    *handle = nullptr;
    if (!c)
        return;
    // Streams left running by the caller end first: their loops read the connection.
    c->StopAllPreviews();
    c->StopStep(false);
    // Requests still registered hear the end once, here, before the stop returns.
    c->ClearReports();
    // Freed here, or by the last call still holding it.
}

void BvNetResetConnection(BvNetHandle handle)
{
    if (Conn c = Find(handle)) {
        BV_ASSERT_NOT_IN_CALLBACK(bvcommon::Sdk::Net, c.get(), "BvNetResetConnection");
        c->Restart();
    }
}

int BvNetSetAutoReconect(BvNetHandle handle, int on)
{
    Conn c = Find(handle);
    if (!c)
        return 0;
    c->SetAutoReconnect((on & 0xFF) != 0);
    return 1;
}

int BvNetGetDevInfo(BvNetHandle handle, void* buffer, uint32_t length)
{
    Conn c = Find(handle);
    return c ? c->GetDevInfo(buffer, length) : 0;
}

int BvNetGetDevInfoEx(BvNetHandle handle, void* buffer, uint32_t length)
{
    Conn c = Find(handle);
    return c ? c->GetDevInfoEx(buffer, length) : 0;
}

int BvNetGetHttpDevInfo(BvNetHandle handle, void* buffer, uint32_t length)
{
    Conn c = Find(handle);
    return c ? c->GetHttpDevInfo(buffer, length) : 0;
}

BvNetHandle BvNetStartPreviewV1(BvNetHandle connection, const BvNetPreviewParam* param)
{
    Conn c = Find(connection);
    if (!c || !param)
        return nullptr;
    const PreviewTable::Handle h =
        Previews().add(std::make_shared<PreviewEntry>(PreviewEntry {ConnTable::fromPointer(connection)}));
    if (!h)
        return nullptr;
    if (!c->StartPreview(*param, PreviewTable::toPointer(h))) {
        Previews().remove(h);
        return nullptr;
    }
    return PreviewTable::toPointer(h);
}

BvNetHandle BvNetStartPreview(BvNetHandle connection, const BvNetPreviewStartParam* param)
{
    if (!param)
        return nullptr;
    BvNetPreviewParam full {};
    std::memcpy(&full, param, sizeof *param);
    return BvNetStartPreviewV1(connection, &full);
}

void BvNetStopPreview(BvNetHandle connection, BvNetHandle* preview)
{
    if (!preview || !*preview)
        return;
    const PreviewTable::Handle h = PreviewTable::fromPointer(*preview);
    *preview = nullptr;
    auto entry = Previews().get(h);
    // A preview is stopped through the connection it was started on.
    if (!entry || entry->connection != ConnTable::fromPointer(connection) || !Previews().remove(h))
        return;
    if (Conn c = Find(connection))
        c->StopPreview(PreviewTable::toPointer(h));
}

uint64_t BvNetGetPreviewBitRate(BvNetHandle connection, BvNetHandle preview)
{
    Conn c = Find(connection);
    auto entry = preview ? Previews().get(PreviewTable::fromPointer(preview)) : nullptr;
    if (!c || !entry || entry->connection != ConnTable::fromPointer(connection))
        return 0;
    return c->PreviewBitRate(preview);
}

}  // extern "C"
