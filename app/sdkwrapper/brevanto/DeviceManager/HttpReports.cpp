#include "sdkwrapper/brevanto/DeviceManager/HttpReports.h"

#include "Common/JsonRead.h"

#include <algorithm>
#include <cstring>

namespace jr = bvcommon::json;

namespace {

// A member counts only in the form it is listed with; anything else is absent.
bool textOf(const Json::Value& object, const char* key, std::string& out)
{
    const Json::Value& v = jr::member(object, key);
    if (!v.isString())
        return false;
    out = v.asString();
    return true;
}

bool nonEmpty(const Json::Value& v) { return (v.isObject() || v.isArray()) && !v.empty(); }

void setAbilities(HttpAbilities::Channel& c, const Json::Value& list)
{
    const struct { const char* text; bool HttpAbilities::Channel::*flag; } kFlags[] = {
        {"Mainstream", &HttpAbilities::Channel::main},     {"Substream", &HttpAbilities::Channel::sub},
        {"Mobilestream", &HttpAbilities::Channel::mobile}, {"TalkHalf", &HttpAbilities::Channel::talkHalf},
        {"TalkFull", &HttpAbilities::Channel::talkFull},   {"Ptz", &HttpAbilities::Channel::ptz},
        {"NewPtz", &HttpAbilities::Channel::newPtz},       {"Fisheye", &HttpAbilities::Channel::fishEye},
    };
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
        const std::string t = jr::toText(jr::element(list, i));
        for (const auto& f : kFlags)
            if (t == f.text)
                c.*f.flag = true;  // set here, cleared only by a new login
    }
}

// "record_flag" state: absent 0, "R" 2, any other text 1.
int8_t flagState(const Json::Value& flags, const char* key)
{
    std::string t;
    if (!textOf(flags, key, t))
        return 0;
    return t == "R" ? 2 : 1;
}

void deviceInfo(HttpReportTarget& d, ReportContext& ctx, const Json::Value& data)
{
    if (!data.isObject())
        return;
    if (d.deviceInfo && d.deviceInfoSize > 0x1AE) {
        // Each member counts only in its listed form: a real or a boolean where an integer
        // belongs, or a number where a boolean belongs, is absent.
        const uint64_t type = jr::integerOnlyMember<uint64_t>(data, "dev_type");
        std::memcpy(d.deviceInfo, &type, 8);
        d.deviceInfo[0x0A6] = uint8_t(jr::integerOnlyMember<int64_t>(data, "channel_num"));
        d.deviceInfo[0x0F5] = uint8_t(jr::integerOnlyMember<int64_t>(data, "analog_channel_num"));
        d.deviceInfo[0x1AE] = uint8_t(jr::integerOnlyMember<int64_t>(data, "preview_num"));
        ctx.channelNum = d.deviceInfo[0x0A6];
        ctx.analogChNum = d.deviceInfo[0x0F5];
        ctx.deviceKind = int((type >> 40) & 0xF);
    }
    HttpAbilities& a = d.abilities;
    a.newRecDetail = jr::booleanOnlyMember(data, "support_playback_new_rec_detail");
    a.newRecDownload = jr::booleanOnlyMember(data, "support_playback_new_rec_file_download");
    a.aiPicReport = jr::booleanOnlyMember(data, "support_ai_pic_report");
    std::string talk;
    if (textOf(data, "talkback", talk)) {
        a.talkHalf = a.talkHalf || talk == "TalkHalf";
        a.talkFull = a.talkFull || talk == "TalkFull";
    }
}

void channelInfo(ReportTables& t, HttpReportTarget& d, const ReportContext& ctx, const Json::Value& data,
                 ReportOutbox& out)
{
    const Json::Value& items = jr::member(jr::member(data, "channel_param"), "items");
    const Json::ArrayIndex n = items.isArray() ? std::min<Json::ArrayIndex>(items.size(), kReportChannels) : 0;
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value& item = jr::element(items, i);
        std::string text;
        // Kept whole, not cut to 15 characters: alarm events name their channel by its whole
        // name, which a cut name would never equal (a long-named channel's alarms were lost).
        if (textOf(item, "channel", text))
            d.channelNames[i] = text;
        t.chnStatusEx[i] = uint32_t(textOf(item, "connect_status", text) ? http_connect_code(text) : -1);
        setAbilities(d.abilities.channels[i], jr::member(item, "ability"));
    }
    if (n > 0)
        send_channel_status_ex(t, ctx, out);
}

