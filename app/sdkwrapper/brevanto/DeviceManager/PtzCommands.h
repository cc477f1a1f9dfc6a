#pragma once
// PTZ requests of the device family: a JSON request becomes one or two commands of message
// type 101 (the command code as sub type, a 44-byte block as body). Two encodings exist: the
// older one, and the newer one (login reply "PTZVersion" not 0) where zoom and focus are one
// command each with a direction.
#include <json/json.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ptz {

struct Command
{
    int code = 0;
    std::array<uint8_t, 44> block {};
};

// What a request needs sent, in order; empty when it cannot be carried (unknown "ptz type" or
// "operation", negative channel, "preset" or "cruise" with the newer encoding). `logTag` is the
// operation name of the log line ("normal", "preset", "cruise").
struct Plan
{
    std::vector<Command> commands;
    const char* logTag = "";
};

// The entry of ptz_operation.
Plan plan(const Json::Value& request, bool newVersion);
// The entry of new_ptz_operation: lens operations in the newer encoding only.
Plan planNew(const Json::Value& request);

}  // namespace ptz
