// The login reply record (the device-information block of a login) and the "info" text
// of an HTTP-API login status, turned into the login reply JSON. The first two bytes give
// the length of the block; the rest of the input is the block, then the status text.
#include "sdkwrapper/brevanto/DeviceManager/LoginReply.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    size_t blockLen = size_t(data[0]) | size_t(data[1]) << 8;
    data += 2;
    size -= 2;
    if (blockLen > size)
        blockLen = size;
    const uint8_t* block = data;
    Json::Value status(Json::objectValue);
    if (size > blockLen) {
        const char* text = reinterpret_cast<const char*>(data + blockLen);
        const size_t textLen = size - blockLen;
        status["status"] = "success";
        // The "info" member is a JSON text of the device's, readable or not.
        Json::Value info(Json::objectValue);
        info["device_info"] = std::string(text, textLen / 2);
        info["channel_info"] = std::string(text + textLen / 2, textLen - textLen / 2);
        status["info"] = info;
    }
    (void)login_reply_text(block, blockLen, status);
    (void)login_reply_device_kind(block, blockLen);
    (void)login_reply_channel_count(block, blockLen);
    (void)login_reply_analog_count(block, blockLen);
    return 0;
}