void alarmEvent(ReportTables& t, HttpReportTarget& d, const ReportContext& ctx, const Json::Value& data,
                ReportOutbox& out)
{
    const Json::Value& list = jr::member(data, "alarm_list");
    const bool hasError = jr::hasMember(data, "error_code") && jr::hasMember(data, "reason");
    if (!nonEmpty(list) && !hasError)
        return;
    bool hddTyped = false, statusChanged = false, alarmSeen = false;
    ChannelAlarmState& device = t.alarmState[0];
    for (Json::ArrayIndex e = 0; list.isArray() && e < list.size(); ++e) {
        const Json::Value& el = jr::element(list, e);
        if (!nonEmpty(el))
            continue;
        const Json::Value& system = jr::member(el, "system_alarm");
        for (Json::ArrayIndex i = 0; system.isArray() && i < system.size(); ++i) {
            const Json::Value& s = jr::element(system, i);
            if (!nonEmpty(s))
                continue;
            std::string hdd;
            if (textOf(jr::member(s, "hdd"), "hdd_alarm_type", hdd)) {
                hddTyped = true;
                device.state[AS_Hdd] = hdd == "OK" ? 0 : 2;
            } else {
                device.state[AS_Hdd] = 2;
            }
        }
        const Json::Value& channels = jr::member(el, "channel_alarm");
        const Json::ArrayIndex count = channels.isArray() ? std::min<Json::ArrayIndex>(channels.size(), kReportChannels) : 0;
        for (Json::ArrayIndex i = 0; i < count; ++i) {
            const Json::Value& ca = jr::element(channels, i);
            std::string name;
            if (!nonEmpty(ca) || !textOf(ca, "channel", name) || name.empty())
                continue;
            int c = 0;
            while (c < std::min(ctx.channelNum, kReportChannels) && d.channelNames[size_t(c)] != name)
                ++c;
            if (c >= std::min(ctx.channelNum, kReportChannels))
                continue;
            ChannelAlarmState& s = t.alarmState[size_t(c)];
            const Json::Value& connect = jr::member(ca, "camera_connect_status");
            if (connect.isObject()) {
                std::string code;
                if (textOf(connect, "connect_status", code)) {
                    t.chnStatusEx[size_t(c)] = uint32_t(http_connect_code(code));
                    statusChanged = true;
                }
                setAbilities(d.abilities.channels[size_t(c)], jr::member(connect, "ability"));
            }
            const Json::Value& flags = jr::member(ca, "record_flag");
            if (flags.isObject()) {
                s.state[AS_Motion] = flagState(flags, "m");
                s.state[AS_Io] = flagState(flags, "i");
                s.state[AS_Pir] = flagState(flags, "p");
                s.state[AS_Smart] = flagState(flags, "s");
                s.state[AS_Record] = jr::hasMember(flags, "r") ? 2 : 0;
                if (!hddTyped)
                    s.state[AS_Hdd] = flagState(flags, "h");
                s.state[AS_LensCover] = flagState(flags, "c");
                alarmSeen = true;
            }
            const Json::Value& states = jr::member(ca, "alarm_state");
            if (states.isArray()) {
                static const struct { const char* text; AlarmStateIndex index; } kSub[] = {
                    {"lcd", AS_SmartLcd}, {"sod", AS_SmartSod}, {"pid", AS_SmartPid}, {"pd", AS_SmartPd},
                    {"fd", AS_SmartFd},   {"cc", AS_SmartCc},   {"sound", AS_Sound},  {"pd_vd", AS_Pvd},
                    {"cd", AS_Cd},        {"qd", AS_Qd},        {"lpd", AS_Lpd},      {"rsd", AS_Rsd},
                    {"ad", AS_Ad}};
                for (const auto& k : kSub)
                    s.state[k.index] = 0;
                s.state[AS_Vt] = 0;
                for (Json::ArrayIndex j = 0; j < states.size(); ++j) {
                    const std::string sub = jr::textMember(jr::element(states, j), "int_subtype");
                    for (const auto& k : kSub)
                        if (sub == k.text)
                            s.state[k.index] = 1;
                }
                alarmSeen = true;
            }
            const Json::Value& loss = jr::member(ca, "videoloss");
            if (loss.isBool()) {
                statusChanged = true;
                const int32_t code = int32_t(t.chnStatusEx[size_t(c)]);
                if (code != 3 && code != 4)
                    t.chnStatusEx[size_t(c)] = loss.asBool() ? 0 : 1;
            }
        }
    }
    if (statusChanged)
        send_channel_status_ex(t, ctx, out);
    if (!hasError && !alarmSeen)
        return;
    const Json::Value states = alarm_status_array(t, ctx.channelNum);
    if (states.empty() || !ctx.open)
        return;
    out.push_back({ReportAction::JsonReport, "BvSDKAlarmStatus", report_json_text(states), 0});
    Json::Value ex(Json::objectValue);
    ex["alarm_list"] = states;
    if (hasError) {
        ex["error_code"] = jr::textMember(data, "error_code");
        ex["reason"] = jr::textMember(data, "reason");
        ex["type"] = jr::textMember(data, "type");  // empty when the event names none
    }
    out.push_back({ReportAction::JsonReport, "BvSDKAlarmStatusEx", report_json_text(ex), 0});
}

}  // namespace

int http_connect_code(const std::string& text)
{
    if (text == "Online")
        return 1;
    if (text == "Sleep")
        return 3;
    if (text == "Offline")
        return 0;
    if (text == "Connect")
        return 4;
    return -1;  // "NotConfigured" and anything unknown
}

void http_report_to_json(ReportTables& t, HttpReportTarget d, ReportContext& ctx, uint16_t kind,
                         const std::string& text, ReportOutbox& out)
{
    Json::Value v;
    if (!jr::parse(text, &v))
        return;
    const Json::Value& data = jr::member(v, "data");
    if (kind == kHttpDeviceInfoReport)
        deviceInfo(d, ctx, data);
    else if (kind == kHttpChannelInfoReport)
        channelInfo(t, d, ctx, data, out);
    else if (kind == kHttpAlarmEventReport)
        alarmEvent(t, d, ctx, data, out);
}
