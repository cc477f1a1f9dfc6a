#include "sdkwrapper/brevanto/DeviceManager/p2p_tunnel.h"

#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <json/json.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace {

// The tunnel request of the network SDK: 296 bytes, zero unless set.
struct TunnelRequest
{
    const char* address;
    uint32_t mediaPort;
    uint32_t type;
    const char* idServer;
    void (*callback)(const BvNetP2PReport*);
    void* user;
    uint8_t reserved[256];
};
static_assert(sizeof(TunnelRequest) == 296, "tunnel request layout");
static_assert(offsetof(BvNetP2PReport, user) == 16, "tunnel report layout");

}  // namespace

p2p_tunnel::p2p_tunnel() : base_instance(nullptr, kSessionP2PTunnel, "p2p_tunnel", "", 0) {}

p2p_tunnel::~p2p_tunnel() { stop(); }

int32_t p2p_tunnel::typeCode(const std::string& type)
{
    static const std::pair<const char*, int32_t> kTypes[] = {
        {"ip", 0},          {"id", 1},       {"tutk", 2},  {"tarvo", 4}, {"qj", 5},  {"bvqj", 7},
        {"tellomir v2", 9}, {"kirsona", 10}, {"dovix ur", 11}, {"nosk", 21}, {"ddns", 23}, {"bv", 24},
    };
    for (const auto& t : kTypes)
        if (type == t.first)
            return t.second;
    return 0;
}

std::string p2p_tunnel::reportText(int32_t state, int32_t port)
{
    Json::Value v(Json::objectValue);
    if (state == 0)
        v["status"] = "connecting";
    else if (state == 2 || state == 3 || state == 4)
        v["status"] = "close";
    else if (state == 101) {
        v["status"] = "success";
        v["port"] = port;
    } else
        v["status"] = "";
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, v);
}

p2p_tunnel* p2p_tunnel::start(const char* json, bv_status_callback callback, void* user)
{
    auto* s = new p2p_tunnel;
    s->stop();
    Json::Value req;
    if (!json || !bvcommon::json::parse(json, &req) || !req.isObject()) {
        sdk_wrapper_log("[%s] call <p2p_tunnel start> error:bv_parse_json_error\n", s->device_name_.c_str());
        delete s;
        return nullptr;
    }
    s->callback_ = callback;
    s->user_ = user;
    s->device_name_ = bvcommon::json::textMember(req, "ip or id");
    s->port_ = bvcommon::json::intMember<int>(req, "media port");
    const std::string idServer = bvcommon::json::textMember(req, "ddns id server addr");
    TunnelRequest r;
    std::memset(&r, 0, sizeof r);
    r.address = s->device_name_.c_str();
    r.mediaPort = uint32_t(s->port_);
    r.type = uint32_t(typeCode(bvcommon::json::textMember(req, "p2p type")));
    r.idServer = idServer.empty() ? nullptr : idServer.c_str();
    r.callback = &p2p_tunnel::BvNetP2PTunnelCallbackFunction;
    r.user = s;
    {
        // A report may come before the start call has returned.
        std::lock_guard<std::mutex> lock(s->mutex_);
        s->handle_ = BvNetStartP2PTunnel(&r);
        s->active_ = s->handle_ != nullptr;
    }
    sdk_wrapper_log("[%s] call <p2p_tunnel start> result:%s\n", s->device_name_.c_str(),
                    s->handle_ ? "success" : "fail");
    if (!s->handle_) {
        delete s;
        return nullptr;
    }
    return s;
}

int p2p_tunnel::stop()
{
    void* h = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        active_ = false;
        h = std::exchange(handle_, nullptr);
    }
    // Outside the lock: the stop waits for a report that may be running.
    if (h)
        BvNetStopP2PTunnel(&h);
    callback_ = nullptr;
    user_ = nullptr;
    return 0;
}

void p2p_tunnel::BvNetP2PTunnelCallbackFunction(const BvNetP2PReport* report)
{
    try {
        if (!report || !report->user)
            return;
        auto* self = static_cast<p2p_tunnel*>(report->user);
        if (self->active_ && self->callback_)
            self->callback_(reportText(report->state, report->port).c_str(), self->user_);
    } catch (...) {
    }
}
