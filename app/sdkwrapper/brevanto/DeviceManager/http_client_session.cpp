#include "sdkwrapper/brevanto/DeviceManager/http_client_session.h"

#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "BvNet/HttpAPI/BvNetHttpClient.h"
#include "Common/JsonRead.h"

#include <cstring>

bv_wrapper_http_client::bv_wrapper_http_client()
    : base_instance(nullptr, kSessionHttpClient, "bv_wrapper_http_client", "", 0)
{
}

bv_wrapper_http_client::~bv_wrapper_http_client() { stop(); }

bv_wrapper_http_client* bv_wrapper_http_client::start(const http_client_param* param)
{
    auto* s = new bv_wrapper_http_client;
    s->stop();
    Json::Value req;
    if (!param || !bvcommon::json::parse(param->json, &req) || !req.isObject()) {
        sdk_wrapper_log("[%s] call <bv_wrapper_http_client start> error:bv_parse_json_error\n", s->device_name_.c_str());
        delete s;
        return nullptr;
    }
    s->callback_ = param->callback;
    s->user_ = param->user;
    const std::string method = bvcommon::json::textMember(req, "http_method");
    const std::string url = bvcommon::json::textMember(req, "url");
    const bool hasBody = bvcommon::json::hasMember(req, "post_data");
    const std::string body = bvcommon::json::textMember(req, "post_data");
    const uint32_t flags = bvcommon::json::boolMember(req, "verify_peer") ? BV_HTTP_CLIENT_VERIFY_PEER : 0u;
    _BvNetHttpClientInfo_ info;
    std::memset(&info, 0, sizeof info);
    info.url = url.c_str();
    info.body = hasBody ? body.c_str() : nullptr;
    // Only "get" asks for a GET; every other text (and none) sends a POST.
    info.method = method == "get" ? 0 : 1;
    info.callback = &bv_wrapper_http_client::BvNetHttpClientCallbackFunction;
    info.user = s;
    {
        // The reply may come before the start call has returned.
        std::lock_guard<std::mutex> lock(s->mutex_);
        s->active_ = true;
        s->handle_ = BvNetStartHttpClientEx(&info, flags);
        if (!s->handle_)
            s->active_ = false;
    }
    sdk_wrapper_log("[%s] call <bv_wrapper_http_client start> result:%s\n", s->device_name_.c_str(),
                    s->handle_ ? "success" : "fail");
    if (!s->handle_) {
        delete s;
        return nullptr;
    }
    return s;
}

int bv_wrapper_http_client::stop()
{
    void* h = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!active_ && !handle_)
            return 0;
        active_ = false;
        h = handle_;
        handle_ = nullptr;
    }
    // Outside the lock: the stop waits for a reply callback that may be taking it.
    if (h)
        BvNetStopHttpClient(&h);
    callback_ = nullptr;
    user_ = nullptr;
    sdk_wrapper_log("[%s] call <bv_wrapper_http_client stop> result:success\n", device_name_.c_str());
    return 0;
}

void bv_wrapper_http_client::BvNetHttpClientCallbackFunction(BvNetHttpClientInfoReport* report)
{
    try {
        if (!report || !report->user || !report->text)
            return;
        // No lock: a stop clears the flag and then waits in the SDK until this call has ended.
        auto* self = static_cast<bv_wrapper_http_client*>(report->user);
        if (self->active_ && self->callback_)
            self->callback_(report->text, self->user_);
    } catch (...) {
    }
}
