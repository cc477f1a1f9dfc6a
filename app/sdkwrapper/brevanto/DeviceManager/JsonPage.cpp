#include "sdkwrapper/brevanto/DeviceManager/JsonPage.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/ParamRouter.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <cstring>

namespace jr = bvcommon::json;

namespace {

constexpr uint32_t kJsonParam = 429;

BvNetParamJson request(const std::string& text, void* user)
{
    BvNetParamJson r;
    std::memset(&r, 0, sizeof r);
    r.mainType = kJsonParam;
    r.text = text.c_str();
    r.length = uint32_t(text.size());
    r.userData = user;
    return r;
}

void storeReply(const char* text, int length, void* user)
{
    if (text && length >= 0)
        static_cast<std::string*>(user)->assign(text, size_t(length));
}

}  // namespace

std::string JsonPage::QueryAll(std::string condition)
{
    Json::Value parsed;
    if (condition.empty() || !jr::parse(condition, &parsed))
        return "err";
    void* h = m_device ? m_device->conn().handle() : nullptr;
    if (!h)
        return "err";
    std::string answer;
    BvNetParamJson r = request(condition, &answer);
    r.callback = &storeReply;
    BvNetQueryParamJson(h, &r);
    return answer.empty() ? "err" : answer;
}

int JsonPage::SaveAll(std::string data)
{
    void* h = m_device ? m_device->conn().handle() : nullptr;
    uint32_t finished = 0;
    {
        std::lock_guard<std::mutex> lock(asyncMutex_);
        auto it = asyncWrites_.find(m_deviceHandle);
        if (it != asyncWrites_.end()) {
            if (!it->second.done)
                return -3;
            finished = it->second.id;
            asyncWrites_.erase(it);
        }
    }
    // The answered write stays registered with the network SDK (its flag keeps it); it is taken
    // out here, on the caller's thread, never from inside the SDK's callback.
    if (finished && h)
        BvNetAsyncStopSetParamJson(h, finished);
    if (data == "null")
        return 0;
    Json::Value parsed;
    if (!jr::parse(data, &parsed) || !h)
        return 0;
    BvNetParamJson r = request(data, m_deviceHandle);
    if (jr::boolMember(parsed, "Async")) {
        r.replyCallback = &JsonPage::asyncSetReply;
        r.keep = 1;
        {
            // Marked before the start: a completion may come before the id is back.
            std::lock_guard<std::mutex> lock(asyncMutex_);
            asyncWrites_[m_deviceHandle] = AsyncWrite {};
        }
        const uint32_t id = BvNetAsyncStartSetParamJson(h, &r);
        std::lock_guard<std::mutex> lock(asyncMutex_);
        auto it = asyncWrites_.find(m_deviceHandle);
        if (id == 0) {
            if (it != asyncWrites_.end())
                asyncWrites_.erase(it);
            return -2;
        }
        if (it != asyncWrites_.end())
            it->second.id = id;
        return -1;
    }
    return BvNetSetParamJson(h, &r) == 1 ? 1 : 0;
}

void JsonPage::asyncSetReply(uint16_t, void* data, uint32_t length, void* user)
{
    try {
        if (!user)
            return;
        auto* page = static_cast<JsonPage*>(find_param_page(int(kJsonParam)));
        if (page) {
            std::lock_guard<std::mutex> lock(page->asyncMutex_);
            auto it = page->asyncWrites_.find(user);
            if (it != page->asyncWrites_.end())
                it->second.done = true;
        }
        if (!data)
            return;  // the connection ended: nothing was answered
        // The device is named by its handle; a device gone by now is not reported to.
        CBvDevice* device = CBvDevice::get_device(user);
        if (!device)
            return;
        Json::Value report(Json::objectValue);
        Json::Value reply;
        if (jr::parse(static_cast<const char*>(data), length, &reply) && reply.isObject()) {
            reply["result"] = jr::member(jr::member(reply, "data"), "result");
            report["ParamData"] = reply;
        } else {
            report["ParamData"] = "JsonPage json parse err.";
        }
        report["Page"] = int(kJsonParam);
        device->SendMsgToWeb(35, 5, report);
    } catch (...) {
    }
}
