// The per-channel alarm state table of a connection and its report "BvSDKAlarmStatus".
#include "sdkwrapper/brevanto/DeviceManager/ReportTables.h"

#include "Common/JsonRead.h"

namespace jr = bvcommon::json;

namespace {

// Report keys in the order they are written, with the state each one shows.
const struct { const char* key; AlarmStateIndex index; } kStateKeys[] = {
    {"hdd", AS_Hdd},         {"record", AS_Record},         {"io", AS_Io},               {"motion", AS_Motion},
    {"lens cover", AS_LensCover}, {"lcd", AS_Lcd},          {"sod", AS_Sod},             {"pid", AS_Pid},
    {"smart", AS_Smart},     {"pir", AS_Pir},               {"smart lcd", AS_SmartLcd},  {"smart sod", AS_SmartSod},
    {"smart pid", AS_SmartPid}, {"smart pd", AS_SmartPd},   {"smart fd", AS_SmartFd},    {"smart cc", AS_SmartCc},
    {"vt", AS_Vt},           {"sound", AS_Sound},           {"pvd", AS_Pvd},             {"cd", AS_Cd},
    {"qd", AS_Qd},           {"lpd", AS_Lpd},               {"rsd", AS_Rsd},             {"ad", AS_Ad},
};

// Smart sub-kinds and their bits in "AlarmType" / "IntelligentStatus".
const struct { AlarmStateIndex index; uint32_t bit; } kSubKinds[] = {
    {AS_SmartLcd, 0x08}, {AS_SmartSod, 0x20}, {AS_SmartPid, 0x40},
    {AS_SmartPd, 0x80},  {AS_SmartFd, 0x100}, {AS_SmartCc, 0x200},
};

enum Seen { SeenMotion, SeenIo, SeenRecord, SeenSmart, SeenPir };

bool inSet(int code, std::initializer_list<int> set)
{
    for (int c : set)
        if (c == code)
            return true;
    return false;
}
bool motionRecord(int r) { return inSet(r, {3, 5, 8, 10, 12, 13, 15, 17}); }
bool ioRecord(int r) { return inSet(r, {4, 5, 9, 10, 11, 13, 16, 17}); }
bool smartRecord(int r) { return inSet(r, {6, 11, 12, 13, 14, 15, 16, 17, 18}); }
bool pirRecord(int r) { return inSet(r, {7, 8, 9, 10, 14, 15, 16, 17}); }

// The lowest set bit of "Channel" when below ChannelNum, else channel 0.
int reportChannel(const Json::Value& v, const ReportContext& ctx)
{
    const uint32_t mask = jr::intMember<uint32_t>(v, "Channel");
    for (int n = 0; n < 32; ++n)
        if ((mask >> n) & 1u)
            return n < ctx.channelNum ? n : 0;
    return 0;
}

void subKinds(ChannelAlarmState& s, uint32_t bits)
{
    for (const auto& k : kSubKinds)
        s.state[k.index] = 0;
    if (s.state[AS_Smart] == 0)
        return;
    for (const auto& k : kSubKinds)
        if (bits & k.bit)
            s.state[k.index] = s.state[AS_Smart];
}

// The IPC rule of motion, io and PIR: the state follows "Status" unless recording holds it.
void heldAlarm(ReportTables& t, const ReportContext& ctx, const Json::Value& v, AlarmStateIndex index, bool held)
{
    if (held)
        return;
    ChannelAlarmState& s = t.alarmState[size_t(reportChannel(v, ctx))];
    s.state[index] = 0;
    t.alarmChanged = true;
    if (jr::intMember<int32_t>(v, "Status") == 1)
        s.state[index] = 1;
}

void onOff(ReportTables& t, const ReportContext& ctx, const Json::Value& v, AlarmStateIndex index)
{
    t.alarmState[size_t(reportChannel(v, ctx))].state[index] = jr::intMember<int32_t>(v, "Status") == 1 ? 1 : 0;
    t.alarmChanged = true;
}

void recordStatus(ReportTables& t, const ReportContext& ctx, const Json::Value& v)
{
    // The report names no "Channel": it lands on channel 0, the one channel of a camera.
    ChannelAlarmState& s = t.alarmState[size_t(reportChannel(v, ctx))];
    const uint32_t status = jr::intMember<uint32_t>(v, "RecordStatus");
    const uint32_t type = jr::intMember<uint32_t>(v, "Type");
    s.state[AS_Record] = 0;
    t.alarmChanged = true;
    if (status == 1) {
        switch (type) {
        case 0: s.state[AS_Record] = 2; break;
        case 2: s.state[AS_Motion] = 2; t.motionHeld = true; break;
        case 3: s.state[AS_Io] = 2; t.ioHeld = true; break;
        case 13: s.state[AS_Smart] = 2; break;
        case 15: s.state[AS_Pir] = 2; t.pirHeld = true; break;
        default: break;
        }
    } else {
        switch (type) {
        case 5: s.state[AS_Motion] = 0; t.motionHeld = false; break;
        case 6: s.state[AS_Io] = 0; t.ioHeld = false; break;
        case 13: s.state[AS_Smart] = 2; break;
        case 14: s.state[AS_Smart] = 0; break;
        case 15: s.state[AS_Pir] = 2; t.pirHeld = true; break;
        case 16: s.state[AS_Pir] = 0; t.pirHeld = false; break;
        default: break;
        }
    }
}

void smartNvr(ReportTables& t, const ReportContext& ctx, const Json::Value& v)
{
    const uint32_t mask = jr::intMember<uint32_t>(v, "Channel");
    const uint32_t status = jr::intMember<uint32_t>(v, "Status");
    const uint32_t bits = jr::intMember<uint32_t>(v, "AlarmType");
    const Json::Value& maskEx = jr::member(v, "Channel_EX");
    for (int n = 0; n < ctx.channelNum && n < kReportChannels; ++n) {
        bool set;
        if (n < 32)
            set = (mask >> n) & 1u;
        else
            set = (jr::toInt<uint32_t>(jr::element(maskEx, Json::ArrayIndex((n - 32) / 32))) >> ((n - 32) % 32)) & 1u;
        if (!set)
            continue;
        ChannelAlarmState& s = t.alarmState[size_t(n)];
        t.alarmChanged = true;
        // Channels from 32 have no state bit in the 32-bit "Status": they read as 0.
        s.state[AS_Smart] = n < 32 ? int8_t((status >> n) & 1u) : 0;
        subKinds(s, bits);
    }
}

// Bit n of a status word (n below 32) or of its extension array.
bool statusBit(const Json::Value& v, const char* word, const char* ext, int n)
{
    if (n < 32)
        return (jr::intMember<uint32_t>(v, word) >> n) & 1u;
    const uint32_t w = jr::toInt<uint32_t>(jr::element(jr::member(v, ext), Json::ArrayIndex((n - 32) / 32)));
    return (w >> ((n - 32) % 32)) & 1u;
}

void setState(ReportTables& t, ChannelAlarmState& s, AlarmStateIndex index, int8_t value)
{
    if (s.state[index] != value) {
        s.state[index] = value;
        t.alarmChanged = true;
    }
}

void wholeStatus(ReportTables& t, const ReportContext& ctx, const Json::Value& v)
{
    ChannelAlarmState& device = t.alarmState[0];
    device.state[AS_Hdd] = jr::toInt<int>(jr::element(jr::member(v, "HddStatus"), 0)) == 1 ? 0 : 2;
    t.alarmChanged = true;
    const uint32_t intelligent = jr::intMember<uint32_t>(v, "IntelligentStatus");
    const Json::Value& rec = jr::member(v, "RecordAllStatus");
    const Json::Value& recExt = jr::member(v, "RecordAllStatusExt");
    for (int n = 0; n < ctx.channelNum && n < kReportChannels; ++n) {
        const int r = n < 32 ? jr::toInt<int>(jr::element(rec, Json::ArrayIndex(n)))
                             : jr::toInt<int>(jr::element(jr::element(recExt, Json::ArrayIndex((n - 32) / 32)),
                                                          Json::ArrayIndex((n - 32) % 32)));
        ChannelAlarmState& s = t.alarmState[size_t(n)];
        for (uint8_t& f : s.seen)
            f = 0;
        if (motionRecord(r)) { s.seen[SeenMotion] = 1; setState(t, s, AS_Motion, 2); }
        if (ioRecord(r)) { s.seen[SeenIo] = 1; setState(t, s, AS_Io, 2); }
        if (r == 1) { s.seen[SeenRecord] = 1; setState(t, s, AS_Record, 2); }
        if (statusBit(v, "MotionStatus", "MotionStatusExt", n)) { s.seen[SeenMotion] = 1; setState(t, s, AS_Motion, 1); }
        if (statusBit(v, "PirStatus", "PIRStatusExt", n)) { s.seen[SeenPir] = 1; setState(t, s, AS_Pir, 1); }
        if (statusBit(v, "IOStatus", "IOStatusExt", n)) { s.seen[SeenIo] = 1; setState(t, s, AS_Io, 1); }
        if (statusBit(v, "IntelligentChnStatus", "IntelligentChnStatusExt", n)) {
            s.seen[SeenSmart] = 1;
            setState(t, s, AS_Smart, 1);
        }
        if (smartRecord(r)) {
            s.seen[SeenSmart] = 1;
            setState(t, s, AS_Smart, 2);
            subKinds(s, intelligent);
        } else if (intelligent != 0) {
            s.seen[SeenSmart] = 1;
            setState(t, s, AS_Smart, 1);
            subKinds(s, intelligent);
        }
        if (pirRecord(r)) { s.seen[SeenPir] = 1; setState(t, s, AS_Pir, 2); }
        const struct { Seen seen; AlarmStateIndex index; } kCleared[] = {
            {SeenMotion, AS_Motion}, {SeenIo, AS_Io}, {SeenRecord, AS_Record}, {SeenSmart, AS_Smart}, {SeenPir, AS_Pir}};
        for (const auto& c : kCleared)
            if (!s.seen[c.seen])
                setState(t, s, c.index, 0);
    }
}

}  // namespace

