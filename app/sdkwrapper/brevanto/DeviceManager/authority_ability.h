#pragma once
// The answers of bv_has_authority and bv_has_ability from what a device holds.
#include "sdkwrapper/brevanto/DeviceManager/connection.h"

#include <json/json.h>

#include <cstdint>
#include <string>

struct Question
{
    std::string term;
    uint32_t channel = 0;
};

// What the ability answer reads: the login reply, the login kind, the channel's kept remote
// status entry (zeros when none), the 16-bit word at byte 340 of the last whole-device
// status, and the ability table of HTTP-API devices.
struct AbilitySources
{
    Json::Value reply;
    int loginKind = 0;
    RemoteChnEntry entry{};
    uint16_t word340 = 0;
    connection::HttpAbilities http;
};

int authority_answer(const Json::Value& reply, const Question& q);
int ability_answer(const AbilitySources& src, const Question& q);
