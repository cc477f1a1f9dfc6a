#include "sdkwrapper/onvif/CONVIFDevice.h"

#include "BvOnvif/BvOnvif.h"

#include <json/json.h>

#include <cstring>
#include <memory>

namespace onvifsearch {

struct SearchContext
{
    bv_status_callback callback;
    void* user;
};

// Start and stop run on the GUI thread; results on the library's I/O thread, which never sees
// a context after the stop that frees it (no callback runs once the stop has returned).
void* s_handle = nullptr;
std::unique_ptr<SearchContext> s_context;

std::string field(const char* p, size_t width) { return std::string(p, strnlen(p, width)); }

int resultCallback(const SearchDevRsp* record, void* user)
{
    auto* ctx = static_cast<SearchContext*>(user);
    if (!ctx || !ctx->callback)
        return 1;
    try {
        if (!record) {
            ctx->callback(nullptr, ctx->user);
            return 1;
        }
        const std::string text = onvif_search_modify::result_json(*record);
        ctx->callback(text.c_str(), ctx->user);
    } catch (...) {
    }
    return 1;
}

}  // namespace onvifsearch

using namespace onvifsearch;

std::string onvif_search_modify::result_json(const SearchDevRsp& r)
{
    Json::Value o(Json::objectValue);
    o["ip"] = field(r.ip, sizeof r.ip);
    o["netmask"] = field(r.netmask, sizeof r.netmask);
    o["gateway"] = field(r.gateway, sizeof r.gateway);
    o["dns1"] = field(r.dns1, sizeof r.dns1);
    o["dns2"] = field(r.dns2, sizeof r.dns2);
    o["media port"] = Json::UInt(r.mediaPort);
    o["web port"] = Json::UInt(r.webPort);
    const char* modes[] = {"dhcp", "pppoe", "static"};
    o["network mode"] = r.netMode >= 0 && r.netMode <= 2 ? modes[r.netMode] : "unknown";
    o["device type"] = field(r.devType, sizeof r.devType);
    uint64_t type;
    std::memcpy(&type, reinterpret_cast<const char*>(&r) + offsetof(SearchDevRsp, devTypeNumber), sizeof type);
    o["device type ull"] = Json::UInt64(type);
    o["device version"] = field(r.devVersion, sizeof r.devVersion);
    o["device name"] = field(r.devName, sizeof r.devName);
    o["mac addr"] = field(r.mac, sizeof r.mac);
    o["channel number"] = Json::UInt(r.channelCount);
    const std::string p2p = field(r.p2pId, sizeof r.p2pId);
    const bool alnum = !p2p.empty() && ((p2p[0] >= 'A' && p2p[0] <= 'Z') || (p2p[0] >= 'a' && p2p[0] <= 'z') ||
                                        (p2p[0] >= '0' && p2p[0] <= '9'));
    o["p2p id"] = alnum ? p2p : std::string();
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, o);
}

int onvif_search_modify::search_device_start(const char*, bv_status_callback callback, void* user)
{
    if (!callback || !user)
        return -1;
    // One search at a time: the one before ends here, without its end call.
    search_device_stop();
    s_context.reset(new SearchContext{callback, user});
    BvNetSearchDevParam p{};
    p.callback = &resultCallback;
    p.user = s_context.get();
    s_handle = BvOnvifSearchDevStart(&p);
    if (!s_handle) {
        s_context.reset();
        return -1;
    }
    return 0;
}

int onvif_search_modify::search_device_stop()
{
    if (s_handle)
        BvOnvifSearchDevStop(&s_handle);
    s_context.reset();
    return 0;
}