Json::Value alarm_status_array(const ReportTables& t, int channelNum)
{
    Json::Value a(Json::arrayValue);
    for (int n = 0; n < std::min(channelNum, kReportChannels); ++n) {
        Json::Value o(Json::objectValue);
        for (const auto& k : kStateKeys)
            o[k.key] = int(t.alarmState[size_t(n)].state[k.index]);
        a.append(o);
    }
    return a;
}

void send_alarm_status(ReportTables& t, const ReportContext& ctx, ReportOutbox& out)
{
    const int channels = std::min(ctx.channelNum, kReportChannels);
    for (int n = 1; n < channels; ++n)
        t.alarmState[size_t(n)].state[AS_Hdd] = t.alarmState[0].state[AS_Hdd];
    if (channels <= 0 || !ctx.open)
        return;
    out.push_back({ReportAction::JsonReport, "BvSDKAlarmStatus", report_json_text(alarm_status_array(t, channels)), 0});
}

void update_alarm_status(ReportTables& t, const ReportContext& ctx, uint16_t kind, const Json::Value& v,
                         ReportOutbox& out)
{
    t.deviceKind = ctx.deviceKind;
    t.alarmChanged = false;
    const bool ipc = ctx.deviceKind == 4;
    bool always = true;  // Send, rather than Send if changed
    switch (kind) {
    case 187: if (!ipc) return; heldAlarm(t, ctx, v, AS_Pir, t.pirHeld); always = false; break;
    case 191: if (!ipc) return; heldAlarm(t, ctx, v, AS_Motion, t.motionHeld); always = false; break;
    case 192: if (!ipc) return; heldAlarm(t, ctx, v, AS_Io, t.ioHeld); always = false; break;
    case 207: onOff(t, ctx, v, AS_LensCover); break;
    case 212: if (!ipc) return; recordStatus(t, ctx, v); break;
    case 213: {
        const uint32_t good = ipc ? 2 : 1;
        t.alarmState[0].state[AS_Hdd] = jr::intMember<uint32_t>(v, "HddStatus") == good ? 0 : 2;
        t.alarmChanged = true;
        break;
    }
    case 215: onOff(t, ctx, v, AS_Lcd); break;
    case 216: onOff(t, ctx, v, AS_Sod); break;
    case 218: onOff(t, ctx, v, AS_Pid); break;
    case 251:
        if (ipc) {
            ChannelAlarmState& s = t.alarmState[size_t(reportChannel(v, ctx))];
            if (jr::intMember<uint32_t>(v, "MsgValidFlagIPCWeb") != 1) {
                s.state[AS_Smart] = 0;
                t.alarmChanged = true;
                if (jr::intMember<int32_t>(v, "Status") == 1)
                    s.state[AS_Smart] = 1;
            }
            subKinds(s, jr::intMember<uint32_t>(v, "AlarmType"));
        } else if (ctx.deviceKind == 3 || ctx.deviceKind == 6) {
            smartNvr(t, ctx, v);
        } else {
            return;
        }
        always = false;
        break;
    case 610:
        if (!ctx.wholeStatusAlarms)
            return;
        wholeStatus(t, ctx, v);
        break;
    default: return;
    }
    if (always || t.alarmChanged)
        send_alarm_status(t, ctx, out);
}
