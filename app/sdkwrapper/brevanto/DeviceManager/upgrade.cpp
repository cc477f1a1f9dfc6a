#include "sdkwrapper/brevanto/DeviceManager/upgrade.h"

#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "Common/JsonRead.h"

#include <cstdlib>
#include <cstring>

namespace jr = bvcommon::json;

upgrade::upgrade(CBvDevice* device, void* connectionHandle, const char* deviceName)
    : base_instance(device, kSessionUpgrade, "upgrade", deviceName, 0), connection_(connectionHandle)
{
}

upgrade::~upgrade() { stop(); }

bool upgrade::fill_request(const Json::Value& r, BvNetRemoteUpgradeParam* out, std::string* path)
{
    *path = jr::textMember(r, "file name");
    if (path->empty())
        return false;
    static const struct { const char* text; uint32_t code; } kTypes[] = {
        {"normal", 3}, {"dovix ipc", 4}, {"bv ipc", 5}, {"brevanto ipc", 5}, {"98c", 6}, {"srp6", 7}};
    const std::string type = jr::textMember(r, "file type");
    uint32_t code = 0;
    for (const auto& t : kTypes)
        if (type == t.text)
            code = t.code;
    if (code == 0)
        return false;
    std::memset(out, 0, sizeof *out);
    out->fileType = code;
    out->blockPauseMs = jr::intMember<int32_t>(r, "sleep time");
    if (code == 4 || code == 5) {
        const std::string channels = jr::textMember(r, "channel");
        if (channels.empty() || channels == "all")
            return false;
        size_t from = 0;
        for (;;) {
            const size_t to = channels.find(' ', from);
            const long c = std::strtol(channels.substr(from, to == std::string::npos ? std::string::npos : to - from).c_str(),
                                       nullptr, 10);
            // Pieces outside the channels the request can carry are ignored.
            if (c >= 0 && c < 32)
                out->channelMask |= 1u << c;
            else if (c >= 32 && c < 288)
                out->channelMaskEx[c / 32 - 1] |= 1u << (c % 32);
            if (to == std::string::npos)
                break;
            from = to + 1;
        }
    }
    return true;
}

std::string upgrade::status_text(uint32_t status, const void* param)
{
    Json::Value o(Json::objectValue);
    const auto value = reinterpret_cast<uintptr_t>(param);
    switch (status) {
    case 390: o["status"] = "upgrade close"; break;
    case 391: o["status"] = "upgrade ok"; break;
    case 392: o["status"] = "read file error"; break;
    case 393: o["status"] = "invalid file"; break;
    case 394:
        o["status"] = "percent";
        if (int(value) != -1)
            o["percent"] = int(value);
        break;
    case 395: o["status"] = "version error"; break;
    case 396: o["status"] = "upgrading"; break;
    case 397: o["status"] = "version same"; break;
    case 398: o["status"] = "language error"; break;
    case 399: o["status"] = "user interface"; break;
    case 402: {
        const auto* rec = static_cast<const uint8_t*>(param);
        int32_t channel = -1;
        uint8_t result = 0;
        int8_t percent = -1;
        if (rec) {
            std::memcpy(&channel, rec + 4, 4);
            result = rec[8];
            percent = int8_t(rec[9]);
        }
        o["status"] = result == 0 ? "ipc upgrade percent" : result == 1 ? "ipc upgrade success"
                      : result == 254 ? "ipc upgrade error" : result == 255 ? "ipc upgrade fail"
                                                              : "ipc upgrade unknown error";
        if (channel != -1)
            o["channel"] = channel;
        if (result == 0 && percent != -1)
            o["percent"] = int(percent);
        break;
    }
    case 764: o["status"] = "write flash progress"; break;
    default: o["status"] = "unknown error"; break;
    }
    Json::StreamWriterBuilder b;
    return Json::writeString(b, o);
}

int upgrade::start(const char* json, bv_upgrade_callback callback, void* user)
{
    stop();
    Json::Value r;
    if (!jr::parse(json, &r)) {
        sdk_wrapper_log("[%s] call <upgrade start> error:bv_parse_json_error\n", device_name_.c_str());
        return -1;
    }
    BvNetRemoteUpgradeParam p;
    if (!fill_request(r, &p, &path_))
        return -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        callback_ = callback;
        user_ = user;
    }
    p.path = path_.c_str();
    p.callback = &upgrade::BvNetRemoteUpgradeCallbackFun;
    p.userData = this;
    active_ = true;
    sdk_ = connection_ ? BvNetStartRemoteUpgradeEx(connection_, &p) : nullptr;
    active_ = sdk_ != nullptr;
    sdk_wrapper_log("[%s] call <upgrade start> result:%s\n", device_name_.c_str(), sdk_ ? "success" : "fail");
    return sdk_ ? 0 : -1;
}

int upgrade::stop()
{
    if (!active_ && !sdk_)
        return 0;
    active_ = false;
    if (sdk_)
        BvNetStopRemoteUpgrade(&sdk_);  // no report runs once it returned
    {
        std::lock_guard<std::mutex> lock(mutex_);
        callback_ = nullptr;
        user_ = nullptr;
    }
    sdk_wrapper_log("[%s] call <upgrade stop> result:success\n", device_name_.c_str());
    return 0;
}

void upgrade::BvNetRemoteUpgradeCallbackFun(uint32_t status, void* param, void* user)
{
    try {
        auto* s = static_cast<upgrade*>(user);
        if (!s || !s->active_)
            return;
        const std::string text = status_text(status, param);
        std::lock_guard<std::mutex> lock(s->mutex_);
        if (s->callback_)
            s->callback_(text.c_str(), nullptr, s->user_);
    } catch (...) {
    }
}
