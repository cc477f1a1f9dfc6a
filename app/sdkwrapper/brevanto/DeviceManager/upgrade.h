#pragma once
// Firmware upgrade of a device of the family: the request {"file name", "file type",
// "channel", "sleep time"} becomes the network SDK's upgrade, whose status codes reach the
// caller as JSON texts ({"status", "percent", "channel"}).
#include "sdkwrapper/brevanto/DeviceManager/base_instance.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNetOperations.h"

#include <json/value.h>

#include <string>

class upgrade : public base_instance
{
public:
    upgrade(CBvDevice* device, void* connectionHandle, const char* deviceName);
    ~upgrade() override;

    // 0 started; -1 refused (request, file type, channels, or the SDK gave no upgrade).
    int start(const char* json, bv_upgrade_callback callback, void* user);
    int stop() override;

    static void BvNetRemoteUpgradeCallbackFun(uint32_t status, void* param, void* user);

    // The SDK request of a start request; false when it cannot start (no file name, unknown
    // file type, a camera kind without channels). Channels outside 0 to 287 are ignored.
    static bool fill_request(const Json::Value& request, BvNetRemoteUpgradeParam* out, std::string* path);
    // The JSON text of a status code (param: the percent, or a camera progress record).
    static std::string status_text(uint32_t status, const void* param);

private:
    void* connection_ = nullptr;
    BvNetHandle sdk_ = nullptr;
    std::string path_;
    bv_upgrade_callback callback_ = nullptr;
    void* user_ = nullptr;
};
