// The PTZ JSON of the PTZ panel and the preset controls as ONVIF library commands.
#include "sdkwrapper/onvif/CONVIFDevice.h"

#include "BvOnvif/BvOnvif.h"
#include "Common/JsonRead.h"

#include <cstring>
#include <string>

namespace js = bvcommon::json;

namespace {

unsigned normalCommand(const std::string& op)
{
    static const struct { const char* name; unsigned command; } table[] = {
        {"up", 1}, {"down", 2}, {"left", 3}, {"right", 4}, {"up left", 5}, {"up right", 6},
        {"down left", 7}, {"down right", 8}, {"zoom in", 11}, {"zoom out", 12}, {"focus near", 13},
        {"focus far", 14}, {"iris open", 15}, {"iris close", 16}, {"auto scan", 21}, {"scan line", 51},
    };
    for (const auto& e : table)
        if (op == e.name)
            return e.command;
    return 0;
}

unsigned presetCommand(const std::string& op)
{
    if (op == "set")
        return 91;
    if (op == "clear")
        return 92;
    if (op == "call")
        return 93;
    return 0;
}

}  // namespace

int onvif_ptz_control_impl::operator()(const char* json, void* library) const
{
    Json::Value req;
    if (!json || !js::parse(json, &req) || !req.isObject())
        return -3;
    const std::string type = js::textMember(req, "ptz type");
    const std::string op = js::textMember(req, "operation");
    // A channel that reads negative as a signed 32-bit number is never sent.
    const int32_t channel = int32_t(js::intMember<uint32_t>(req, "channel"));
    if (type == "normal") {
        const unsigned command = normalCommand(op);
        PTZControlReq r{};
        r.channel = uint32_t(channel);
        r.value = js::textMember(req, "flag") == "stop" ? 1 : 0;
        r.speed = uint32_t(js::intMember<int32_t>(req, "speed"));
        // A request that is not sent is a failure: the panel takes 0 for success.
        if (!library || channel < 0 || command == 0)
            return -1;
        return BvOnvifPTZControl(library, command, &r) ? 0 : -1;
    }
    if (type == "preset") {
        const unsigned command = presetCommand(op);
        const int32_t index = js::intMember<int32_t>(req, "index");
        // Preset numbers count from 1: a negative index would name preset 0 or a wrapped
        // number that no preset control ever set, so it is not sent either.
        if (!command || !library || channel < 0 || index < 0)
            return -12;
        PTZControlReq r{};
        r.channel = uint32_t(channel);
        r.value = uint32_t(index) + 1;
        return BvOnvifPTZControl(library, command, &r) ? 0 : -1;
    }
    return -3;
}
