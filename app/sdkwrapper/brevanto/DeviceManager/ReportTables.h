#pragma once
// What one device connection keeps from its alarm and status reports, and the conversion of a
// report into JSON reports. The conversion is a plain function of the tables, the login data
// it needs (ReportContext) and the report's bytes; what it wants sent goes into an outbox, which
// the connection delivers after it has let go of its lock, so no callback runs under it.
#include <json/json.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kReportChannels = 256;
constexpr size_t kDevStatRptSize = 36;
constexpr size_t kAlarmRptSize = 616;
constexpr size_t kAllStatusSize = 2220;
constexpr size_t kRemoteChnStatusSize = 312;
constexpr size_t kDevChnInfoOffset = 8;  // the DevChnInfo inside a remote channel entry
constexpr size_t kCustomReportSize = 768;

// Indexes of the 24 alarm states of a channel.
enum AlarmStateIndex : int {
    AS_Record, AS_Motion, AS_Io, AS_Hdd, AS_LensCover, AS_Smart, AS_Pir, AS_Lcd, AS_Pid, AS_Sod,
    AS_SmartLcd, AS_SmartSod, AS_SmartPid, AS_SmartPd, AS_SmartFd, AS_SmartCc, AS_Sound, AS_Vt,
    AS_Pvd, AS_Cd, AS_Qd, AS_Lpd, AS_Rsd, AS_Ad, AS_Count
};

struct ChannelAlarmState
{
    // Scratch flags of the whole-device status rule: motion, io, record, smart, pir seen.
    uint8_t seen[5] = {};
    int8_t state[AS_Count] = {};
};

using RemoteChnEntry = std::array<uint8_t, kRemoteChnStatusSize>;

struct ReportTables
{
    std::array<uint8_t, kAllStatusSize> allStatus{};
    bool hasRemoteChnStatus = false;
    std::vector<RemoteChnEntry> remoteChnStatus;  // ChannelNum entries when present
    std::array<uint32_t, kReportChannels> chnOnline{};
    std::array<uint32_t, kReportChannels> chnStatusEx{};
    std::array<uint32_t, kReportChannels> chnVideoLoss{};
    std::array<uint8_t, kCustomReportSize> customReport{};

    std::array<ChannelAlarmState, kReportChannels> alarmState{};
    bool alarmChanged = false;
    int deviceKind = 0;
    bool motionHeld = false, ioHeld = false, pirHeld = false;

    // The channel tables: everything above the alarm table but the whole-device status.
    void clearChannelTables();
    void clearAlarmTable();
    void clearAll();
};

// The login data the conversion reads, copied from the connection for one report.
struct ReportContext
{
    int deviceKind = 0;          // bits 40 to 43 of "dev_type"
    int channelNum = 0;          // "ChannelNum", 0 to 255
    int analogChNum = 0;         // "AnalogChNum"
    bool getAlarmChns = false;   // alarm reports carry the 616-byte record
    bool wholeStatusAlarms = false;  // "PageControl" bit 18: the whole-device status feeds the alarm table
    bool open = true;
    std::string address;         // "ip or id" of the login, for the log line
};

// One thing the conversion wants done, in order.
struct ReportAction
{
    enum Kind { JsonReport, LogLine, StatusRequest } kind = JsonReport;
    std::string type;   // JsonReport: the type name
    std::string text;   // JsonReport: the JSON text; LogLine: the line
    uint16_t subType = 0;  // StatusRequest: sub type of main type 890
};
using ReportOutbox = std::vector<ReportAction>;

// The conversion of one binary report (kinds 113 to 287 and 610 to 615).
void alarm_report_to_json(ReportTables& tables, const ReportContext& ctx, uint16_t kind, const uint8_t* data,
                          uint32_t length, ReportOutbox& out);
// The follow-ups that keep the channel tables (called by the conversion after its report).
void update_alarm_status(ReportTables& tables, const ReportContext& ctx, uint16_t kind, const Json::Value& value,
                         ReportOutbox& out);
void update_channel_online(ReportTables& tables, const ReportContext& ctx, uint16_t kind, const uint8_t* data,
                           uint32_t length, ReportOutbox& out);
void update_channel_status_ex(ReportTables& tables, const ReportContext& ctx, uint16_t kind,
                              const Json::Value& value, ReportOutbox& out);
Json::Value all_status_to_json(const uint8_t* record);          // kAllStatusSize bytes
Json::Value chn_info_to_json(const uint8_t* devChnInfo);        // 304 bytes
Json::Value custom_report_to_json(const uint8_t* record);       // kCustomReportSize bytes

// Both channel online reports with every channel set to 1, as after a private login.
void send_all_channels_online(ReportTables& tables, const ReportContext& ctx, ReportOutbox& out);
// The alarm table as "BvSDKAlarmStatus" (also used by the HTTP-API reports).
void send_alarm_status(ReportTables& tables, const ReportContext& ctx, ReportOutbox& out);
// The 24 states of channels 0 to channelNum - 1, each with its own hdd state.
Json::Value alarm_status_array(const ReportTables& tables, int channelNum);
// The channel status codes (chnStatusEx) as "BvSDKChannelStatusEx" with its log line.
void send_channel_status_ex(const ReportTables& tables, const ReportContext& ctx, ReportOutbox& out);

// The compact JSON text of a value (receivers parse it; the layout is not compared).
std::string report_json_text(const Json::Value& value);
