#pragma once
// Reports of devices of the HTTP JSON API: their device information (65500), channel
// information (65501) and alarm events (65502) fill the same tables as the binary reports and
// send the same JSON reports, plus "BvSDKAlarmStatusEx". A plain function of the tables, like
// the binary conversion: what it wants sent goes into the outbox.
#include "sdkwrapper/brevanto/DeviceManager/ReportTables.h"

#include <array>
#include <cstdint>
#include <string>

constexpr uint16_t kHttpDeviceInfoReport = 65500;
constexpr uint16_t kHttpChannelInfoReport = 65501;
constexpr uint16_t kHttpAlarmEventReport = 65502;

// Per-channel ability flags and device flags of an HTTP-API device.
struct HttpAbilities
{
    struct Channel { bool main = false, sub = false, mobile = false, talkHalf = false, talkFull = false,
                     ptz = false, newPtz = false, fishEye = false; };
    std::array<Channel, kReportChannels> channels{};
    bool talkHalf = false, talkFull = false, aiPicReport = false, newRecDetail = false, newRecDownload = false;
};

// What the conversion writes besides the report tables (whose chnStatusEx holds the channels'
// connect codes): the channel names, kept whole so that alarms of long names find their
// channel, the abilities, and the login-reply fields of the device information.
struct HttpReportTarget
{
    std::array<std::string, kReportChannels>& channelNames;
    HttpAbilities& abilities;
    uint8_t* deviceInfo;
    size_t deviceInfoSize;
};

// The connect code of a "connect_status" text.
int http_connect_code(const std::string& text);
// `ctx.channelNum` and `ctx.deviceKind` follow a device information report.
void http_report_to_json(ReportTables& tables, HttpReportTarget target, ReportContext& ctx, uint16_t kind,
                         const std::string& text, ReportOutbox& out);
