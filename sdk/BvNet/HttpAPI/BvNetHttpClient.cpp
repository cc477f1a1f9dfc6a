#include "BvNetHttpClient.h"

#include "bv_http_client.h"

#include "Common/HandleTable.h"

#include <json/writer.h>

#include <mutex>

namespace bv {

// The request behind a handle: one transport client and the caller's callback.
class CHttpClient
{
public:
    bool Start(const _BvNetHttpClientInfo_& info, uint32_t flags)
    {
        url_parts u;
        if (!parse_url(info.url, u))
            return false;
        callback_ = info.callback;
        user_ = info.user;
        client_info ci;
        // A URL without a path ("http://host") asks for the root: an empty target is no request line.
        ci.target = u.target.empty() ? "/" : u.target;
        ci.body = info.method == 1 && info.body ? info.body : "";
        ci.is_ssl = u.is_ssl;
        ci.connect_timeout = 15;
        ci.timeout = 15;
        login_param lp;
        lp.host = u.host;
        lp.port = u.port;
        lp.trust_on_first_use = (flags & BV_HTTP_CLIENT_VERIFY_PEER) == 0;
        const bool session = info.cookie && info.token;
        if (!session && info.user_name && info.password) {
            lp.user = info.user_name;
            lp.password = info.password;
        }
        running_ = true;
        auto done = [this](boost::system::error_code res, boost::system::error_code, const string_response& r) {
            Report(res, r);
        };
        try {
            if (info.method == 1) {
                post_ = text_http_client::create();
                post_->set_login_param(std::move(lp));
                if (session) {
                    post_->cookie_ = info.cookie;
                    post_->csrf_token_ = info.token;
                }
                post_->async_post(std::move(ci), std::move(done));
            } else {
                get_ = get_http_client::create();
                get_->set_login_param(std::move(lp));
                if (session) {
                    get_->cookie_ = info.cookie;
                    get_->csrf_token_ = info.token;
                }
                get_->async_get(std::move(ci), std::move(done));
            }
        } catch (...) {
            running_ = false;
            return false;
        }
        return true;
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lk(mutex_);
            running_ = false;
        }
        // Both return once no callback of theirs can run any more.
        if (post_)
            post_->stop();
        if (get_)
            get_->stop();
    }

private:
    void Report(boost::system::error_code res, const string_response& r)
    {
        std::lock_guard<std::mutex> lk(mutex_);
        if (!running_ || !callback_ || reported_)
            return;
        reported_ = true;
        Json::Value v;
        // A 200 without a body is neither a success nor a refusal.
        v["status"] = "unknown error";
        v["http_code"] = 0;
        v["http_body"] = "";
        std::string cookie, token;
        if (res) {
            // The caller learns why nothing was answered: "connect_err", "read_timeout", ...
            v["status"] = res.message();
        } else {
            const int code = r.result_int();
            v["http_code"] = code;
            if (code == 200) {
                auto c = r.find("Set-Cookie");
                auto t = r.find("X-csrftoken");
                if (c != r.end() && t != r.end()) {
                    cookie = std::string(c->value());
                    token = std::string(t->value());
                }
                if (!r.body().empty()) {
                    v["status"] = "success";
                    v["http_body"] = r.body();
                }
            } else {
                v["status"] = "fail";
            }
        }
        // A session only when both of its texts came.
        if (!cookie.empty() && !token.empty()) {
            v["token"] = token;
            v["cookie"] = cookie;
        }
        const std::string text = Json::writeString(Json::StreamWriterBuilder(), v);
        BvNetHttpClientInfoReport report{};
        report.text = text.c_str();
        report.user = user_;
        try {
            callback_(&report);
        } catch (...) {
        }
    }

    std::mutex mutex_;
    bool running_ = false;
    bool reported_ = false;
    BvNetHttpClientReportCallback callback_ = nullptr;
    void* user_ = nullptr;
    std::shared_ptr<text_http_client> post_;
    std::shared_ptr<get_http_client> get_;
};

namespace {
bvcommon::HandleTable<CHttpClient>& clients()
{
    static auto* t = new bvcommon::HandleTable<CHttpClient>;
    return *t;
}
}  // namespace

}  // namespace bv

BvNetHttpClientHandle BvNetStartHttpClient(const _BvNetHttpClientInfo_* info)
{
    return BvNetStartHttpClientEx(info, 0);
}

BvNetHttpClientHandle BvNetStartHttpClientEx(const _BvNetHttpClientInfo_* info, uint32_t flags)
{
    if (!info || !info->url || !info->callback)
        return nullptr;
    try {
        auto c = std::make_shared<bv::CHttpClient>();
        // Registered before it starts, so that an answer can never come for an unknown handle.
        const auto h = bv::clients().add(c);
        if (!h)
            return nullptr;
        if (!c->Start(*info, flags)) {
            bv::clients().remove(h);
            c->Stop();
            return nullptr;
        }
        return reinterpret_cast<BvNetHttpClientHandle>(uintptr_t(h));
    } catch (...) {
        return nullptr;
    }
}

void BvNetStopHttpClient(BvNetHttpClientHandle* handle)
{
    if (!handle || !*handle)
        return;
    auto c = bv::clients().remove(uint64_t(reinterpret_cast<uintptr_t>(*handle)));
    *handle = nullptr;
    if (c)
        c->Stop();
}
