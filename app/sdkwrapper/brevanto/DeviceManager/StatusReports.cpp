// The whole-device and remote channel status reports, and the two per-channel online tables
// kept from them and from video-loss and device status reports.
#include "sdkwrapper/brevanto/DeviceManager/ReportRecord.h"
#include "sdkwrapper/brevanto/DeviceManager/ReportTables.h"

#include "Common/JsonRead.h"

#include <cstdio>

namespace jr = bvcommon::json;

namespace {

const RecordField kAllStatusHead[] = {
    {0, RF::Time, "AlarmTime"},   {8, RF::U32, "RecordEnable"}, {12, RF::U32, "RecordStatus"},
    {16, RF::U32, "MotionEnable"}, {20, RF::U32, "MotionStatus"}, {24, RF::U32, "IOEnable"},
    {28, RF::U32, "IOStatus"},    {32, RF::U32, "VLossStatus"},
};

const RecordField kChnInfo[] = {
    {0, RF::U32, "DevTypeL"},     {4, RF::U32, "DevTypeH"},      {8, RF::Text, "CurChnName", 20},
    {28, RF::I8, "CurChnState"},  {29, RF::I8, "RecState"},      {30, RF::I8, "CurRecType"},
    {31, RF::I8, "MDState"},      {32, RF::I8, "IOState"},       {33, RF::I8, "VLossState"},
    {34, RF::I8, "HddState"},     {35, RF::I8, "MDSchedule"},    {36, RF::I8, "AlarmSchedule"},
    {37, RF::U8, "ChannelNum"},   {38, RF::U8, "IPCDevTypeFlag"}, {40, RF::U32, "ProtocolType"},
    {44, RF::U32, "Abilities"},   {48, RF::Text, "chnName_EX", 128}, {176, RF::I8, "chnMode"},
    {177, RF::U8, "u8WirelessIpcType"}, {184, RF::U32, "AbilitiesEx"},
};
constexpr size_t kDevChnInfoSize = kRemoteChnStatusSize - kDevChnInfoOffset;

bool isLiveState(int state) { return state == 2 || state == 3 || state == 6; }

// The code of channel n for a channel state (rule S).
uint32_t channelCode(const ReportTables& t, const ReportContext& ctx, int state, int n)
{
    if (isLiveState(state) && n < ctx.analogChNum && n < kReportChannels && t.chnVideoLoss[size_t(n)] != 0)
        return 0;
    if (t.hasRemoteChnStatus && n < ctx.channelNum && size_t(n) < t.remoteChnStatus.size()) {
        const ReportRecord e(t.remoteChnStatus[size_t(n)].data(), kRemoteChnStatusSize, kRemoteChnStatusSize);
        if ((e.u32(kDevChnInfoOffset + 44) >> 25) & 1u)
            return (state == 3 || state == 6) ? 3 : 0;
    }
    return isLiveState(state) ? 1 : 0;
}

void sendOnline(const ReportTables& t, const ReportContext& ctx, ReportOutbox& out)
{
    Json::Value a(Json::arrayValue);
    for (int n = 0; n < ctx.channelNum; ++n) {
        Json::Value o(Json::objectValue);
        o["online"] = t.chnOnline[size_t(n)] != 0;
        a.append(o);
    }
    if (!a.empty() && ctx.open)
        out.push_back({ReportAction::JsonReport, "BvSDKChannelStatus", report_json_text(a), 0});
}

void sendStatusEx(const ReportTables& t, const ReportContext& ctx, ReportOutbox& out)
{
    Json::Value a(Json::arrayValue);
    std::string codes = "{";
    for (int n = 0; n < ctx.channelNum; ++n) {
        const int32_t code = int32_t(t.chnStatusEx[size_t(n)]);
        Json::Value o(Json::objectValue);
        o["online"] = code;
        a.append(o);
        codes += std::to_string(code);
    }
    codes += "}";
    char head[300];
    std::snprintf(head, sizeof head, "[%s] ===channel_status:", ctx.address.c_str());
    out.push_back({ReportAction::LogLine, std::string(), std::string(head) + codes + "\n", 0});
    if (!a.empty() && ctx.open)
        out.push_back({ReportAction::JsonReport, "BvSDKChannelStatusEx", report_json_text(a), 0});
}

}  // namespace

