#include "sdkwrapper/brevanto/DeviceManager/LoginRequest.h"

#include <utility>

uint8_t login_protocol_flags(const std::string& text)
{
    if (text.size() < 4)
        return 0;
    if (text.find("auto") != std::string::npos)
        return 7;
    uint8_t flags = 0;
    if (text.size() >= 5 && text.find("media") != std::string::npos)
        flags |= 1;
    if (text.find("http") != std::string::npos)
        flags |= 2;
    if (text.size() >= 5 && text.find("https") != std::string::npos)
        flags |= 4;
    return flags;
}

uint32_t login_p2p_type_number(const std::string& text)
{
    static const std::pair<const char*, uint32_t> kTypes[] = {
        {"ip", 0},  {"id", 1},  {"tutk", 2}, {"tarvo", 4}, {"qj", 5},    {"bvqj", 7},
        {"tellomir v2", 9}, {"kirsona", 10}, {"dovix ur", 11}, {"nosk", 21}, {"ddns", 23}, {"bv", 24},
    };
    for (const auto& t : kTypes)
        if (text == t.first)
            return t.second;
    return 0;
}

uint8_t login_oem_number(const std::string& text)
{
    // "default" and every name this edition does not know use the common protocol set.
    (void)text;
    return 0;
}
