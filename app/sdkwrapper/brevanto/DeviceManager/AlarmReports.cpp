// The conversion of one binary alarm or status report of a device of the family into its
// JSON report, then the follow-ups that keep the channel tables.
#include "sdkwrapper/brevanto/DeviceManager/ReportRecord.h"
#include "sdkwrapper/brevanto/DeviceManager/ReportTables.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>

void ReportTables::clearChannelTables()
{
    hasRemoteChnStatus = false;
    remoteChnStatus.clear();
    remoteChnStatus.shrink_to_fit();
    chnOnline.fill(0);
    chnStatusEx.fill(0);
    chnVideoLoss.fill(0);
}

void ReportTables::clearAlarmTable()
{
    alarmState.fill(ChannelAlarmState{});
    alarmChanged = false;
    motionHeld = ioHeld = pirHeld = false;
}

void ReportTables::clearAll()
{
    clearChannelTables();
    allStatus.fill(0);
}

std::string report_json_text(const Json::Value& value)
{
    // One writer per thread: the builder's settings are parsed once, not per report.
    thread_local std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        return std::unique_ptr<Json::StreamWriter>(b.newStreamWriter());
    }();
    std::ostringstream os;
    writer->write(value, &os);
    return os.str();
}

namespace {

// DevStatRpt, 36 bytes.
const RecordField kDevStatIpc[] = {
    {0, RF::U32, "Channel"},       {4, RF::I32, "Status"},          {8, RF::Time, "AlarmTime"},
    {16, RF::U32, "ProtocolType"}, {20, RF::U32, "Abilities"},      {32, RF::U32, "AbilitiesEx"},
    {24, RF::U32, "AlarmType"},    {28, RF::U8, "IPCDevTypeFlag"}, {29, RF::U8, "MsgValidFlagIPCWeb"},
};
const RecordField kDevStatData[] = {
    {0, RF::U32, "Channel"},       {4, RF::I32, "Status"},     {8, RF::Time, "AlarmTime"},
    {16, RF::U32, "ProtocolType"}, {20, RF::U32, "Abilities"}, {32, RF::U32, "AbilitiesEx"},
    {28, RF::U8, "IPCDevTypeFlag"},
};
// BvNetAlarmRpt, 616 bytes: the alarm form and the device status form.
const RecordField kAlarmRptAlarm[] = {
    {0, RF::U32, "Channel"},        {4, RF::I32, "Status"},          {8, RF::Time, "AlarmTime"},
    {20, RF::U32, "ProtocolType"},  {24, RF::U32, "Abilities"},      {560, RF::U32, "AbilitiesEx"},
    {100, RF::U32, "AlarmType"},    {92, RF::U32, "IPCDevTypeFlag"}, {96, RF::U8, "MsgValidFlagIPCWeb"},
};
const RecordField kAlarmRptBox[] = {
    {99, RF::BoxEnable, "bBoxEnable"},
    {99, RF::BoxDisplay, "bBoxDisplay"},
};
const RecordField kAlarmRptStatus[] = {
    {0, RF::U32, "Channel"},        {4, RF::I32, "Status"},        {8, RF::Time, "AlarmTime"},
    {16, RF::I8, "RecState"},       {17, RF::I8, "CurRecType"},    {18, RF::I8, "Schedule"},
    {19, RF::I8, "RecEnable"},      {20, RF::U32, "ProtocolType"}, {24, RF::U32, "Abilities"},
    {92, RF::U32, "IPCDevTypeFlag"}, {97, RF::U8, "InputNum"},     {98, RF::U8, "OutputNum"},
    {552, RF::U8, "chnMode"},       {552, RF::U8, "bChnMode"},     {560, RF::U32, "AbilitiesEx"},
    {564, RF::U8, "u8WirelessIpcType"},
};
const RecordField kUpgradeProgress[] = {{0, RF::U8, "pos"}, {1, RF::U8, "status"}};
const RecordField kVideoHide[] = {
    {0, RF::U32, "Channel"}, {4, RF::U32, "Status"}, {8, RF::Time, "AlarmTime"}, {16, RF::I8, "RecState"}};
const RecordField kRecordStatus[] = {{0, RF::U32, "Type"},
                                     {4, RF::Time, "AlarmTime"},
                                     {12, RF::U32, "ChannelNum"},
                                     {16, RF::U8, "RecordStatus"},
                                     {20, RF::U32, "AllChanRecState"}};
const RecordField kHddStatus[] = {{0, RF::U8, "HddStatus"}, {4, RF::Text, "HddSN", 32}, {36, RF::Time, "AlarmTime"}};
const RecordField kFishEye[] = {{2, RF::U8, "curStreamNum"}};
const RecordField kPtzStat[] = {{4, RF::U32, "ChannelMask"},   {8, RF::U32, "curZoomValue"},
                                {12, RF::U32, "zoomStep"},     {16, RF::U32, "curFocusValue"},
                                {20, RF::U32, "focusStep"},    {24, RF::U8, "autoFocusState"}};
const RecordField kChName[] = {{4, RF::U32, "chn"}, {8, RF::Text, "Name", 256}};
const RecordField kDevName[] = {{8, RF::Text, "Name", 256}};
const RecordField kParamChange[] = {{4, RF::U32, "chn"}, {8, RF::U32, "pageType"}};
const RecordField kPreviewChange[] = {
    {4, RF::U32, "chn"},         {8, RF::U8, "FloodLightMode"}, {9, RF::U8, "FloodLightValue"},
    {10, RF::U8, "AudioAlarmSwitch"}, {11, RF::U8, "FlashLight"}, {12, RF::U8, "LineOutVolume"},
    {13, RF::U8, "FlashFrequency"}, {14, RF::U8, "isDualtalkWorking"}};
const RecordField kRemoteParam[] = {{0, RF::Text, "OldVersion", 8},     {8, RF::Text, "NewVersion", 8},
                                    {16, RF::Text, "model", 16},        {32, RF::Text, "message", 512},
                                    {544, RF::Text, "OldVersionEX", 32}, {576, RF::Text, "NewVersionEX", 32}};
const RecordField kCustomReport[] = {
    {0, RF::I32, "structsize"}, {4, RF::I32, "type"}, {8, RF::I32, "alarmSwitch"}, {12, RF::Text, "s8Reserve", 0}};

bool isSharedAlarmKind(uint16_t kind)
{
    switch (kind) {
    case 187: case 191: case 192: case 215: case 216: case 218: case 251: case 272: case 285: return true;
    default: return false;
    }
}

const char* typeName(uint16_t kind)
{
    switch (kind) {
    case 113: return "BvNetMsgLoginForbidIP";
    case 184: return "MsgChargePower";
    case 185: return "MsgPowerChange";
    case 187: return "MsgPirAlarm";
    case 189: return "MsgVLossAlarm";
    case 190: return "MsgDevStatReport";
    case 191: return "MsgMotionAlarm";
    case 192: return "MsgIOAlarm";
    case 203: return "MsgFtpUpgradeAlarm";
    case 205: return "MsgIntelPeaAlarm";
    case 206: return "MsgOscRuleAlarm";
    case 207: return "MsgVideoHideAlarm";
    case 212: return "MsgRecordStatusReport";
    case 213: return "MsgHddStatusReport";
    case 215: return "MsgIntelIpcPeaAlarm";
    case 216: return "MsgIpcOSCAlarm";
    case 218: return "MsgIntelIpcPeaAreaAlarm";
    case 251: return "MsgAlarmIntManage";
    case 252: return "MsgAlarmFishEyeIpcStat";
    case 253: return "MsgAlarmPTZIpcStat";
    case 255: return "MsgChNameChange";
    case 256: return "MsgDevNameChange";
    case 257: return "MsgDevParamChangeReport";
    case 258: return "MsgDevPreviewChangeReport";
    case 259: return "MsgDevChModeReport";
    case 272: return "MsgSoundAlarmReport";
    case 274: return "MsgAudioReport";
    case 279: return "MsgSamPCAlarmReport";
    case 285: return "MsgPWDChange";
    case 286: return "MsgCustomReportInfo";
    case 287: return "MsgAlarmJsonInfo";
    case 610: return "MsgDevAllStatusReq";
    case 611: return "MsgRemoteCHStatusReq";
    case 615: return "MsgGetRemoteParam";
    default: return nullptr;  // 275 and unknown kinds: no JSON form
    }
}

bool isEmptyValue(const Json::Value& v)
{
    return v.isNull() || ((v.isObject() || v.isArray()) && v.empty());
}

// The array of {"Channel": n, "Status"|"PowerStat": ...} over every channel.
Json::Value perChannelArray(const ReportRecord& r, int channels, bool power)
{
    Json::Value a(Json::arrayValue);
    for (int n = 0; n < channels; ++n) {
        Json::Value o(Json::objectValue);
        o["Channel"] = n;
        if (power)
            o["PowerStat"] = Json::UInt(r.u8(104 + size_t(n)));
        else
            o["Status"] = Json::UInt(channelBit(r, 4, 60, n) ? 1 : 0);
        a.append(o);
    }
    return a;
}

Json::Value loginForbid(const ReportRecord& r)
{
    Json::Value o(Json::objectValue);
    o["times"] = r.i32(4);
    o["Year"] = Json::UInt(r.u(8, 2));
    o["Month"] = Json::UInt(r.u8(10));
    o["Day"] = Json::UInt(r.u8(11));
    o["Hour"] = Json::UInt(r.u8(12));
    o["Minute"] = Json::UInt(r.u8(13));
    o["Second"] = Json::UInt(r.u8(14));
    o["mac"] = r.text(16, 32);
    o["serialNumber"] = r.text(48, 0);
    return o;
}

Json::Value userPreview(const ReportRecord& r)
{
    Json::Value o(Json::objectValue);
    o["PreviewCovert"] = r.wordArray(280, 8);
    Json::Value users(Json::arrayValue);
    for (size_t u = 0; u < 7; ++u) {
        Json::Value e(Json::objectValue);
        e["PreviewChannel"] = r.wordArray(u * 40, 8);
        e["UserPreview"] = Json::UInt(r.u8(u * 40 + 32));
        users.append(e);
    }
    o["alluser"] = users;
    return o;
}

// The remote channel entries of kind 611: entry n from byte n * s, s the first word.
void keepRemoteChannels(ReportTables& t, const ReportContext& ctx, const uint8_t* data, uint32_t length)
{
    t.remoteChnStatus.assign(size_t(ctx.channelNum), RemoteChnEntry{});
    t.hasRemoteChnStatus = true;
    if (!data || length < 4)
        return;
    int32_t stride = 0;
    std::memcpy(&stride, data, 4);
    if (stride <= 0)
        return;  // the device's entry size cannot place any entry
    for (int n = 0; n < ctx.channelNum; ++n) {
        const uint64_t start = uint64_t(n) * uint64_t(stride);
        if (start >= length)
            break;
        const uint64_t take = std::min<uint64_t>({uint64_t(stride), kRemoteChnStatusSize, length - start});
        std::memcpy(t.remoteChnStatus[size_t(n)].data(), data + start, size_t(take));
    }
}

// The shared alarm format: the value and the type name, or null when the device kind has none.
Json::Value sharedAlarm(const ReportContext& ctx, uint16_t kind, const uint8_t* data, uint32_t length,
                        const char** name)
{
    const bool ipcForm = ctx.deviceKind == 4 || (kind == 272 && ctx.deviceKind == 6);
    const bool nvrForm = ctx.deviceKind == 3 || (kind == 251 && ctx.deviceKind == 6);
    if (ipcForm) {
        if (!ctx.getAlarmChns)
            return recordObject(ReportRecord(data, length, kDevStatRptSize), kDevStatIpc);
        const ReportRecord r(data, length, kAlarmRptSize);
        Json::Value o = recordObject(r, kAlarmRptAlarm);
        for (const RecordField& f : kAlarmRptBox)
            addRecordField(o, r, f);
        return o;
    }
    if (nvrForm) {
        *name = "MsgAlarmIntManage";
        return recordObject(ReportRecord(data, length, kAlarmRptSize), kAlarmRptAlarm);
    }
    *name = nullptr;
    return Json::Value();
}

}  // namespace