Json::Value all_status_to_json(const uint8_t* record)
{
    const ReportRecord r(record, kAllStatusSize, kAllStatusSize);
    Json::Value o = recordObject(r, kAllStatusHead);
    o["HddStatus"] = r.byteArray(36, 8);
    o["RecordAllStatus"] = r.byteArray(300, 32);
    o["FtpNewVersFlag"] = Json::UInt(r.u8(332));
    o["zeroChSwitch"] = Json::UInt(r.u8(335));
    o["AudioStatus"] = Json::UInt(r.u32(336));
    o["IntelligentChnStatus"] = Json::UInt(r.u32(344));
    o["IntelligentChnStatusExt"] = r.wordArray(348, 6);
    o["IntelligentStatus"] = Json::UInt(r.u32(372));
    o["CameraCoverSwitch"] = Json::UInt(r.u32(376));
    o["CameraCoverState"] = Json::UInt(r.u32(380));
    o["MotionStatusExt"] = r.wordArray(384, 8);
    o["IOStatusExt"] = r.wordArray(416, 8);
    Json::Value recExt(Json::arrayValue);
    for (size_t w = 0; w < 8; ++w)
        recExt.append(r.byteArray(448 + 32 * w, 32));
    o["RecordAllStatusExt"] = recExt;
    o["PIRStatusExt"] = r.wordArray(704, 8);
    o["SmokeStatusExt"] = r.wordArray(736, 8);
    o["PageIntelligentChn"] = r.byteArray(768, 128, 128);
    o["InputNum"] = r.byteArray(896, 256);
    o["OutputNum"] = r.byteArray(1152, 256);
    o["PirEnable"] = Json::UInt(r.u32(1408));
    o["PirStatus"] = Json::UInt(r.u32(1412));
    o["PowerStateChange"] = r.byteArray(1416, 256);
    o["PowerChargeState"] = r.byteArray(1672, 256);
    o["AudioStatusExt"] = r.wordArray(1928, 8);
    o["PlaybackState"] = Json::UInt(r.u8(1960));
    o["PageIntelligentChnExt"] = r.byteArray(1993, 128, 128);
    o["AlarmSwitch"] = Json::UInt(r.u32(2124));
    return o;
}

Json::Value chn_info_to_json(const uint8_t* devChnInfo)
{
    const ReportRecord r(devChnInfo, kDevChnInfoSize, kDevChnInfoSize);
    Json::Value o = recordObject(r, kChnInfo);
    o["AbilitiesArr"] = r.wordArray(188, 8);
    return o;
}

void update_channel_online(ReportTables& t, const ReportContext& ctx, uint16_t kind, const uint8_t* data,
                           uint32_t length, ReportOutbox& out)
{
    if (kind == 611) {
        if (!t.hasRemoteChnStatus)
            return;
        for (int n = 0; n < ctx.channelNum && size_t(n) < t.remoteChnStatus.size(); ++n) {
            const uint8_t* info = t.remoteChnStatus[size_t(n)].data() + kDevChnInfoOffset;
            t.chnOnline[size_t(n)] = (int8_t(info[28]) == 2 && int8_t(info[33]) != 1) ? 1 : 0;
        }
        sendOnline(t, ctx, out);
    } else if (kind == 189) {
        const ReportRecord r(data, length, kAlarmRptSize);
        bool any = false;
        for (int n = 0; n < ctx.channelNum; ++n) {
            if (!channelBit(r, 0, 28, n))
                continue;
            any = true;
            t.chnOnline[size_t(n)] = channelBit(r, 4, 60, n) ? 0 : 1;
        }
        if (any)
            sendOnline(t, ctx, out);
    }
}

void update_channel_status_ex(ReportTables& t, const ReportContext& ctx, uint16_t kind, const Json::Value& value,
                              ReportOutbox& out)
{
    if (kind == 611) {
        if ((ctx.deviceKind != 3 && ctx.deviceKind != 6) || !value.isArray() || value.empty())
            return;
        for (Json::ArrayIndex n = 0; n < value.size() && n < Json::ArrayIndex(kReportChannels); ++n) {
            const Json::Value& e = jr::element(value, n);
            t.chnVideoLoss[n] = jr::intMember<uint32_t>(e, "VLossState");
            t.chnStatusEx[n] = channelCode(t, ctx, jr::intMember<int>(e, "CurChnState"), int(n));
        }
        sendStatusEx(t, ctx, out);
    } else if (kind == 189) {
        bool changed = false;
        if (!value.isArray())
            return;
        for (Json::ArrayIndex i = 0; i < value.size(); ++i) {
            const Json::Value& e = jr::element(value, i);
            const uint32_t ch = jr::intMember<uint32_t>(e, "ch");
            const uint32_t state = jr::intMember<uint32_t>(e, "state");
            if (ch >= uint32_t(kReportChannels))
                continue;
            t.chnVideoLoss[ch] = state;
            if (ctx.deviceKind == 6 && int(ch) < ctx.analogChNum) {
                t.chnStatusEx[ch] = state == 0 ? 1 : 0;
                changed = true;
            }
        }
        if (changed)
            sendStatusEx(t, ctx, out);
    } else if (kind == 190) {
        const Json::Value& src = ctx.getAlarmChns ? value : jr::member(value, "Data");
        const int32_t c = jr::intMember<int32_t>(src, "Channel");
        const int32_t state = jr::intMember<int32_t>(src, "Status");
        if (c == -1 || state == -1)
            return;
        if (ctx.deviceKind != 0 && ctx.deviceKind != 4 && c >= 0 && c < kReportChannels)
            t.chnStatusEx[size_t(c)] = channelCode(t, ctx, state, c);
        sendStatusEx(t, ctx, out);
    }
}

void send_channel_status_ex(const ReportTables& t, const ReportContext& ctx, ReportOutbox& out)
{
    sendStatusEx(t, ctx, out);
}

void send_all_channels_online(ReportTables& t, const ReportContext& ctx, ReportOutbox& out)
{
    for (int n = 0; n < ctx.channelNum; ++n) {
        t.chnOnline[size_t(n)] = 1;
        t.chnStatusEx[size_t(n)] = 1;
    }
    sendOnline(t, ctx, out);
    sendStatusEx(t, ctx, out);
}
