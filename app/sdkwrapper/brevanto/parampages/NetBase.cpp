#include "sdkwrapper/brevanto/parampages/NetBase.h"

namespace parampages {

namespace {

constexpr size_t kBaseSize = 460;
constexpr size_t kIpv6Size = 136;
constexpr size_t kRtspSize = 88;

// The texts are shown here and written by the credential tables below, as the network mode says.
constexpr Field kBase[] = {
    u8("IPAddr", 4).array(4).items(), u8("NetMask", 8).array(4).items(), u8("GateWay", 12).array(4).items(),
    u32("Port", 16), u32("WebPort", 20), u8("NetworkMode", 24), u8("UseUPNP", 25), u16("MobilePort", 26),
    u8("dns1", 28).array(4).items(), u8("dns2", 32).array(4).items(), text("PPPOEuser", 36, 36).kept(),
    text("Password", 72, 36).kept(), text("APN", 108, 36).kept(), text("DialCode", 144, 36).kept(),
    text("WirelessUser", 180, 36).kept(), text("WirelessPwd", 216, 36).kept(), u8("EncodeFlag", 252),
    u8("PPPoEState", 254).kept(), u8("PPPoEIPaddr", 255).array(4).items().kept(), u8("BandWidth", 259),
    u16("IpKBPort", 262), u8("UseIPV6", 265).kept(), u8("EnablePPPOE", 266), u8("Enable3G", 267),
    u8("EnableDHCP", 268), u8("DownloadSpeed", 269), u8("P2Pswitch", 270).present(), u8("Connect_Procotol", 271),
    u8("WifiStation", 272).kept(), u8("EnableWifi", 273), u8("WifiIPAdrr", 274).array(4).items(),
    u8("DnsType", 278).present(), text("User3G", 280, 36).kept(), text("Pwd3G", 316, 36).kept(),
    u8("switchIPAddr", 352).array(4).kept(), u8("switchNetMask", 356).array(4).kept(),
    u8("switchGateWay", 360).array(4).kept(), u16("ClientAutoExtPort", 364), u16("WebAutoExtPort", 366),
    u8("TransmissionMode", 368).array(16).kept(), u8("SwitchMode", 384), u8("TOEFlag", 385).present(),
    u8("UpnpMapingStrategy", 386).array(2).present(), u16("HttpsAutoExtPort", 388).present(),
    u16("RtspAutoExtPort", 390).present(), text("ExternIP", 400, 16).kept(), u8("ExternPortStatus", 416).kept(),
    u8("ExternWebPortStatus", 417).kept(), u8("ExternMobilePortStatus", 418).kept(),
    u8("ExternRtspPortStatus", 419).kept(), u8("ExternHttpsPortStatus", 420).kept(),
    u8("useUPnPStrategy", 422).kept(), u8("UPnPAutoSwitch", 423), u32("ClientExtPort", 424), u32("WebExtPort", 428),
    u32("MobileExtPort", 432), u8("UseUPNPsingle", 436).array(16), u32("HttpsIntPort", 452),
    u32("HttpsExtPort", 456),
};

// The built-in switch's addresses, written together when "switchIPAddr" is given.
constexpr Field kSwitchAddresses[] = {
    u8("switchIPAddr", 352).array(4), u8("switchNetMask", 356).array(4), u8("switchGateWay", 360).array(4),
};

// The credentials a save writes, by network mode (or the page the save came from).
constexpr Field kPppoe[] = {text("PPPOEuser", 36, 36), text("Password", 72, 36)};
constexpr Field kMobile[] = {
    text("APN", 108, 36), text("DialCode", 144, 36), text("WirelessUser", 180, 36),
    text("WirelessPwd", 216, 36), text("User3G", 280, 36), text("Pwd3G", 316, 36),
};
constexpr Field kWireless[] = {text("WirelessUser", 180, 36), text("WirelessPwd", 216, 36)};

constexpr Field kIpv6[] = {
    u32("prefixlen", 4).signedNum(), text("Local_ipv6_addr", 8, 40), text("Global_ipv6_addr", 48, 40),
    text("ipv6_dns_addr", 88, 40),
};

// Of the RTSP record only the ports and the IPEYE switch; the rest goes back as queried.
constexpr Field kRtspPorts[] = {u32("RtspPort", 4), u8("IpEyeEnable", 82), u32("RtspExtPort", 84)};

}  // namespace

NetBase::NetBase() : ParamPage(511) {}

std::vector<FieldTable> NetBase::tables() const
{
    return {table(kBase, kBaseSize),  table(kSwitchAddresses, kBaseSize), table(kPppoe, kBaseSize),
            table(kMobile, kBaseSize), table(kWireless, kBaseSize),       table(kIpv6, kIpv6Size),
            table(kRtspPorts, kRtspSize)};
}

Json::Value NetBase::object(const NetBaseHeld& held)
{
    Json::Value o(Json::objectValue);
    toJson(table(kBase, kBaseSize), held.base.data(), o);
    if (held.ipv6.size() == kIpv6Size)
        toJson(table(kIpv6, kIpv6Size), held.ipv6.data(), o);
    if (held.rtsp.size() == kRtspSize)
        toJson(table(kRtspPorts, kRtspSize), held.rtsp.data(), o);
    return o;
}

bool NetBase::apply(const Json::Value& root, NetBaseHeld& held, std::string* badKey)
{
    if (!root.isObject()) {
        *badKey = "(root)";
        return false;
    }
    Record& base = held.base;
    if (!fromJson(table(kBase, kBaseSize), root, base.data(), badKey))
        return false;
    uint64_t page = 0;
    if (!readInteger(root.get("curPage", Json::Value()), &page)) {
        *badKey = "curPage";
        return false;
    }
    const uint8_t mode = base[24];
    const FieldTable credentials = mode == 1 || page == 1   ? table(kPppoe, kBaseSize)
                                   : mode == 3 || page == 2 ? table(kMobile, kBaseSize)
                                   : mode == 4 || page == 3 ? table(kWireless, kBaseSize)
                                                            : FieldTable{nullptr, nullptr, kBaseSize};
    if (credentials.begin && !fromJson(credentials, root, base.data(), badKey))
        return false;
    if (!root.get("switchIPAddr", Json::Value()).isNull() &&
        !fromJson(table(kSwitchAddresses, kBaseSize), root, base.data(), badKey))
        return false;
    putU32(base.data(), uint32_t(kBaseSize));
    if (usesIpv6(base) && held.ipv6.size() == kIpv6Size) {
        if (!fromJson(table(kIpv6, kIpv6Size), root, held.ipv6.data(), badKey))
            return false;
        putU32(held.ipv6.data(), uint32_t(kIpv6Size));
    }
    if (held.rtsp.size() == kRtspSize) {
        if (!fromJson(table(kRtspPorts, kRtspSize), root, held.rtsp.data(), badKey))
            return false;
        putU32(held.rtsp.data(), uint32_t(kRtspSize));
    }
    return true;
}

std::string NetBase::QueryAll(bool defaults)
{
    auto state = std::make_unique<NetBaseHeld>();
    state->base.assign(kBaseSize, 0);
    const int r = queryHead(511, defaults, &state->base);
    // A refusal leaves the zeros the page prepared, no device's settings: "no_right", nothing
    // held to save, as on the other single-record pages.
    if (r == 0 || r == 2) {
        release();
        return r == 0 ? "err" : "no_right";
    }
    // The IPv6 and RTSP records are always the current ones; a device without them still
    // gets its answer, without their keys, and a save leaves them alone.
    Record ipv6(kIpv6Size, 0);
    const int r6 = queryHead(600, false, &ipv6);
    if (r6 != 0 && r6 != 2)
        state->ipv6 = std::move(ipv6);
    Record rtsp(kRtspSize, 0);
    const int rr = queryHead(548, false, &rtsp);
    if (rr != 0 && rr != 2)
        state->rtsp = std::move(rtsp);
    NetBaseHeld& h = hold(std::move(state));
    return writeAnswer(object(h));
}

int NetBase::SaveAll(std::string data)
{
    NetBaseHeld* h = held<NetBaseHeld>();
    if (!h)
        return 0;
    Json::Value root;
    if (!parseSave(data, &root))
        return 0;
    NetBaseHeld next = *h;
    std::string bad;
    if (!apply(root, next, &bad))
        return refuse(bad);
    // Each record goes out only when its own query succeeded: a record the device did not
    // give would be sent as zeros, clearing the RTSP user, password and switch.
    bool allDone = true;
    if (!next.rtsp.empty()) {
        const int r = send(548, &next.rtsp, nullptr);
        if (r == 2)
            return 2;  // refused: nothing more is sent
        allDone = allDone && r != 0;
    }
    const int rb = send(511, &next.base, nullptr);
    if (rb == 2)
        return 2;
    allDone = allDone && rb != 0;
    if (usesIpv6(next.base) && !next.ipv6.empty()) {
        const int r6 = send(600, &next.ipv6, nullptr);
        if (r6 == 2)
            return 2;
        allDone = allDone && r6 != 0;
    }
    if (allDone)
        *h = std::move(next);
    return allDone ? 1 : 0;
}

}  // namespace parampages
