#include "sdkwrapper/brevanto/DeviceManager/PtzCommands.h"

#include "Common/JsonRead.h"

#include <cstring>
#include <string>

namespace jr = bvcommon::json;

namespace ptz {
namespace {

Command make(int code, std::initializer_list<uint32_t> words)
{
    Command c;
    c.code = code;
    size_t at = 0;
    for (uint32_t w : words) {
        std::memcpy(c.block.data() + at, &w, 4);
        at += 4;
    }
    return c;
}

struct Motion
{
    const char* op;
    int oldCode;
    int newCode;
};

const Motion kMotions[] = {
    {"up", 1, 1},          {"down", 2, 2},           {"left", 3, 3},           {"right", 4, 4},
    {"up left", 5, 5},     {"up right", 6, 6},       {"down left", 7, 7},      {"down right", 8, 8},
    {"zoom in", 11, 103},  {"zoom out", 12, 103},    {"focus near", 13, 104},  {"focus far", 14, 104},
    {"iris open", 15, 15}, {"iris close", 16, 16},   {"auto scan", 21, 105},   {"scan line", 51, 51},
    {"restore", 100, 100}, {"zoom position", 101, 101}, {"focus position", 102, 102},
    {"auto focus", 105, 105}, {"refresh", 107, 107},
};

// The channel as the device reads it; false when it is negative as a signed 32-bit number.
bool channelOf(const Json::Value& r, uint32_t* ch)
{
    *ch = jr::intMember<uint32_t>(r, "channel");
    return int32_t(*ch) >= 0;
}

Plan normal(const Json::Value& r, bool newVersion)
{
    Plan p;
    uint32_t ch = 0;
    if (!channelOf(r, &ch))
        return p;
    const std::string op = jr::textMember(r, "operation");
    const std::string flag = jr::textMember(r, "flag");
    int code = 0;
    for (const Motion& m : kMotions)
        if (op == m.op)
            code = newVersion ? m.newCode : m.oldCode;
    if (code == 0)
        return p;
    uint32_t action = 0;
    if (!newVersion)
        action = flag == "start" ? 0 : 1;
    else if (flag == "start")
        action = (op == "zoom in" || op == "focus far") ? 1 : 0;
    else
        action = 2;
    p.commands.push_back(make(code, {ch, action, uint32_t(jr::intMember<int32_t>(r, "speed"))}));
    p.logTag = "normal";
    return p;
}

Plan preset(const Json::Value& r)
{
    Plan p;
    uint32_t ch = 0;
    if (!channelOf(r, &ch))
        return p;
    const std::string op = jr::textMember(r, "operation");
    const int code = op == "call" ? 93 : op == "set" ? 91 : op == "clear" ? 92 : 0;
    if (code == 0)
        return p;
    const uint32_t number = uint32_t(jr::intMember<int32_t>(r, "index") + 1);
    p.commands.push_back(make(code, {ch, number, jr::intMember<uint32_t>(r, "time")}));
    p.logTag = "preset";
    return p;
}

Plan cruise(const Json::Value& r)
{
    Plan p;
    uint32_t ch = 0;
    if (!channelOf(r, &ch))
        return p;
    const uint32_t stop = jr::textMember(r, "flag") == "stop" ? 1 : 0;
    p.commands.push_back(make(51, {ch, stop, 1, jr::intMember<uint32_t>(r, "time"),
                                   uint32_t(jr::intMember<int32_t>(r, "speed"))}));
    p.logTag = "cruise";
    return p;
}

Plan ptzCruise(const Json::Value& r)
{
    Plan p;
    uint32_t ch = 0;
    if (!channelOf(r, &ch))
        return p;
    const std::string flag = jr::textMember(r, "flag");
    if (flag != "stop") {
        // The line is programmed first: count, dwell time, and up to 32 preset numbers.
        Command prog = make(53, {ch, 1});
        prog.block[8] = jr::intMember<uint8_t>(r, "PpCount");
        prog.block[9] = jr::intMember<uint8_t>(r, "time");
        prog.block[10] = 50;
        const Json::Value& presets = jr::member(r, "Ppsarray");
        for (Json::ArrayIndex i = 0; i < 32; ++i)
            prog.block[12 + i] = jr::toInt<uint8_t>(jr::element(presets, i));
        p.commands.push_back(prog);
    }
    if (flag == "start")
        p.commands.push_back(make(54, {ch, 1}));
    else
        p.commands.push_back(make(51, {ch, flag == "stop" ? 1u : 0u, 1}));
    p.logTag = "cruise";
    return p;
}

}  // namespace

Plan plan(const Json::Value& r, bool newVersion)
{
    const std::string type = jr::textMember(r, "ptz type");
    if (type == "normal")
        return normal(r, newVersion);
    if (type == "preset" && !newVersion)
        return preset(r);
    if (type == "cruise" && !newVersion)
        return cruise(r);
    if (type == "ptzcruise")
        return ptzCruise(r);
    return {};
}

Plan planNew(const Json::Value& r)
{
    Plan p;
    uint32_t ch = 0;
    if (jr::textMember(r, "ptz type") != "normal" || !channelOf(r, &ch))
        return p;
    struct Lens { const char* op; int code; uint32_t start; };
    static const Lens kLens[] = {{"zoom out", 103, 0},   {"zoom in", 103, 1},        {"focus near", 104, 0},
                                 {"focus far", 104, 1},  {"zoom position", 101, 0},  {"focus position", 102, 0},
                                 {"auto focus", 105, 0}, {"restore", 100, 0},        {"refresh", 107, 0}};
    const std::string op = jr::textMember(r, "operation");
    const std::string flag = jr::textMember(r, "flag");
    for (const Lens& l : kLens) {
        if (op != l.op)
            continue;
        const uint32_t action = flag == "start" ? l.start : flag == "stop" ? 2 : 0;
        p.commands.push_back(make(l.code, {ch, action, uint32_t(jr::intMember<int32_t>(r, "speed"))}));
        p.logTag = "normal";
        break;
    }
    return p;
}

}  // namespace ptz
