#include "sdkwrapper/brevanto/parampages/Pages.h"

namespace parampages {

namespace {

constexpr Field kUserAF[] = {u8("AFMode", 8), u8("PowerMode", 9), u8("TDNAFSwitch", 10)};

}  // namespace

// No factory-default form: a defaults query answers the current values.
UserAF::UserAF() : ListPage(714, table(kUserAF, 32), nullptr, false) {}

std::string UserAF::QueryOne(int channel)
{
    // The size word stays 0 until a record arrives.
    const std::string answer = querySingle(channel, 0);
    if (answer == "err" || answer == "no_right")
        return answer;
    ListHeld* h = held<ListHeld>();
    Json::Value o = object(h->single[channel], channel);
    o["chn"] = channel;
    return writeAnswer(o);
}

int UserAF::SaveOne(int channel, std::string data)
{
    return saveSingle(channel, data);
}

}  // namespace parampages
