// The single-record pages of the device's network services: RTSP, dynamic DNS, HTTPS, SNMP,
// platform, built-in switch and Wi-Fi module.
#include "sdkwrapper/brevanto/parampages/SettingPages.h"

namespace parampages {

using namespace shapes;

namespace {


constexpr Field kRtsp[] = {
    u32("RtspPort", 4), u32("enAuthMode", 8), u32("RtspEnable", 12), text("RtspUserName", 16, 32),
    text("RtspPassword", 48, 32), u8("Checkflag", 80), u8("anonymousLogin", 81), u8("IpEyeEnable", 82),
};

// What the device offers and its key identifier are the device's: shown, never written.
constexpr Field kDdns[] = {
    text("HostName", 4, 36), text("UserName", 40, 36), text("UserPW", 76, 36), u32("DDNSUseFlag", 112).kept(),
    u8("ServerAddr", 116), u8("UseDDNS", 117), u8("c112UseLoginFlag", 119), text("DDNSID", 120, 12),
    text("P2pKeyID", 132, 36).kept(), u32("extendDDNS", 168).kept(), u8("IpType", 172).present(),
    text("UserUrl", 176, 128).present(),
};

constexpr Field kHttps[] = {u32("HttpsType", 4), u8("HttpsSwitch", 8), u32("HttpsPort", 12)};

#define SNMP_USER(group, at)                                                                               \
    u8("Authentication", at).in(group), u8("EncryptedType", at + 1).signedNum().in(group),                \
        text("Username", at + 8, 16).in(group), text("AuthenticationPassword", at + 24, 16).in(group),   \
        text("EncryptedPassword", at + 40, 16).in(group)

constexpr Field kSnmp[] = {
    u32("SnmpPort", 4), u32("Trapport", 8), u8("SnmpEnable", 12).present(), u8("SnmpVersions", 81),
    u8("Mac", 82).array(6), text("readcommunity", 88, 16), text("writecommunity", 104, 16),
    text("TrapIPAddr", 120, 32), text("IpcIp", 152, 32), SNMP_USER("UserR", 184), SNMP_USER("UserRW", 240),
};

constexpr Field kPlatform[] = {
    text("PlatPuid", 4, 36), text("PlatAddr", 40, 36), u32("PlatPort", 76), u8("PlatSelect", 80),
    u8("PlatEnable", 81), u8("PlatProtocol", 82),
};

constexpr Field kSwitch[] = {
    u8("IPAddr", 4).array(4), u8("NetMask", 8).array(4), u8("GateWay", 12).array(4),
    u8("TransmissionMode", 16).array(16).kept(), u8("SwitchMode", 32),
};

constexpr Field kWifi[] = {u32("channel", 4), u8("region", 16), text("wifiVersion", 17, 39).kept()};

}  // namespace

RTSP::RTSP() : HeadPage(548, table(kRtsp, 88), kFixed) {}
NetDNS::NetDNS() : HeadPage(512, table(kDdns, 304), kFixed) {}
SSL::SSL() : HeadPage(822, table(kHttps, 16), kCallbackCurrent) {}
SNMP::SNMP() : HeadPage(825, table(kSnmp, 296), kCallback) {}
PlatformSet::PlatformSet() : HeadPage(529, table(kPlatform, 88), kFixedCurrent) {}
SwitchSet::SwitchSet() : SelfConditionPage(713, table(kSwitch, 48), kCallbackCurrent) {}
MelkoWifi::MelkoWifi() : HeadPage(717, table(kWifi, 56), kFixed) {}

}  // namespace parampages
