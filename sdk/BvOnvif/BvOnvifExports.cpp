// The exported functions: handle tables, start and release.
#include "BvOnvif.h"

#include "BvStream.h"

#include "Common/HandleTable.h"
#include "IoService.h"
#include "OnvifSearch.h"
#include "OnvifSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <ctime>

using bvonvif::IoService;
using bvonvif::OnvifSearch;
using bvonvif::OnvifSession;

namespace {

// Never destroyed: a stop that comes during the process's exit (a device object destroyed by
// another static) still finds its table.
bvcommon::HandleTable<OnvifSession>& sessions()
{
    static auto* t = new bvcommon::HandleTable<OnvifSession>;
    return *t;
}

bvcommon::HandleTable<OnvifSearch>& searches()
{
    static auto* t = new bvcommon::HandleTable<OnvifSearch>;
    return *t;
}

std::shared_ptr<OnvifSession> session(void* handle)
{
    return handle ? sessions().get(bvcommon::HandleTable<OnvifSession>::fromPointer(handle)) : nullptr;
}

}  // namespace

int BvOnvifInit(void)
{
    IoService::instance().start();
    bv_live555_Init();
    return 0;
}

void BvOnvifRelease(void)
{
    bv_live555_Release();
    // What the callers left open ends here, before the I/O thread drains and goes.
    for (auto& s : searches().removeAll())
        s->stop();
    for (auto& s : sessions().removeAll())
        s->stop();
    IoService::instance().stop();
}

void* BvOnvifSearchDevStart(const BvNetSearchDevParam* param)
{
    if (!param || !param->callback)
        return nullptr;
    // One search at a time: a new one ends those before it.
    for (auto& s : searches().removeAll())
        s->stop();
    auto search = std::make_shared<OnvifSearch>(param->callback, param->user, bvonvif::searchTimeouts());
    const auto h = searches().add(search);
    if (!h)
        return nullptr;
    search->start();
    return bvcommon::HandleTable<OnvifSearch>::toPointer(h);
}

void BvOnvifSearchDevStop(void** handle)
{
    if (!handle)
        return;
    if (*handle)
        if (auto s = searches().remove(bvcommon::HandleTable<OnvifSearch>::fromPointer(*handle)))
            s->stop();
    *handle = nullptr;
}

int BvOnvifSetSeachTimeout(int connectSeconds, int sendSeconds, int receiveSeconds)
{
    if (connectSeconds > 0 && sendSeconds > 0 && receiveSeconds > 0)
        bvonvif::setSearchTimeouts(connectSeconds, sendSeconds, receiveSeconds);
    return 1;
}

void* BvOnvifConnectionStart(const BvNetConnectionParam* param)
{
    if (!param || !param->address || !*param->address)
        return nullptr;
    auto s = std::make_shared<OnvifSession>(*param);
    const auto h = sessions().add(s);
    if (!h)
        return nullptr;
    s->start();
    return bvcommon::HandleTable<OnvifSession>::toPointer(h);
}

void BvOnvifConnectionStop(void** handle)
{
    if (!handle)
        return;
    if (*handle)
        if (auto s = sessions().remove(bvcommon::HandleTable<OnvifSession>::fromPointer(*handle)))
            s->stop();
    *handle = nullptr;
}

int BvOnvifStartPreview(void* handle, const BvNetPreviewParam* param)
{
    auto s = session(handle);
    if (!s || !param)
        return -1;
    return s->startVideo(*param);
}

void BvOnvifStopPreview(void* handle, int index)
{
    if (auto s = session(handle))
        s->stopVideo(index);
}
int BvOnvifReconnect(void) { return 0; }

int BvOnvifGetLastError(void* handle, char* out, int size)
{
    auto s = session(handle);
    if (!s || !out || size <= 0)
        return 0;
    const std::string why = s->lastFailure();
    std::snprintf(out, size_t(size), "%s", why.c_str());
    return why.empty() ? 0 : 1;
}

int BvOnvifGetPresets(void* handle, NVC_PTZ_Preset_s*, int) { return session(handle) ? 1 : 0; }
int BvOnvifPTZControl(void* handle, unsigned command, const PTZControlReq* request)
{
    auto s = session(handle);
    if (!s || !request)
        return 0;
    return s->ptzControl(command, *request);
}
int BvOnvifQueryParam(void* handle, const BvNetQueryParamParam* param)
{
    auto s = session(handle);
    return s && param ? s->queryParam(*param) : 0;
}
int BvOnvifQueryParamEx(void* handle, BvNetQueryParamParamEx* param)
{
    auto s = session(handle);
    return s && param ? s->queryParamEx(*param) : 0;
}
int BvOnvifSetParam(void* handle, const BvNetSetParamParam* param)
{
    auto s = session(handle);
    return s && param ? s->setParam(*param) : 0;
}
int BvOnvifRemoteTest(void*, const BvNetRemoteTestParam*) { return 0; }

int BvOnvifAlarmSubscribe(void* handle, int)
{
    auto s = session(handle);
    return s && s->online() ? 1 : 0;
}

int BvOnvifAsyncCapture(void* handle, const BvNetDevCaptureParam* param)
{
    auto s = session(handle);
    if (!s || !param)
        return 0;
    const std::string path(param->picturePath, strnlen(param->picturePath, sizeof param->picturePath));
    return s->snapshot(param->channel, path) ? 1 : 0;
}

int BvOnvifCapture(void* handle, const BvNetDevCaptureParam* param)
{
    auto s = session(handle);
    if (!s || !param)
        return 0;
    const std::string path(param->picturePath, strnlen(param->picturePath, sizeof param->picturePath));
    auto written = std::make_shared<std::promise<bool>>();
    std::future<bool> outcome = written->get_future();
    if (!s->snapshot(param->channel, path, [written](bool ok) { written->set_value(ok); }))
        return 0;
    s.reset();  // a stop meanwhile ends the download; the session need not wait for us
    try {
        return outcome.get() ? 1 : 0;
    } catch (const std::exception&) {
        return 0;  // a download dropped unrun never set its outcome
    }
}

int BvOnvifGetLocalTimeZone(char* out)
{
    if (!out)
        return 0;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The local calendar reading taken as if it were UTC, less the instant: the offset.
    const long long offset = ((long long)timegm(&local) - (long long)now) / 60;
    const long long mag = offset < 0 ? -offset : offset;
    std::snprintf(out, 7, "%c%02d:%02d", offset < 0 ? '-' : '+', int(mag / 60 % 100), int(mag % 60));
    return 0;
}

int BvOnvifGetDevPages(void* handle, ONVIF_PAGE_S* pages)
{
    auto s = session(handle);
    if (!s || !pages)
        return 0;
    return s->pages(*pages) ? 1 : 0;
}

int BvOnvifGetServices(void* handle, Onvif_ser_s* services)
{
    auto s = session(handle);
    if (!s || !services)
        return 0;
    s->services(*services);
    return 1;
}

int BvOnvifGetDevInfo(void* handle, void* destination, int length)
{
    if (!handle || !destination || length <= 0)
        return 0;
    auto s = session(handle);
    // A handle no session answers to has no information to give: saying 1 would hand the caller
    // a block that was never filled.
    if (!s)
        return 0;
    s->copyInfo(destination, size_t(length < BvOnvifDevInfoSize ? length : BvOnvifDevInfoSize));
    return 1;
}

void BvOnvifSetPassIntervalMs(int ms) { bvonvif::setPassIntervalMs(ms); }
