#pragma once
// Page 511: the device's basic network settings, one object from three records: the network
// base record (type 511, 460 bytes), its static IPv6 address (600, 136 bytes) and the RTSP
// ports (548, 88 bytes).
#include "sdkwrapper/brevanto/parampages/ParamPage.h"

namespace parampages {

struct NetBaseHeld : HeldState
{
    Record base;
    Record ipv6;   // empty when its query failed
    Record rtsp;   // empty when its query failed
};

class NetBase : public ParamPage
{
public:
    NetBase();
    std::string QueryAll(bool defaults) override;
    using ParamPage::QueryAll;
    int SaveAll(std::string data) override;
    uint32_t operations() const override { return kQueryAllDefault | kSaveAll; }
    std::vector<FieldTable> tables() const override;

    // The conversions on their own.
    static Json::Value object(const NetBaseHeld& held);
    // Writes the save's keys into the records held (the IPv6 record only when the device uses
    // it); false with the key refused.
    static bool apply(const Json::Value& root, NetBaseHeld& held, std::string* badKey);
    static bool usesIpv6(const Record& base) { return base.size() > 265 && base[265] != 0; }
};

}  // namespace parampages
