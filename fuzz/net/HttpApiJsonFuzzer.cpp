// JSON texts of HTTP-API devices over arbitrary bytes, each input read by every reader: the
// login answers (range, web-login refusal, device and channel information), the stream-key
// answer, the snapshot answer, the event cursor taken into the next request, the strict reader
// of the device libraries, and the gate every device JSON passes before Qt's reader (repeated
// keys, deep nesting and oversized texts refused). The stream sessions' JSON heads (live,
// playback, talk, download) are read by the "MPTg" unpacker's target.
#include "BvNet/HttpAPI/HttpApiSession.h"
#include "BvNet/PictureFile.h"
#include "BvNet/StreamKey.h"
#include "Common/JsonRead.h"
#include "base/DeviceJson.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    bvnet::HttpApiSessionData login;
    volatile bool first = bvnet::HttpApiSession::ReadRange(text, login);
    if (bvnet::HttpApiSession::ReadDeviceInfo(text, login) && (login.channelNum > 255 || login.playbackCap > 255))
        __builtin_trap();
    bvnet::HttpApiSession::ReadChannelInfo(text, login);
    if (login.channelNames.size() > 256 || login.mac.size() > 36)
        __builtin_trap();
    volatile int refusal = bvnet::HttpApiSession::WebLoginRefusal(text, (size & 1) != 0);
    (void)first;
    (void)refusal;
    std::string id, key, picture;
    if (bvnet::ReadStreamKey(text, id, key) && (id.empty() || key.empty()))
        __builtin_trap();
    if (bvnet::ReadScreenshotAnswer(text, picture) && (picture.empty() || picture.size() > bvnet::kMaxPictureBytes + 3))
        __builtin_trap();
    const std::string next = bvnet::HttpApiSession::NextEventBody(text);
    if (!next.empty()) {
        // What goes back to the device must itself be one strict object.
        Json::Value v;
        if (!bvcommon::json::parseStrict(next.data(), next.size(), &v) || !v.isObject())
            __builtin_trap();
    }
    Json::Value strict;
    bvcommon::json::parseStrict(text.data(), text.size(), &strict);
    bool ok = false;
    const QJsonDocument doc = DeviceJson::parse(QByteArray(text.data(), int(size)), &ok);
    volatile int members = ok && doc.isObject() ? doc.object().size() : 0;
    (void)members;
    return 0;
}
