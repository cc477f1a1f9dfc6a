// The exported functions of the network SDK. Handles that come back in are
// looked up among the live connections; an unknown handle does nothing.
#include "BvNet.h"
#include "DevConnection.h"
#include "HttpAPI/bv_io_service.h"
#include "NetLog.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace bvnet {
extern std::atomic<bool> g_legacyScramble;
}  // namespace bvnet

namespace {
std::mutex g_connMutex;
std::set<bvnet::DevConnection*>& Connections()
{
    static std::set<bvnet::DevConnection*> s;
    return s;
}

bvnet::DevConnection* Find(BvNetHandle h)
{
    std::lock_guard<std::mutex> lk(g_connMutex);
    auto it = Connections().find(static_cast<bvnet::DevConnection*>(h));
    return it == Connections().end() ? nullptr : *it;
}
}  // namespace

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
    return 1;
}

void BvNetInitLog(const BvNetLogParam* param)
{
    if (param)
        bvnet::log::InitFromSwitches(param->logPath, param->switches, param->logFolder);
}

void BvNetRelease(void)
{
    bv::io_service_pool::instance().stop();
    bvnet::log::Close();
}
int BvNetGetLastError(void) { return 0; }
void BvNetSetEncription(int on) { bvnet::g_legacyScramble = on != 0; }

BvNetHandle BvNetConnectionStartV1(const BvNetConnectionParam* param)
{
    if (!param || !param->address || param->port > 65535)
        return nullptr;
    std::unique_ptr<bvnet::DevConnection> c(new bvnet::DevConnection);
    {
        std::lock_guard<std::mutex> lk(g_connMutex);
        Connections().insert(c.get());
    }
    if (!c->Start(*param, true)) {
        std::lock_guard<std::mutex> lk(g_connMutex);
        Connections().erase(c.get());
        return nullptr;
    }
    return c.release();
}

void BvNetConnectionStop(BvNetHandle* handle)
{
    if (!handle || !*handle)
        return;
    bvnet::DevConnection* c = nullptr;
    {
        std::lock_guard<std::mutex> lk(g_connMutex);
        auto it = Connections().find(static_cast<bvnet::DevConnection*>(*handle));
        if (it != Connections().end()) {
            c = *it;
            Connections().erase(it);
        }
    }
    *handle = nullptr;
    if (!c)
        return;
    // Streams left running by the caller end first: their loops read the connection.
    c->StopAllPreviews();
    c->StopStep(false);
    delete c;
}

void BvNetResetConnection(BvNetHandle handle)
{
    if (auto* c = Find(handle))
        c->Restart();
}

int BvNetSetAutoReconect(BvNetHandle handle, int on)
{
    auto* c = Find(handle);
    if (!c)
        return 0;
    c->SetAutoReconnect((on & 0xFF) != 0);
    return 1;
}

int BvNetGetDevInfo(BvNetHandle handle, void* buffer, uint32_t length)
{
    auto* c = Find(handle);
    return c ? c->GetDevInfo(buffer, length) : 0;
}

int BvNetGetDevInfoEx(BvNetHandle handle, void* buffer, uint32_t length)
{
    auto* c = Find(handle);
    return c ? c->GetDevInfoEx(buffer, length) : 0;
}

BvNetHandle BvNetStartPreviewV1(BvNetHandle connection, const BvNetPreviewParam* param)
{
    auto* c = Find(connection);
    if (!c || !param)
        return nullptr;
    return c->StartPreview(*param);
}

void BvNetStopPreview(BvNetHandle connection, BvNetHandle* preview)
{
    if (!preview || !*preview)
        return;
    if (auto* c = Find(connection))
        c->StopPreview(*preview);
    *preview = nullptr;
}

uint64_t BvNetGetPreviewBitRate(BvNetHandle connection, BvNetHandle preview)
{
    auto* c = Find(connection);
    if (!c || !preview)
        return 0;
    return c->PreviewBitRate(preview);
}

}  // extern "C"