Json::Value custom_report_to_json(const uint8_t* record)
{
    return recordObject(ReportRecord(record, kCustomReportSize, kCustomReportSize), kCustomReport);
}

void alarm_report_to_json(ReportTables& t, const ReportContext& ctx, uint16_t kind, const uint8_t* data,
                          uint32_t length, ReportOutbox& out)
{
    const char* name = typeName(kind);
    Json::Value value;
    const int channels = ctx.channelNum;
    bool statusRequest = false;

    if (isSharedAlarmKind(kind)) {
        value = sharedAlarm(ctx, kind, data, length, &name);
    } else {
        switch (kind) {
        case 113: value = loginForbid(ReportRecord(data, length, 528)); break;
        case 184: value = perChannelArray(ReportRecord(data, length, kAlarmRptSize), channels, false); break;
        case 185: value = perChannelArray(ReportRecord(data, length, kAlarmRptSize), channels, true); break;
        case 274: value = perChannelArray(ReportRecord(data, length, kAlarmRptSize), channels, false); break;
        case 189: {
            statusRequest = true;
            if (ctx.deviceKind != 6)
                break;
            const ReportRecord r(data, length, kAlarmRptSize);
            value = Json::Value(Json::arrayValue);
            for (int n = 0; n < channels; ++n) {
                if (!channelBit(r, 0, 28, n))
                    continue;
                Json::Value o(Json::objectValue);
                o["ch"] = n;
                o["state"] = channelBit(r, 4, 60, n) ? 1 : 0;
                value.append(o);
            }
            break;
        }
        case 190:
            if (!ctx.getAlarmChns) {
                if (ctx.deviceKind == 3) {
                    value = Json::Value(Json::objectValue);
                    value["Data"] = recordObject(ReportRecord(data, length, kDevStatRptSize), kDevStatData);
                }
            } else {
                value = recordObject(ReportRecord(data, length, kAlarmRptSize), kAlarmRptStatus);
            }
            break;
        case 203: value = recordObject(ReportRecord(data, length, 4), kUpgradeProgress); break;
        case 207: value = recordObject(ReportRecord(data, length, 20), kVideoHide); break;
        case 212: value = recordObject(ReportRecord(data, length, 32), kRecordStatus); break;
        case 213: value = recordObject(ReportRecord(data, length, 44), kHddStatus); break;
        case 252: value = recordObject(ReportRecord(data, length, 16), kFishEye); break;
        case 253: value = recordObject(ReportRecord(data, length, 56), kPtzStat); break;
        case 255: value = recordObject(ReportRecord(data, length, 264), kChName); break;
        case 256: value = recordObject(ReportRecord(data, length, 264), kDevName); break;
        case 257: value = recordObject(ReportRecord(data, length, 140), kParamChange); break;
        case 258: value = recordObject(ReportRecord(data, length, 72), kPreviewChange); break;
        case 259: {
            const ReportRecord r(data, length, kAlarmRptSize);
            Json::Value modes(Json::arrayValue);
            for (int n = 0; n < channels; ++n) {
                if (!channelBit(r, 0, 28, n))
                    continue;
                Json::Value o(Json::objectValue);
                o["Channel"] = n;
                o["bChnMode"] = Json::UInt(r.u8(552));
                modes.append(o);
            }
            value = Json::Value(Json::objectValue);
            value["arrChMode"] = modes;
            break;
        }
        case 279: value = userPreview(ReportRecord(data, length, 312)); break;
        case 286: {
            const ReportRecord r(data, length, kCustomReportSize);
            std::memcpy(t.customReport.data(), r.data(), kCustomReportSize);
            value = custom_report_to_json(t.customReport.data());
            break;
        }
        case 610: {
            const ReportRecord r(data, length, kAllStatusSize);
            std::memcpy(t.allStatus.data(), r.data(), kAllStatusSize);
            value = all_status_to_json(t.allStatus.data());
            if (ctx.deviceKind == 6) {
                value["OldVer"] = true;
                value["NewVer"] = true;
                value["DevType"] = true;
                value["VersFlag"] = Json::UInt(t.allStatus[332]);
            }
            break;
        }
        case 611:
            keepRemoteChannels(t, ctx, data, length);
            value = Json::Value(Json::arrayValue);
            for (const RemoteChnEntry& e : t.remoteChnStatus)
                value.append(chn_info_to_json(e.data() + kDevChnInfoOffset));
            break;
        case 615: value = recordObject(ReportRecord(data, length, 1056), kRemoteParam); break;
        default: break;
        }
    }

    if (!name || !ctx.open)
        return;
    if (kind == 287) {
        // The device's own text, handed on as it came with a terminating zero.
        if (!data || length == 0)
            return;
        out.push_back({ReportAction::JsonReport, name, std::string(reinterpret_cast<const char*>(data), length), 0});
        return;
    }
    const bool empty = isEmptyValue(value);
    if (!empty)
        out.push_back({ReportAction::JsonReport, name, report_json_text(value), 0});
    if (statusRequest)
        out.push_back({ReportAction::StatusRequest, std::string(), std::string(), 610});
    if (empty)
        return;
    update_alarm_status(t, ctx, kind, value, out);
    update_channel_online(t, ctx, kind, data, length, out);
    update_channel_status_ex(t, ctx, kind, value, out);
}
