/*
 * Answers how a field of a settings page is shown and labelled, as a JSON object with a kind, a
 * label and, where they apply, choices, bounds, a unit and a read-only mark. The answer comes
 * first from one static table, which lookup searches from the page's own rows through related
 * pages down to the shared rows. Where no row fits, meaning derives the label from the spelling of
 * the key and the kind from the field's storage and name. extras lists a page's rows with no field
 * behind them. The functions keep no state between calls apart from constants built once.
 */
#include "webconfig/WebFieldMeanings.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using parampages::Field;
using parampages::Kind;

// One key of a page as the person editing it sees it. `in` is the enclosing object's key (none:
// any); `values` "0=Off|1=On" for choices, masks' named bits and lists' element names; a range
// of lo > hi leaves the field's own.
struct Row
{
    // The page number the row belongs to; 0 marks the shared rows, which lookup tries last. A row
    // can serve further pages as well: one for 570 also answers for 571, 572 and 815 through
    // sameAs, one for 705 answers for the pages listed in lookup, and the linkage rows of 516
    // answer for a page that has no nearer row for the key. A change to such a row therefore shows
    // on several pages.
    int page;
    // Spelled exactly as the device spells it, errors included, because find compares with strcmp:
    // "CruiseSwhich" and "ResolutionHight" must stay as they are, or the row is no longer found.
    // Case counts too. Page 601 has "fps" and page 570 has "Fps", and it is the second spelling
    // that gets the limit added in rowObject.
    const char *key;
    // Null makes the row general: it answers for the key in whatever group it is asked, but gives
    // way to a row that names that group. On page 516 the key "x" exists just inside "Rect", so
    // asking for "x" there with another group, or with none, finds nothing.
    const char *in;
    // The kind of control as a word, such as choice, number, flag, mask or week. rowObject copies
    // it into the answer as it stands, so a misspelt kind is not noticed in this code and reaches
    // the reader of the answer. Rows of the kind internal carry no label text, since they describe
    // bookkeeping members rather than settings.
    const char *show;
    // Text for the user, decoded as UTF-8, whereas keys and kinds are decoded as Latin-1 and
    // should stay plain ASCII. Labels need not be unique within a page: "HddFreeRecord" and
    // "HddFreeRecord_Min" on page 503 share one, and their units, "h" and "min", tell them apart.
    const char *label;
    // Split by valuesOf. What the bare names mean depends on the kind: for "octets" they are the
    // keys holding the four parts of the address, as in "IP0|IP1|IP2|IP3", and for "devtype" the
    // keys of the two halves. Null means that the row gives no list; "Bitrate" on page 570 is a
    // choice with none, because its choices are taken from another key of the record.
    const char *values = nullptr;
    // The default pair 1 and 0 is an empty range, for which rowObject writes no bounds.
    // Initialisers are positional, so a row that sets a unit or the read-only mark has to spell
    // out 1, 0 again before them. Bounds may be negative, as the -704 to 704 of "x" inside "Rect".
    double lo = 1, hi = 0;
    // Shown beside the number; null leaves it out. No value is converted by it here, so the row
    // has to name the unit the number already has: "kbit/s" for "CustomBitrate", "MiB" for
    // "HddTotalSize".
    const char *unit = nullptr;
    // Marks a value that is shown but not edited. For a field that has a row this is the one
    // source of the mark, because meaning looks at the field's own rule just on its derived path.
    // A row added for a field of the rule Kept must therefore say true here if the mark is to
    // stay.
    bool ro = false;
};

// Upper bound of the port rows; the lower one is chosen row by row, 1 for "RtspPort" and 0 for
// "RtspExtPort". Some port rows further down write 65535 out instead, so a change here would not
// reach them.
constexpr double kPort = 65535;

// The IP channel's protocol index in words: 32 and above are custom protocols (index minus 32),
// the ones below the device's own; both counted from 1 as the user counts them.
const char *ipcProtocolNames()
{
    // Built on the first call, which comes while kRows is being initialised, and kept until the
    // process ends, because a Row stores no more than the pointer. With an ordinary local string
    // the "Protocol" row of page 530 would point at freed memory as soon as this function
    // returned.
    static const std::string names = [] {
        std::string out;
        // Covers the indexes 0 to 255, 256 entries in all. Each entry carries its own number, so a
        // reader matches the index by value and need not count positions; an index outside this
        // range would have no words.
        for (int i = 0; i < 256; ++i) {
            // The separator is written before each entry but the first, so the text neither begins
            // nor ends with "|". A stray one would matter: valuesOf keeps empty parts, and the
            // list would gain a nameless entry.
            out += (i ? "|" : "") + std::to_string(i) + "=";
            // Index 0 gives "0=Built-in protocol 1" and 31 gives "31=Built-in protocol 32". At 32
            // the count starts afresh with "32=Custom protocol 1", since 32 - 31 is 1, and 255
            // ends the list with "Custom protocol 224". The number before "=" stays the raw index;
            // just the words count from 1.
            out += i < 32 ? "Built-in protocol " + std::to_string(i + 1) : "Custom protocol " + std::to_string(i - 31);
        }
        return out;
    }();
    // The pointer stays good because the string is const and is not changed after it is built;
    // later calls return the same one.
    return names.c_str();
}

// Pages that carry the records of another page: their keys mean the same.
int sameAs(int page)
{
    // Gives the page whose rows stand in for this one, or 0 for none. As 0 is also the page number
    // of the shared rows, a caller has to test the result before it uses it as a page. The mapping
    // is one step deep: no page returned here is itself a case, so asking once is enough.
    switch (page) {
    // Pages with stream-encoding records. "Fps" on page 572 finds the row of 570, with its range
    // of 1 to 120 frames and the further limit that rowObject ties to the chosen resolution.
    case 571: case 572: case 815: return 570;
    // Pages with schedule records: "Normal" on 585 is shown as a week grid labelled "Normal
    // recording", and "ScheduleMode" as the choice between the week grids and smart scheduling.
    case 160825: case 585: return 520;
    // Some rows under 516 exist for this page's sake: "Enable" is labelled "PIR detection" there,
    // and "Distance" is "Detection distance". Changing them as if they belonged to the motion page
    // alone would change this page too.
    case 723: return 516;
    // Page 813 also has rows of its own, which come first: its "SSLSwitch" is a choice of three,
    // while 564 takes the plain flag of 514. "SendEmail" on both pages is the sender address of
    // 514 and not the linkage flag of the same name, because lookup asks here before it tries the
    // linkage keys.
    case 813: case 564: return 514;
    // Pages with push registrations. "device token" on 728 is shown as a password through the row
    // of 596; keys with spaces in them are compared like others and must be written with the same
    // spaces.
    case 728: return 596;
    // Also the result for the pages others are mapped to, such as 570. lookup has searched their
    // own rows by the time it asks, so nothing is missed.
    default: return 0;
    }
}

// The order of rows matters just between two rows of the same page and key that both name no
// group, or both name the same one: the first wins. A row that names the group asked for beats a
// general one wherever it stands. A key without a row is still shown, with a label and kind
// derived in meaning, so a row is needed where the derived answer would mislead, or where choices,
// bounds or a unit are to be given. The members of a row are positional and must follow the order
// in Row.
const Row kRows[] = {
    // ---- keys that mean the same on every page
    {0, "ch", nullptr, "internal", ""},
    {0, "StructSize", nullptr, "internal", ""},
    {0, "PageBit", nullptr, "internal", ""},
    {0, "onlySDexit", nullptr, "internal", ""},
    // What a resolution allows is shown by the choices it gives, not as its own numbers.
    {0, "BitrateRange", nullptr, "internal", ""},

    // ---- stream encoding (main, sub, mobile and alarm streams)
    {570, "BitRateMode", nullptr, "choice", "Bit rate mode", "0=From the preset list|1=User-defined"},
    {570, "Bitrate", nullptr, "choice", "Preset bit rate"},
    {570, "CustomBitrate", nullptr, "number", "User-defined bit rate", nullptr, 32, 65535, "kbit/s"},
    {570, "BitrateType", nullptr, "choice", "Bit rate control", "0=Constant|1=Variable|2=Variable, average"},
    {570, "VideoQuality", nullptr, "number", "Picture quality level"},
    {570, "AudioSwitch", nullptr, "flag", "Audio in the stream"},
    {570, "Num", nullptr, "internal", ""},
    {570, "IFrameInterval", nullptr, "number", "I-frame interval", nullptr, 1, 255, "frames"},
    {570, "Fps", nullptr, "number", "Frame rate", nullptr, 1, 120, "fps"},
    {570, "ResolutionsetIndex", nullptr, "resolution", "Resolution"},
    {570, "HaveAudio", nullptr, "flag", "The channel has audio", nullptr, 1, 0, nullptr, true},
    {570, "VideoSwitch", nullptr, "flag", "Stream on"},
    {570, "AudioEncType", nullptr, "internal", ""},
    {570, "VideoEncType", nullptr, "choice", "Video codec", "0=H.264|1=H.265|2=MJPEG|3=H.264+|4=H.265+"},
    {570, "ProfileLevel", nullptr, "number", "Codec profile level"},
    {570, "UsedEncType", nullptr, "choice", "Codecs the channel offers",
     "0=H.264 and H.265|1=H.264|2=H.265|6=H.264 and H.264+|7=H.265 and H.265+|8=H.264, H.265, H.264+ and H.265+|9=H.264 and H.264+"},
    {570, "AMRSwitch", nullptr, "flag", "Further switch"},
    {570, "SoleResolutionMode", nullptr, "internal", ""},
    {570, "UseJPEG", nullptr, "flag", "MJPEG offered", nullptr, 1, 0, nullptr, true},
    {570, "HideEncType", nullptr, "internal", ""},
    {570, "FrameRateMin", nullptr, "internal", ""},
    {570, "FrameRateMax", nullptr, "internal", ""},
    {570, "ResolutionWidth", nullptr, "internal", ""},
    {570, "ResolutionHight", nullptr, "internal", ""},
    {570, "BitrateRange", nullptr, "internal", ""},
    {570, "res_w", nullptr, "number", "Area width", nullptr, 1, 0, "pixels", true},
    {570, "res_h", nullptr, "number", "Area height", nullptr, 1, 0, "pixels", true},
    {570, "areaSwitch", nullptr, "flag", "Area on"},

    // ---- recording schedules
    {520, "SmartScheduleEnable", nullptr, "flag", "Smart schedule in use", nullptr, 1, 0, nullptr, true},
    {520, "ScheduleMode", nullptr, "choice", "Scheduling", "0=By the week grids|1=Smart scheduling"},
    {520, "SubNormalHour", nullptr, "hours", "Sub stream, normal recording"},
    {520, "SubMotionHour", nullptr, "hours", "Sub stream, motion recording"},
    {520, "SmartNormalHour", nullptr, "hours", "Smart recording, normal"},
    {520, "SmartAlarmHour", nullptr, "hours", "Smart recording, alarm"},
    {520, "SmartNormalResolution", nullptr, "list", "Smart normal recording resolution",
     "Sun|Mon|Tue|Wed|Thu|Fri|Sat"},
    {520, "SmartAlarmResolution", nullptr, "list", "Smart alarm recording resolution", "Sun|Mon|Tue|Wed|Thu|Fri|Sat"},
    {520, "Normal", nullptr, "week", "Normal recording"},
    {520, "Motion", nullptr, "week", "Motion recording"},
    {520, "Alarm", nullptr, "week", "Alarm recording"},
    {520, "Pir", nullptr, "week", "PIR recording"},
    {520, "Intelligent", nullptr, "week", "Intelligent recording"},
    {520, "Sound", nullptr, "week", "Sound recording"},
    {520, "Smart", nullptr, "week", "Smart recording"},

    // ---- motion detection (and the PIR page, its near copy)
    {516, "Sensitivity", nullptr, "number", "Sensitivity"},
    {516, "ChnSwitch", nullptr, "choice", "Motion detection", "0=Off|1=On|2=PIR and motion"},
    {516, "SendEmail", nullptr, "flag", "Send e-mail"},
    {516, "BuzzerMooTime", nullptr, "number", "Buzzer time", nullptr, 0, 255, "s"},
    {516, "RecordChannel", nullptr, "mask", "Channels to record"},
    {516, "RecordChannel_EX", nullptr, "mask", "Channels to record (all channels)"},
    {516, "RecordDelayTime", nullptr, "number", "Recording delay", nullptr, 0, 255, "s"},
    {516, "Record", nullptr, "flag", "Record on motion"},
    {516, "ShowMessage", nullptr, "flag", "Show a message"},
    {516, "FullScreen", nullptr, "flag", "Channel to full screen"},
    {516, "RegionSetting", nullptr, "internal", ""},
    {516, "MbRow", nullptr, "internal", ""},
    {516, "MbCol", nullptr, "internal", ""},
    {516, "AlarmOut", nullptr, "flag", "Alarm output"},
    {516, "AlarmOutTime", nullptr, "number", "Alarm output time", nullptr, 0, 255, "s"},
    {516, "AlarmOutManager", nullptr, "flags", "Alarm outputs"},
    {516, "AlarmOutManagerEx", nullptr, "flags", "Alarm outputs (extended lists)"},
    {516, "BlockRegion", nullptr, "internal", ""},
    {516, "RectRegion", nullptr, "group", "Detection rectangles"},
    {516, "MotionNum", "RectRegion", "list", "Rectangle value", "1|2|3|4"},
    {516, "Rect", "RectRegion", "group", "Rectangle"},
    {516, "x", "Rect", "number", "Left", nullptr, -704, 704},
    {516, "y", "Rect", "number", "Top", nullptr, -576, 576},
    {516, "w", "Rect", "number", "Width", nullptr, 0, 704},
    {516, "h", "Rect", "number", "Height", nullptr, 0, 576},
    {516, "Sensitivities", "RectRegion", "list", "Rectangle sensitivity", "1|2|3|4"},
    {516, "FtpLink", nullptr, "flag", "FTP picture upload"},
    {516, "PushSwitch", nullptr, "flag", "Push notification"},
    {516, "WirelessAlarmSensor", nullptr, "flag", "Wireless alarm sensor"},
    {516, "LlluminationRing", nullptr, "flag", "Illumination ring"},
    {516, "AudioAlert", nullptr, "flag", "Audio alert"},
    {516, "AudioSelect", nullptr, "number", "Selected audio"},
    {516, "AlarmDurationTime", nullptr, "number", "Alarm duration", nullptr, 0, 255, "s"},
    {516, "CloudNotify", nullptr, "flag", "Cloud notification"},
    {516, "Pirflag", nullptr, "flag", "Also detects by PIR", nullptr, 1, 0, nullptr, true},
    {516, "PIRFlag", nullptr, "flag", "Also detects by PIR", nullptr, 1, 0, nullptr, true},
    {516, "Enable", nullptr, "flag", "PIR detection"},
    {516, "SensitivityExNight", nullptr, "number", "Night sensitivity"},
    {516, "sendToFTP", nullptr, "flag", "Send to FTP"},
    {516, "LightLinkage", nullptr, "flag", "Light"},
    {516, "LoudSpeaker", nullptr, "flag", "Loudspeaker"},
    {516, "Distance", nullptr, "number", "Detection distance"},
    {516, "FtpVideoLink", nullptr, "flag", "FTP video upload"},
    {516, "CloudPicUpload", nullptr, "flag", "Cloud picture upload"},
    {516, "CloudVideoUpload", nullptr, "flag", "Cloud video upload"},
    {516, "FTPUpload", nullptr, "flag", "FTP upload"},
    {516, "Snapshot", nullptr, "flag", "Snapshot"},
    {516, "HumanDetect", nullptr, "flag", "Human detection"},

    // ---- IP channels (saved by their own add and free buttons)
    {530, "IP0", nullptr, "octets", "Camera address", "IP0|IP1|IP2|IP3"},
    {530, "IP1", nullptr, "internal", ""},
    {530, "IP2", nullptr, "internal", ""},
    {530, "IP3", nullptr, "internal", ""},
    {530, "Port", nullptr, "number", "Camera port", nullptr, 0, kPort},
    {530, "UserName", nullptr, "text", "User name"},
    {530, "UserPW", nullptr, "password", "Password"},
    {530, "ChnNo", nullptr, "number", "Channel on the camera"},
    // Indexes from 32 name the custom protocols (index minus 32); those below, the device's own.
    {530, "Protocol", nullptr, "choice", "Protocol", ipcProtocolNames(), 1, 0, nullptr, true},
    {530, "Enable", nullptr, "flag", "A camera is bound"},
    {530, "ChnMax", nullptr, "number", "Channels of the camera"},
    {530, "IPChnStatus", nullptr, "choice", "Connection", "2=Online", 1, 0, nullptr, true},
    {530, "Version", nullptr, "number", "Protocol version"},
    // No table names the values of the switch mode or the name position: a bare number means
    // nothing to the user, so they are kept as the device sent them (and seen under "Advanced").
    {530, "switchmode", nullptr, "internal", ""},
    // The two signed halves of the 64-bit device type, read as the kind its bits 40 to 43 give.
    {530, "u64devType_Low", nullptr, "devtype", "Device type", "u64devType_Low|u64devType_High", 1, 0, nullptr, true},
    {530, "u64devType_High", nullptr, "internal", ""},
    {530, "macAddr", nullptr, "text", "MAC address"},
    {530, "IpcName", nullptr, "text", "Camera name"},
    {530, "DevType2", nullptr, "text", "Camera model"},
    {530, "Manufacturer", nullptr, "text", "Maker"},
    {530, "SoftVersion", nullptr, "text", "Firmware version"},
    {530, "mask", nullptr, "text", "Subnet mask"},
    {530, "DevAlias", nullptr, "text", "Channel name on the video"},
    {530, "AliasPos", nullptr, "internal", ""},
    {530, "sIPAddr", nullptr, "text", "Camera address (IPv4, IPv6 or host name)"},
    {530, "GateWay", nullptr, "address", "Gateway"},
    {530, "dns1", nullptr, "address", "Preferred DNS server"},
    {530, "dns2", nullptr, "address", "Alternate DNS server"},
    {530, "IEport", nullptr, "number", "Camera web port", nullptr, 0, kPort},
    {530, "P2pUID", nullptr, "text", "P2P ID"},
    {530, "poeflag", nullptr, "flag", "PoE channel"},
    // The PoE physical mode and the network mode of this record have no named values either.
    {530, "poePhyMode", nullptr, "internal", ""},
    {530, "Ipv6Addr", nullptr, "text", "IPv6 address"},
    {530, "netMode", nullptr, "internal", ""},

    // ---- RTSP, DDNS, network filter
    {548, "RtspPort", nullptr, "number", "RTSP port", nullptr, 1, kPort},
    {548, "enAuthMode", nullptr, "flag", "RTSP authentication"},
    {548, "RtspEnable", nullptr, "flag", "RTSP service"},
    {548, "RtspUserName", nullptr, "text", "RTSP user"},
    {548, "RtspPassword", nullptr, "password", "RTSP password"},
    {548, "Checkflag", nullptr, "flag", "User verification"},
    {548, "anonymousLogin", nullptr, "flag", "Anonymous login allowed"},
    {548, "IpEyeEnable", nullptr, "flag", "IPEYE (applied after a restart)"},
    {548, "RtspExtPort", nullptr, "number", "External RTSP port", nullptr, 0, kPort},
    {512, "HostName", nullptr, "text", "Host name"},
    {512, "UserName", nullptr, "text", "DDNS account"},
    {512, "UserPW", nullptr, "password", "DDNS password"},
    {512, "DDNSUseFlag", nullptr, "internal", ""},
    {512, "ServerAddr", nullptr, "number", "DDNS service"},
    {512, "UseDDNS", nullptr, "flag", "DDNS"},
    {512, "c112UseLoginFlag", nullptr, "flag", "DDNS with login"},
    {512, "DDNSID", nullptr, "text", "DDNS service identifier"},
    {512, "P2pKeyID", nullptr, "text", "P2P key identifier", nullptr, 1, 0, nullptr, true},
    {512, "extendDDNS", nullptr, "internal", ""},
    {512, "IpType", nullptr, "number", "Address type"},
    {512, "UserUrl", nullptr, "text", "User-defined update address"},
    {809, "RowNum", nullptr, "internal", ""},
    {809, "RowsData", nullptr, "group", "Rule"},
    {809, "AddressArr", nullptr, "list", "Address bytes"},
    {809, "Type", nullptr, "choice", "Kind", "0=IP address|1=MAC address"},
    {809, "FilterEnable", nullptr, "flag", "Network filter"},
    {809, "FilterMode", nullptr, "choice", "Filter mode", "0=Allow list|1=Block list"},

    // ---- general settings and maintenance
    {524, "DSTSet", nullptr, "group", "Clock and daylight saving time"},
    {524, "Year", "DSTSet", "number", "Year", nullptr, 1970, 2099},
    {524, "Month", "DSTSet", "number", "Month", nullptr, 1, 12},
    {524, "Day", "DSTSet", "number", "Day", nullptr, 1, 31},
    {524, "Hour", "DSTSet", "number", "Hour", nullptr, 0, 23},
    {524, "Minute", "DSTSet", "number", "Minute", nullptr, 0, 59},
    {524, "Second", "DSTSet", "number", "Second", nullptr, 0, 59},
    {524, "TimeMode", "DSTSet", "number", "Time format"},
    {524, "DateMode", "DSTSet", "number", "Date format"},
    {524, "Dst", "DSTSet", "flag", "Daylight saving time"},
    {524, "Offset", "DSTSet", "number", "Daylight saving offset"},
    {524, "DstMode", "DSTSet", "number", "Daylight saving rule (by week or by date)"},
    {524, "StartMonth", "DSTSet", "number", "Start month", nullptr, 0, 12},
    {524, "StartWeek", "DSTSet", "number", "Start week of the month"},
    {524, "StartWeekDay", "DSTSet", "number", "Start weekday"},
    {524, "EndMonth", "DSTSet", "number", "End month", nullptr, 0, 12},
    {524, "EndWeek", "DSTSet", "number", "End week of the month"},
    {524, "EndWeekDay", "DSTSet", "number", "End weekday"},
    {524, "StartSecond", "DSTSet", "number", "Start second", nullptr, 0, 59},
    {524, "EndSecond", "DSTSet", "number", "End second", nullptr, 0, 59},
    {524, "StartDate", "DSTSet", "list", "Start date", "Year after 2000|Month|Day"},
    {524, "StartHour", "DSTSet", "list", "Start time", "Hour|Minute|Second"},
    {524, "EndDate", "DSTSet", "list", "End date", "Year after 2000|Month|Day"},
    {524, "EndHour", "DSTSet", "list", "End time", "Hour|Minute|Second"},
    {524, "NtpSet", nullptr, "group", "NTP"},
    {524, "NtpIPAddr", "NtpSet", "number", "NTP server (255: the server below)"},
    {524, "UseNtp", "NtpSet", "flag", "NTP"},
    {524, "TimeZone", "NtpSet", "number", "Time zone"},
    {524, "SyncPeriod", "NtpSet", "number", "Synchronisation period"},
    {524, "LanguageMask", nullptr, "internal", ""},
    {524, "Language", nullptr, "number", "Language"},
    {524, "VideoFormat", nullptr, "number", "Video standard"},
    {524, "AutoLogout", nullptr, "number", "Automatic logout"},
    {524, "DateMode", nullptr, "number", "Date format"},
    {524, "TimeMode", nullptr, "number", "Time format"},
    {524, "ShowWizard", nullptr, "flag", "Start-up wizard"},
    {524, "hybirdEnable", nullptr, "flag", "Hybrid recorder", nullptr, 1, 0, nullptr, true},
    {524, "vgaresolution", nullptr, "number", "VGA output resolution"},
    {524, "ExtendLanguageMask", nullptr, "internal", ""},
    {524, "NtpServAddr", nullptr, "text", "NTP server"},
    {524, "TimeZone_EX", nullptr, "number", "Extended time zone"},
    {524, "WaterMark", nullptr, "flag", "Watermark"},
    {524, "FishOrFace", nullptr, "number", "Fish-eye or face mode"},
    {524, "ClientAutoLogoutTime", nullptr, "number", "Automatic logout of clients"},
    {524, "SiteNumber", nullptr, "number", "Site number"},
    {524, "ServiceUrl", nullptr, "text", "Service address"},
    {525, "time_0", nullptr, "number", "Maintenance time, hour", nullptr, 0, 23},
    {525, "time_1", nullptr, "number", "Maintenance time, minute", nullptr, 0, 59},
    {525, "time_2", nullptr, "number", "Maintenance time, second", nullptr, 0, 59},
    {525, "automaintain", nullptr, "flag", "Automatic maintenance"},
    {525, "maintainperiod1", nullptr, "choice", "Period", "0=Every day|1=Every week|2=Every month"},
    {525, "maintainperiod2", nullptr, "number", "Weekday (0 to 6) or day of the month (1 to 31)", nullptr, 0, 31},
    {525, "defaultuserid", nullptr, "number", "User logged in afterwards (0: none)"},
    {525, "EnabledUserList", nullptr, "internal", ""},
    {525, "EnableUser", nullptr, "flag", "User switch", nullptr, 1, 0, nullptr, true},
    {525, "TimeFormat", nullptr, "number", "Time format", nullptr, 1, 0, nullptr, true},
    {525, "IRLed", nullptr, "flag", "Infrared lamp"},

    // ---- e-mail accounts
    {514, "SMTP", nullptr, "text", "SMTP server"},
    {514, "SendEmail", nullptr, "text", "Sender address"},
    {514, "SendEmailPW", nullptr, "password", "Sender password"},
    {514, "RecvEmail", nullptr, "text", "Recipient"},
    {514, "RecvEmail_0", nullptr, "text", "First recipient"},
    {514, "RecvEmail_1", nullptr, "text", "Second recipient"},
    {514, "RecvEmail_2", nullptr, "text", "Third recipient"},
    {514, "Port", nullptr, "number", "SMTP port", nullptr, 1, kPort},
    {514, "EmailSwitch", nullptr, "flag", "E-mail"},
    {514, "SSLSwitch", nullptr, "flag", "SSL"},
    {514, "intervaltime", nullptr, "choice", "Shortest interval between mails",
     "0=1 minute|1=3 minutes|2=5 minutes|3=10 minutes"},
    {514, "username", nullptr, "text", "SMTP login name"},
    {813, "SSLSwitch", nullptr, "choice", "SSL", "0=Off|1=On|2=The device's default"},
    {813, "EnReceivePasswd", nullptr, "flags", "Recipients of password mails", "First|Second|Third"},
    {813, "StreamType", nullptr, "number", "Stream attached to mails"},

    // ---- recording configuration and state
    // The device keeps these three as option indexes of its page.
    {519, "RecordMode", nullptr, "choice", "Recording mode", "0=Automatic, by the recording schedules|1=Manual"},
    {519, "PackTime", nullptr, "choice", "Recording file length", "0=15 minutes|1=30 minutes|2=45 minutes|3=60 minutes"},
    {519, "PreRecordTime", nullptr, "number", "Pre-recording of IP cameras"},
    {519, "RedundanceRec", nullptr, "flag", "Redundant recording"},
    {519, "ChnCloseOrOpen", nullptr, "flag", "Channel recording"},
    {519, "RecordStreamMode", nullptr, "choice", "Recorded stream", "0=Main stream|1=Sub stream|2=Main and sub streams"},
    {519, "PreRecSwitch", nullptr, "flag", "Pre-recording"},
    {519, "RecordAudioEnable", nullptr, "flag", "Record audio"},
    {519, "FrameRateMin", nullptr, "internal", ""},
    {519, "FrameRateMax", nullptr, "internal", ""},
    {519, "ResolutionWidth", nullptr, "internal", ""},
    {519, "ResolutionHight", nullptr, "internal", ""},
    {519, "Num", nullptr, "internal", ""},
    {519, "ResolutionIndex", nullptr, "resolution", "Resolution"},
    {519, "OffLineRecSwitch", nullptr, "flag", "Recording on network break"},
    // The audio byte and the encoding type and its list are values no table names: kept as the
    // device sent them (a save writes them back unchanged) and seen under "Advanced".
    {519, "Audio", nullptr, "internal", ""},
    {519, "EncTypeList", nullptr, "internal", ""},
    {519, "EncTypeVal", nullptr, "internal", ""},
    {519, "pageBit", nullptr, "internal", ""},
    {702, "RecStatus", nullptr, "choice", "Recording", "0=Off|1=On", 1, 0, nullptr, true},
    {702, "RecType", nullptr, "choice", "Stream kind", "0=Video stream|1=Compound stream", 1, 0, nullptr, true},
    {702, "Fps", nullptr, "number", "Frame rate", nullptr, 1, 0, "fps", true},
    {702, "Bitrate", nullptr, "number", "Bit rate", nullptr, 1, 0, "kbit/s", true},
    {702, "Resolution", nullptr, "text", "Resolution", nullptr, 1, 0, nullptr, true},
    {702, "RecStreamMode", nullptr, "choice", "Recorded stream", "0=Main stream|1=Sub stream|2=Main and sub streams", 1, 0,
     nullptr, true},
    {702, "RecordSwitch", nullptr, "flag", "Recording switch", nullptr, 1, 0, nullptr, true},

    // ---- exceptions and reports
    {517, "Enable", nullptr, "flag", "Exception alarm"},
    {810, "ReportIpAddr1", nullptr, "text", "First report server"},
    {810, "ReportIpAddr2", nullptr, "text", "Second report server"},
    {810, "Port1", nullptr, "number", "First server port", nullptr, 0, kPort},
    {810, "Port2", nullptr, "number", "Second server port", nullptr, 0, kPort},
    {810, "ReportTypeMask", nullptr, "internal", ""},
    {810, "ReportType", nullptr, "number", "Selected report types"},
    {810, "ReportPeriod", nullptr, "number", "Report period"},
    {810, "EnableReport", nullptr, "flag", "Reporting"},

    // ---- SNMP
    {825, "SnmpPort", nullptr, "number", "SNMP port", nullptr, 1, kPort},
    {825, "Trapport", nullptr, "number", "Trap port", nullptr, 1, kPort},
    {825, "SnmpEnable", nullptr, "flag", "SNMP"},
    {825, "SnmpVersions", nullptr, "choice", "Versions", "1=Version 1|2=Version 2|3=Versions 1 and 2|4=Version 3"},
    {825, "Mac", nullptr, "list", "MAC address", nullptr, 1, 0, nullptr, true},
    {825, "readcommunity", nullptr, "password", "Read community"},
    {825, "writecommunity", nullptr, "password", "Write community"},
    {825, "TrapIPAddr", nullptr, "text", "Trap receiver address"},
    {825, "IpcIp", nullptr, "text", "The device's IP address"},
    {825, "UserR", nullptr, "group", "Read-only user (version 3)"},
    {825, "UserRW", nullptr, "group", "Read-write user (version 3)"},
    {825, "Authentication", nullptr, "choice", "Authentication", "0=MD5|1=SHA"},
    {825, "EncryptedType", nullptr, "choice", "Privacy", "0=CBC-DES"},
    {825, "Username", nullptr, "text", "User name"},
    {825, "AuthenticationPassword", nullptr, "password", "Authentication password"},
    {825, "EncryptedPassword", nullptr, "password", "Privacy password"},
    // ---- video output, zero channel, audio
    {807, "UseMask", nullptr, "internal", ""},
    {807, "ResolutionMask", nullptr, "internal", ""},
    {807, "SplitModeMask", nullptr, "internal", ""},
    {807, "OutputDevFlag", nullptr, "internal", ""},
    {807, "SpotOutSplitModeMask", nullptr, "internal", ""},
    {807, "AutoSEQTime", nullptr, "list", "Sequence dwell time per output", "1|2|3|4"},
    {807, "SeqSplitMode", nullptr, "list", "Sequence split mode per output", "1|2|3|4"},
    {807, "resolution", nullptr, "list", "Resolution per output", "1|2|3|4"},
    {807, "transparency", nullptr, "list", "Menu transparency per output", "1|2|3|4"},
    {807, "HDMIOverscan", nullptr, "flag", "HDMI overscan"},
    {807, "HideNCD", nullptr, "flag", "Hide"},
    {807, "SpotOutSplitModeMode", nullptr, "list", "Split mode of the spot outputs", "1|2"},
    {807, "IsStaticMode", nullptr, "flags", "Static mode per output", "1|2|3|4"},
    {807, "IsEnFullScreen", nullptr, "flags", "Full screen allowed per output", "1|2|3|4"},
    {807, "SpotPollFlag", nullptr, "list", "Spot sequence flags"},
    {807, "VideoIndex", nullptr, "list", "Channel order per output", "1|2|3|4"},
    {807, "IsSpot", nullptr, "flag", "Spot output", nullptr, 1, 0, nullptr, true},
    {601, "ChnName", nullptr, "text", "Zero channel name"},
    {601, "Position", nullptr, "number", "Name position"},
    {601, "fps", nullptr, "number", "Frame rate", nullptr, 1, 0, "fps"},
    {601, "resolution", nullptr, "number", "Resolution"},
    {601, "zeroChnSwitch", nullptr, "flag", "Zero channel"},
    {601, "bitrate", nullptr, "number", "Bit rate code"},
    {601, "SplitMode", nullptr, "number", "Split mode"},
    {601, "DwellTime", nullptr, "number", "Dwell time"},
    {601, "ChnList", nullptr, "list", "Channels shown, in order"},
    {581, "VoiceCtrl", nullptr, "flag", "Audio"},
    {581, "MicInVolume", nullptr, "number", "Microphone volume"},
    {581, "LineOutVolume", nullptr, "number", "Line-out volume"},
    {581, "AdecEncoding", nullptr, "number", "Audio encoding"},
    {581, "AudioSampleRate", nullptr, "number", "Sample rate"},
    {581, "AudioSampleEnable", nullptr, "flag", "Sample rate can be chosen", nullptr, 1, 0, nullptr, true},
    {581, "AdecEncodingSupport", nullptr, "internal", ""},

    // ---- colour
    {508, "Chroma", nullptr, "number", "Hue"},
    {508, "Brightness", nullptr, "number", "Brightness"},
    {508, "contrast", nullptr, "number", "Contrast"},
    {508, "saturation", nullptr, "number", "Saturation"},
    {508, "Sharpness", nullptr, "number", "Sharpness"},
    {508, "ColorMode", nullptr, "number", "Colour mode"},
    {508, "DisplayRule", nullptr, "number", "Display rule"},
    {508, "ShowDefault", nullptr, "flag", "Show the defaults"},
    {508, "Gamma", nullptr, "number", "Gamma"},
    {508, "Chroma2", nullptr, "number", "Second set: hue"},
    {508, "Brightness2", nullptr, "number", "Second set: brightness"},
    {508, "contrast2", nullptr, "number", "Second set: contrast"},
    {508, "saturation2", nullptr, "number", "Second set: saturation"},
    {508, "Sharpness2", nullptr, "number", "Second set: sharpness"},
    {508, "SunRiseTime", nullptr, "group", "Sunrise (first set from then on)"},
    {508, "SunSetTime", nullptr, "group", "Sunset (second set from then on)"},
    {508, "Hour", nullptr, "number", "Hour", nullptr, 0, 23},
    {508, "Minute", nullptr, "number", "Minute", nullptr, 0, 59},
    {508, "Second", nullptr, "number", "Second", nullptr, 0, 59},
    // ---- PTZ line of each channel
    {510, "Protocol", nullptr, "choice", "PTZ protocol", "0=Pelco-D|1=Pelco-P"},
    {510, "Baudrate", nullptr, "number", "Baud rate (code)"},
    {510, "DataBit", nullptr, "number", "Data bits (code)"},
    {510, "StopBit", nullptr, "number", "Stop bits (code)"},
    {510, "Check", nullptr, "number", "Parity (code)"},
    {510, "EnablePtzCruise", nullptr, "flag", "Cruise"},
    {510, "SignalType", nullptr, "number", "Signal type"},
    {510, "FocusMode", nullptr, "flag", "Focus mode"},
    {510, "Number", nullptr, "number", "PTZ address"},
    {510, "ChnCruiseTime", nullptr, "list", "Cruise times"},
    {510, "Tour", nullptr, "group", "Cruise tour"},
    {510, "preset", nullptr, "number", "Preset"},
    {510, "speed", nullptr, "number", "Speed"},
    {510, "delay", nullptr, "number", "Dwell time"},
    {510, "reservel", nullptr, "internal", ""},

    // ---- flood light
    {838, "BrightTime", nullptr, "number", "Light stays on for", nullptr, 1, 0, "s"},
    {838, "FloodLightMode", nullptr, "number", "Light mode (1: strobe)"},
    {838, "FloodLightValue", nullptr, "number", "Brightness"},
    {838, "FloodLightSwitch", nullptr, "flag", "Light"},
    {838, "StrobeFrequency", nullptr, "number", "Strobe frequency"},
    {838, "MbRow", nullptr, "internal", ""},
    {838, "MbCol", nullptr, "internal", ""},
    {838, "Sensitivity", nullptr, "number", "Sensitivity"},
    {838, "Flood", nullptr, "week", "Light schedule"},
    {838, "BlockRegion", nullptr, "internal", ""},
    {838, "RectRegion", nullptr, "group", "Detection rectangles"},
    {838, "MotionNum", "RectRegion", "list", "Rectangle value", "1|2|3|4"},
    {838, "Rect", "RectRegion", "group", "Rectangle"},
    {838, "x", "Rect", "number", "Left", nullptr, -704, 704},
    {838, "y", "Rect", "number", "Top", nullptr, -576, 576},
    {838, "w", "Rect", "number", "Width", nullptr, 0, 704},
    {838, "h", "Rect", "number", "Height", nullptr, 0, 576},
    {838, "Sensitivities", "RectRegion", "list", "Rectangle sensitivity", "1|2|3|4"},
    {838, "EmailLink", nullptr, "flag", "Send e-mail"},
    {838, "RecordSwitch", nullptr, "flag", "Record on trigger"},
    {838, "AlarmOut", nullptr, "flag", "Alarm output on trigger"},
    {838, "SensitivityExNight", nullptr, "number", "Night sensitivity"},
    {838, "loudAlarmLink", nullptr, "flag", "Siren linkage"},
    {838, "SirenSwitch", nullptr, "flag", "Siren"},
    {838, "SirenValue", nullptr, "number", "Siren volume"},
    {838, "SirenTime", nullptr, "number", "Siren duration"},
    {838, "ColorImageCtrl", nullptr, "flag", "Colour picture while the light is on"},
    {838, "SirenType", nullptr, "number", "Siren sound"},
    {838, "WirelessLightMode", nullptr, "number", "Wireless light mode"},
    {838, "RedBlueLightSwitch", nullptr, "flag", "Red-blue light"},
    {838, "RedBlueLightTime", nullptr, "number", "Red-blue light duration"},
    // ---- channel information, analog channels
    {701, "ChnStatus", nullptr, "choice", "Channel state", "2=Online", 1, 0, nullptr, true},
    {701, "MotionDetection", nullptr, "flag", "Motion detection", nullptr, 1, 0, nullptr, true},
    {701, "PrivacyZone", nullptr, "flag", "Privacy zone", nullptr, 1, 0, nullptr, true},
    {701, "ChnAlias", nullptr, "text", "Channel alias", nullptr, 1, 0, nullptr, true},
    {701, "Mainstream", nullptr, "group", "Main stream"},
    {701, "Substream", nullptr, "group", "Sub stream"},
    {701, "Mobilestream", nullptr, "group", "Mobile stream"},
    {701, "NewChnAliasFlag", nullptr, "internal", ""},
    {701, "ExtendChnAliasMask", nullptr, "text", "Long channel alias", nullptr, 1, 0, nullptr, true},
    {597, "ChnName", nullptr, "text", "Channel name"},
    {597, "Status", nullptr, "flag", "Channel on"},
    {597, "NewNameFlag", nullptr, "internal", ""},
    {597, "ExtendChnNameMask", nullptr, "text", "Long channel name"},
    // ---- snapshots
    {598, "ChnEnable", nullptr, "flag", "Automatic capture"},
    {598, "ManualEnable", nullptr, "flag", "Manual capture"},
    {598, "StreamType", nullptr, "choice", "Stream", "0=Main stream|1=Sub stream"},
    {598, "NormalCapInterv", nullptr, "number", "Capture interval"},
    {598, "AlarmCapInterv", nullptr, "number", "Capture interval on alarm"},
    {598, "HideStreamType", nullptr, "internal", ""},
    {598, "AlarmCapEncIndex", nullptr, "number", "Alarm capture resolution"},
    {598, "AlarmCapQuality", nullptr, "number", "Alarm capture quality"},
    {598, "MainResolutionWidth", nullptr, "number", "Main stream width", nullptr, 1, 0, "pixels", true},
    {598, "MainResolutionHeight", nullptr, "number", "Main stream height", nullptr, 1, 0, "pixels", true},
    {598, "SubResolutionWidth", nullptr, "number", "Sub stream width", nullptr, 1, 0, "pixels", true},
    {598, "SubResolutionHeight", nullptr, "number", "Sub stream height", nullptr, 1, 0, "pixels", true},
    {598, "FileName", nullptr, "text", "File name"},
    {598, "FileMode", nullptr, "number", "File naming mode"},
    {598, "PhotoSize", nullptr, "number", "Picture size"},
    {598, "EmailCapEnable", nullptr, "flag", "Captures by e-mail"},
    {598, "FTPCapEnable", nullptr, "flag", "Captures to FTP"},
    {598, "EmailCapInterv", nullptr, "number", "E-mail capture interval"},
    {598, "FTPCapInterv", nullptr, "number", "FTP capture interval"},
    // ---- factory defaults and automatic upgrade
    {521, "DisplaySet_flag", nullptr, "flag", "Display settings"},
    {521, "RecordSet_flag", nullptr, "flag", "Recording settings"},
    {521, "NetworkSet_flag", nullptr, "flag", "Network settings"},
    {521, "AlarmSet_flag", nullptr, "flag", "Alarm settings"},
    {521, "DeviceSet_flag", nullptr, "flag", "Device settings"},
    {521, "SystemSet_flag", nullptr, "flag", "System settings"},
    {521, "AdvanceSet_flag", nullptr, "flag", "Advanced settings"},
    {521, "IntelligentSet_flag", nullptr, "flag", "Intelligent settings"},
    {521, "Pairing_flag", nullptr, "flag", "Pairing"},
    {556, "AutoUpgradeEnable", nullptr, "flag", "Automatic upgrade"},
    {556, "AutoUpgradePrompt", nullptr, "flag", "Upgrade prompt"},
    {556, "DeviceType", nullptr, "text", "Device type", nullptr, 1, 0, nullptr, true},
    {556, "SoftwareVer", nullptr, "text", "Firmware version", nullptr, 1, 0, nullptr, true},

    // ---- alarm inputs, PTZ linkage, lens cover, sensors, schedules
    {518, "IoAlarmSet", nullptr, "number", "Input alarm setting"},
    {518, "AlarmIO", nullptr, "flag", "Alarm input"},
    {518, "c2CloudNotify", nullptr, "flag", "Cloud notification"},
    {518, "LinkFlag", nullptr, "number", "Linkage flag"},
    {518, "AlarmLinkPtzEnable", nullptr, "flags", "PTZ linkage entries on"},
    {518, "LinkagePtzPresetIndex", nullptr, "list", "Preset by PTZ channel"},
    {518, "LinkagePtzPatrolIndex", nullptr, "list", "Patrol by PTZ channel"},
    {518, "LinkagePtzPatternIndex", nullptr, "list", "Pattern by PTZ channel"},
    {518, "LinkagePtzMode", nullptr, "list", "Linkage mode by PTZ channel"},
    {808, "IoAlarmSet", nullptr, "number", "Input alarm setting"},
    {808, "AlarmIO", nullptr, "flag", "Alarm input"},
    {808, "c2CloudNotify", nullptr, "flag", "Cloud notification"},
    {808, "LinkFlag", nullptr, "number", "Linkage flag"},
    {808, "AlarmLinkPtzEnable", nullptr, "flags", "PTZ linkage entries on"},
    {808, "LinkagePtzPresetIndex", nullptr, "list", "Preset by PTZ channel"},
    {808, "LinkagePtzPatrolIndex", nullptr, "list", "Patrol by PTZ channel"},
    {808, "LinkagePtzPatternIndex", nullptr, "list", "Pattern by PTZ channel"},
    {808, "LinkagePtzMode", nullptr, "list", "Linkage mode by PTZ channel"},
    {814, "ChnSwitch", nullptr, "flag", "PTZ linkage"},
    {814, "MotionLinkage", nullptr, "flag", "Motion alarms trigger it"},
    {814, "IOLinkage", nullptr, "flag", "Input alarms trigger it"},
    {814, "PIRLinkage", nullptr, "flag", "PIR alarms trigger it"},
    {814, "IntelliLinkage", nullptr, "flag", "Intelligent alarms trigger it"},
    {814, "AlarmLinkagePtzChn", nullptr, "list", "PTZ channel moved, by entry"},
    {814, "LinkagePtzPointIndex", nullptr, "list", "Preset point, by entry"},
    {814, "AlarmLinkPtzEnable", nullptr, "flags", "Entries on"},
    {592, "ODSwitch", nullptr, "flag", "Lens cover detection"},
    {592, "Sensitivity", nullptr, "number", "Sensitivity"},
    {592, "EmailLink", nullptr, "flag", "Send e-mail"},
    {592, "Alarmout", nullptr, "flag", "Alarm output"},
    {592, "LatchTime", nullptr, "number", "Alarm output time", nullptr, 0, 255, "s"},
    {592, "RecordSwitch", nullptr, "flag", "Record on alarm"},
    {818, "DispatchedFlag", nullptr, "internal", ""},
    {818, "ChangeDispatched", nullptr, "flags", "Sensors dispatched"},
    {818, "SensorName", nullptr, "list", "Sensor names"},
    {578, "Normal", nullptr, "week", "Normal e-mails"},
    {578, "Motion", nullptr, "week", "Motion e-mails"},
    {578, "Alarm", nullptr, "week", "Alarm e-mails"},
    {578, "Intelligent", nullptr, "week", "Intelligent e-mails"},
    {578, "Pir", nullptr, "week", "PIR e-mails"},
    {578, "JEQEvent", nullptr, "week", "Event e-mails"},
    {578, "Intelli", nullptr, "week", "Intelligent e-mails"},
    {578, "JEQAlarm1", nullptr, "week", "Alarm 1 e-mails"},
    {578, "JEQAlarm2", nullptr, "week", "Alarm 2 e-mails"},
    {578, "JEQAlarm3", nullptr, "week", "Alarm 3 e-mails"},
    {578, "Event", nullptr, "week", "Event e-mails"},
    {599, "Normal", nullptr, "week", "Normal capture"},
    {599, "Motion", nullptr, "week", "Motion capture"},
    {599, "Alarm", nullptr, "week", "Alarm capture"},
    {599, "Intelligent", nullptr, "week", "Intelligent capture"},
    {599, "Pir", nullptr, "week", "PIR capture"},
    {716, "Alarm1", nullptr, "week", "Alarm output 1"},
    {716, "Alarm2", nullptr, "week", "Alarm output 2"},
    {716, "Alarm3", nullptr, "week", "Alarm output 3"},
    {716, "Alarm4", nullptr, "week", "Alarm output 4"},
    {716, "Alarm5", nullptr, "week", "Alarm output 5"},
    {716, "Alarm6", nullptr, "week", "Alarm output 6"},
    {716, "Alarm7", nullptr, "week", "Alarm output 7"},
    {716, "Alarm8", nullptr, "week", "Alarm output 8"},

    // ---- platforms, HTTP alarm notification, 802.1X, HTTPS
    {722, "server_port", nullptr, "number", "Server port", nullptr, 1, 65535},
    {722, "server_ip", nullptr, "text", "Server address"},
    {722, "server_id", nullptr, "text", "Server ID"},
    {722, "device_id", nullptr, "text", "Device ID"},
    {722, "channel_nvr_id", nullptr, "list", "Channel IDs"},
    {722, "pwd", nullptr, "password", "Registration password"},
    {722, "alarm_id", nullptr, "text", "Alarm ID"},
    {722, "enableflag", nullptr, "flag", "GB/T 28181 platform"},
    {722, "transprotocol", nullptr, "number", "Transport protocol"},
    {722, "local_port", nullptr, "number", "Local port", nullptr, 1, 65535},
    {709, "device_name", nullptr, "text", "Device name"},
    {709, "passwd", nullptr, "password", "Password at the platform"},
    {709, "device_id", nullptr, "text", "Device ID"},
    {709, "channel_id", nullptr, "text", "Channel ID"},
    {709, "platform_ip", nullptr, "address", "Platform address"},
    {709, "platform_id", nullptr, "text", "Platform ID"},
    {709, "scenes_id", nullptr, "text", "Scene ID"},
    {709, "sip_port", nullptr, "number", "SIP port", nullptr, 1, 65535},
    {709, "rtsp_port", nullptr, "number", "RTSP port", nullptr, 1, 65535},
    {709, "expire", nullptr, "number", "Expiry", nullptr, 0, 120},
    {709, "remotePort", nullptr, "number", "Remote port", nullptr, 1, 65535},
    {804, "Switch", nullptr, "flag", "HTTP alarm notification"},
    {804, "CurAlarmType", nullptr, "number", "Alarm type shown"},
    {804, "c2Name", nullptr, "text", "Server name"},
    {804, "c2URL", nullptr, "text", "Server URL"},
    {804, "UserName", nullptr, "text", "User name"},
    {804, "Password", nullptr, "password", "Password"},
    {804, "data", nullptr, "group", "Alarm type"},
    {804, "AlarmType", nullptr, "number", "Alarm type"},
    {804, "PostAlarmTime", nullptr, "number", "Posting time"},
    {804, "IntervalTime", nullptr, "number", "Interval between posts"},
    {804, "AlarmEnable", nullptr, "flag", "Posting for this type"},
    {804, "MessageInfo", nullptr, "text", "Message"},
    {819, "Ieee8021xSwitch", nullptr, "flag", "802.1X"},
    {819, "EapolVersion", nullptr, "choice", "EAPOL version", "1=Version 1|2=Version 2"},
    {819, "EapId", nullptr, "text", "EAP identity"},
    {819, "Password", nullptr, "password", "EAP password"},
    {822, "HttpsType", nullptr, "choice", "Certificate", "0=The device's own|1=An installed public certificate"},
    {822, "HttpsSwitch", nullptr, "flag", "HTTPS"},
    {822, "HttpsPort", nullptr, "number", "HTTPS port", nullptr, 1, 65535},
    {827, "HttpsEnable", nullptr, "flag", "HTTPS"},
    {827, "FileType", nullptr, "choice", "Certificate", "0=Default|1=Custom certificate and key"},
    {827, "FileExist", nullptr, "flag", "A custom certificate is installed", nullptr, 1, 0, nullptr, true},
    {827, "FileSize", nullptr, "text", "Installed files", nullptr, 1, 0, nullptr, true},
    {827, "Filebuff", nullptr, "text", "Installed certificate", nullptr, 1, 0, nullptr, true},

    // ---- cloud storage, push, platform, switch, Wi-Fi
    {563, "key_0", nullptr, "password", "Application key, service 1"},
    {563, "key_1", nullptr, "password", "Application key, service 2"},
    {563, "secret_0", nullptr, "password", "Application secret, service 1"},
    {563, "secret_1", nullptr, "password", "Application secret, service 2"},
    {563, "Enable", nullptr, "flag", "Cloud upload"},
    {563, "CloudType", nullptr, "choice", "Service", "0=Dropbox|1=Google Drive"},
    {563, "TimeTrigger", nullptr, "number", "Timed upload interval (list position)"},
    {563, "MotionEnable", nullptr, "flag", "Upload on motion"},
    {563, "DriveName", nullptr, "text", "Drive (folder) name"},
    {563, "Channel", nullptr, "mask", "Channels"},
    {563, "FTPPATH", nullptr, "text", "Target path"},
    {563, "Channel_EX", nullptr, "mask", "Further channels"},
    {805, "CloudType", nullptr, "choice", "Service", "0=Dropbox|1=Google Drive"},
    {805, "Dropboxtoken", nullptr, "password", "Access token"},
    {805, "cloudEnable", nullptr, "flag", "Cloud upload"},
    {805, "HttpsEnable", nullptr, "flag", "Uploads over HTTPS", nullptr, 1, 0, nullptr, true},
    {805, "SupportVideo", nullptr, "flag", "The device can upload video", nullptr, 1, 0, nullptr, true},
    {805, "MaxChnRecNum", nullptr, "number", "Channels that may upload video", nullptr, 1, 0, nullptr, true},
    {805, "CloudOverwrite", nullptr, "flag", "Overwrite when the cloud is full"},
    {805, "CloudStatus", nullptr, "number", "Connection state", nullptr, 1, 0, nullptr, true},
    {805, "IntervalTime", nullptr, "number", "Upload interval"},
    {805, "VideoType", nullptr, "number", "Video file format"},
    {805, "ChnRecordEnable", nullptr, "mask", "Channels with video upload"},
    {805, "ChannelMask", nullptr, "mask", "Channels"},
    {805, "DriveName", nullptr, "text", "Drive (folder) name"},
    {805, "MotionEnable", nullptr, "flag", "Upload on motion"},
    {805, "VideoBKFormat", nullptr, "number", "Video backup format"},
    {805, "StreamType", nullptr, "choice", "Stream uploaded", "0=Main stream|1=Sub stream"},
    {805, "RecordTime", nullptr, "number", "Recording length"},
    {805, "MotionRecordEnable", nullptr, "flag", "Upload motion recordings"},
    {805, "IoAlamRecordEnable", nullptr, "flag", "Upload sensor alarm recordings"},
    {805, "PirRecordEnable", nullptr, "flag", "Upload PIR alarm recordings"},
    {805, "IntelRecordEnable", nullptr, "flag", "Upload intelligent alarm recordings"},
    {596, "msg type", nullptr, "number", "Registration message"},
    {596, "device type", nullptr, "number", "Phone or client kind"},
    {596, "push flag", nullptr, "flag", "Push"},
    {596, "push type", nullptr, "number", "Push service"},
    {596, "status", nullptr, "number", "Registration status"},
    {596, "device token", nullptr, "password", "Phone's push token"},
    {596, "channel id", nullptr, "text", "Push channel"},
    {596, "api key", nullptr, "password", "Push service key"},
    {596, "secret key", nullptr, "password", "Push service secret"},
    {596, "deviece name", nullptr, "text", "Device name on the phone"},
    {596, "phone name", nullptr, "text", "Phone name"},
    {596, "phone type", nullptr, "text", "Phone model"},
    {596, "intellect", nullptr, "flag", "Push intelligent events"},
    {596, "hddPush", nullptr, "flag", "Push disk events"},
    {596, "hddPushSub", nullptr, "number", "Disk events pushed"},
    {596, "motionAlarm", nullptr, "mask", "Motion events, by channel"},
    {596, "pirAlarm", nullptr, "mask", "PIR events, by channel"},
    {596, "videoLoss", nullptr, "mask", "Video loss events, by channel"},
    {596, "ioAlarm", nullptr, "mask", "Sensor input events, by channel"},
    {596, "lowPower", nullptr, "mask", "Low battery events, by channel"},
    {596, "smartAlarm", nullptr, "mask", "Smart detection events, by channel"},
    {529, "PlatPuid", nullptr, "text", "Identifier on the platform"},
    {529, "PlatAddr", nullptr, "text", "Platform server address"},
    {529, "PlatPort", nullptr, "number", "Platform server port", nullptr, 1, 65535},
    {529, "PlatSelect", nullptr, "number", "Platform"},
    {529, "PlatEnable", nullptr, "flag", "Platform connection"},
    {529, "PlatProtocol", nullptr, "choice", "Protocol", "0=UDP|1=TCP"},
    {713, "IPAddr", nullptr, "address", "Switch address"},
    {713, "NetMask", nullptr, "address", "Switch subnet mask"},
    {713, "GateWay", nullptr, "address", "Switch gateway"},
    {713, "TransmissionMode", nullptr, "list", "Port transmission mode", nullptr, 1, 0, nullptr, true},
    {713, "SwitchMode", nullptr, "choice", "Addressing", "0=Automatic|1=Manual"},
    {717, "channel", nullptr, "number", "Wi-Fi channel", nullptr, 1, 13},
    {717, "region", nullptr, "number", "Country region"},
    {717, "wifiVersion", nullptr, "text", "Wi-Fi module version", nullptr, 1, 0, nullptr, true},

    // ---- privacy covers, regions of interest, focus, serial port
    {509, "VideoCoverSwitch", nullptr, "flag", "Privacy cover"},
    {509, "ShelterMode", nullptr, "choice", "Area kind", "0=Rectangles|1=Grid"},
    {509, "VideoCoverNum", nullptr, "number", "Covers the channel supports", nullptr, 1, 0, nullptr, true},
    {509, "mosaicLevel", nullptr, "number", "Mosaic level"},
    {509, "VideoCoverArea", nullptr, "group", "Cover"},
    {509, "VideoCoverArea2", nullptr, "group", "Further cover"},
    {509, "regionSonix", nullptr, "internal", ""},
    {509, "CoverSwitch", nullptr, "flag", "Cover on"},
    {509, "x", nullptr, "number", "Left"},
    {509, "y", nullptr, "number", "Top"},
    {509, "w", nullptr, "number", "Width"},
    {509, "h", nullptr, "number", "Height"},
    {591, "resWidth", nullptr, "number", "Picture width", nullptr, 1, 0, "pixels", true},
    {591, "resHeight", nullptr, "number", "Picture height", nullptr, 1, 0, "pixels", true},
    {591, "data", nullptr, "group", "Stream"},
    {591, "StreamType", nullptr, "choice", "Stream", "0=Main stream|1=Sub stream"},
    {591, "Maxfps", nullptr, "number", "Highest frame rate", nullptr, 1, 0, "fps"},
    {591, "roi", nullptr, "group", "Region"},
    {591, "RoiIndex", nullptr, "internal", ""},
    {591, "RoiSwitch", nullptr, "flag", "Region on"},
    {591, "IsAbsQp", nullptr, "flag", "Level is an absolute quantiser"},
    {591, "ROILevel", nullptr, "number", "Quality level"},
    {591, "ROIBgFrameRate", nullptr, "number", "Frame rate outside the regions", nullptr, 1, 0, "fps"},
    {591, "Rect_x", nullptr, "number", "Left"},
    {591, "Rect_y", nullptr, "number", "Top"},
    {591, "Rect_w", nullptr, "number", "Width"},
    {591, "Rect_h", nullptr, "number", "Height"},
    {714, "AFMode", nullptr, "number", "Auto-focus mode"},
    {714, "PowerMode", nullptr, "number", "Power mode"},
    {714, "TDNAFSwitch", nullptr, "flag", "Focus on day/night change"},
    {714, "chn", nullptr, "internal", ""},
    {504, "Protocol", nullptr, "number", "Protocol"},
    {504, "Baudrate", nullptr, "number", "Baud rate (code)"},
    {504, "DataBit", nullptr, "number", "Data bits (code)"},
    {504, "StopBit", nullptr, "number", "Stop bits (code)"},
    {504, "Check", nullptr, "number", "Parity (code)"},
    {504, "KbSwitch", nullptr, "flag", "Keyboard"},
    {504, "FlowCtrl", nullptr, "number", "Flow control"},

    // ---- intelligent detection rules (all intelligent pages)
    {705, "ChnSwitch", nullptr, "flag", "Detection"},
    {705, "RuleSwitch", nullptr, "mask", "Rules on", "0=Rule 1|1=Rule 2|2=Rule 3|3=Rule 4|4=Rule 5|5=Rule 6|6=Rule 7|7=Rule 8|8=Rule 9|9=Rule 10|10=Rule 11|11=Rule 12|12=Rule 13|13=Rule 14|14=Rule 15|15=Rule 16"},
    {705, "RuleScene", nullptr, "choice", "Scene", "0=Indoor|1=Outdoor"},
    {705, "Sensitive", nullptr, "number", "Sensitivity"},
    {705, "RuleType", nullptr, "number", "Rule type"},
    {705, "RuleTypeAdd", nullptr, "number", "Additional rule type"},
    {705, "DrawLineEnable", nullptr, "flag", "Show the rules on live video"},
    {705, "RuleRect", nullptr, "list", "Area segments (start and end points)"},
    {705, "RuleLine", nullptr, "list", "Line segments (start and end points)"},
    {705, "IVALines", nullptr, "flag", "Show the analysis lines on live video"},
    {705, "SnapInterval", nullptr, "number", "Snapshot interval"},
    {705, "SnapModel", nullptr, "number", "Snapshot mode"},
    {705, "FaceType", nullptr, "number", "Face type"},
    {705, "RollRange", nullptr, "number", "Face roll range"},
    {705, "PitchRange", nullptr, "number", "Face pitch range"},
    {705, "YawRange", nullptr, "number", "Face yaw range"},
    {705, "BlurStage", nullptr, "number", "Blur filter stage"},
    {705, "MinPixel", nullptr, "number", "Smallest target", nullptr, 0, 65535, "pixels"},
    {705, "RuleKind", nullptr, "choice", "Rules are", "0=Areas|1=Lines"},
    {705, "SnapNum", nullptr, "number", "Snapshots"},
    {705, "DetectType", nullptr, "mask", "Targets", "0=Pedestrians|1=Vehicles"},
    {705, "MotionDet", nullptr, "number", "Motion detection setting"},
    {705, "FaceEnhance", nullptr, "flag", "Face enhancement"},
    {705, "NewRuleType", nullptr, "number", "Rule kinds (two bits a rule)"},
    {705, "AIChannel", nullptr, "number", "Channel that runs the analysis (-1: none)"},
    {705, "RuleRectEnable", nullptr, "flags", "Areas on"},
    {705, "DetonateTime", nullptr, "number", "Trigger time", nullptr, 0, 255, "s"},
    {705, "totalPoints", nullptr, "internal", ""},
    {705, "points", nullptr, "group", "Point"},
    {705, "imgResizeFactor", nullptr, "number", "Image resize factor"},
    {705, "minPersonConf", nullptr, "number", "Minimum person confidence"},
    {705, "skipFrameNum", nullptr, "number", "Frames skipped between analysed frames"},
    {705, "bgsUpdataFactor", nullptr, "number", "Background update factor"},
    {705, "BBSInRoiThr", nullptr, "number", "Threshold: person box inside the area"},
    {705, "fgInRoiThr", nullptr, "number", "Threshold: foreground inside the area"},
    {705, "fgPesBBThr", nullptr, "number", "Threshold: foreground inside the person box"},
    {705, "minOverlapRatio", nullptr, "number", "Minimum overlap ratio"},
    {705, "pesRectRatio", nullptr, "number", "Person box ratio"},
    {705, "pesRectMaxRatio", nullptr, "number", "Largest person box ratio"},
    {705, "footRectRatioFrom", nullptr, "number", "Foot box ratio, lower bound"},
    {705, "footRectRatioTo", nullptr, "number", "Foot box ratio, upper bound"},
    {705, "delaycount", nullptr, "number", "Delay count"},
    {705, "misscount", nullptr, "number", "Miss count"},
    {705, "rminsize_w", nullptr, "number", "Smallest region width"},
    {705, "rminsize_h", nullptr, "number", "Smallest region height"},
    {705, "rmaxsize_w", nullptr, "number", "Largest region width"},
    {705, "rmaxsize_h", nullptr, "number", "Largest region height"},
    {705, "pminsize", nullptr, "number", "Smallest target size"},
    {705, "pmaxsize", nullptr, "number", "Largest target size"},
    {705, "cropused", nullptr, "flag", "Cropping"},
    {705, "tframeNum", nullptr, "number", "Frame count"},
    {705, "TolvIntSwitch", nullptr, "flag", "Analysis"},
    {705, "SnapShotMode", nullptr, "choice", "Snapshot mode", "0=Best snapshot|1=Snapshots at intervals"},
    {705, "SnapShotFrame", nullptr, "list", "Frames for each snapshot mode", "Best snapshot|At intervals"},
    {705, "SavePic", nullptr, "flag", "Save pictures"},

    // ---- image control, live controls, fish-eye, sound alarm
    {587, "IRCutMode", nullptr, "number", "IR-cut switching mode"},
    {587, "IRCutDelay", nullptr, "number", "IR-cut switching delay"},
    {587, "IRCutSensitive", nullptr, "number", "IR-cut sensitivity"},
    {587, "Mirror", nullptr, "flag", "Mirror"},
    {587, "Flip", nullptr, "flag", "Flip"},
    {587, "Rotate", nullptr, "number", "Rotation"},
    {587, "BackLightMode", nullptr, "number", "Backlight compensation mode"},
    {587, "BackLightLevel", nullptr, "number", "Backlight compensation level"},
    {587, "R3dnrMode", nullptr, "number", "3D noise reduction mode"},
    {587, "R3dnrThreshTarget", nullptr, "number", "3D noise reduction level"},
    {587, "DwdrMode", nullptr, "number", "Digital wide dynamic range mode"},
    {587, "DwdrStrength", nullptr, "number", "Digital wide dynamic range strength"},
    {587, "GainControlMode", nullptr, "number", "Gain control mode"},
    {587, "WBMode", nullptr, "number", "White balance mode"},
    {587, "Rgain", nullptr, "number", "Red gain"},
    {587, "Ggain", nullptr, "number", "Green gain"},
    {587, "Bgain", nullptr, "number", "Blue gain"},
    {587, "ShutterMode", nullptr, "number", "Shutter mode"},
    {587, "AgcMode", nullptr, "internal", ""},
    {587, "eShutterSpeed", nullptr, "number", "Electronic shutter speed"},
    {587, "FlickerCtrl", nullptr, "number", "Anti-flicker"},
    {587, "DefogMode", nullptr, "number", "Defog mode"},
    {587, "DefogStrength", nullptr, "number", "Defog strength"},
    {587, "IRISMode", nullptr, "number", "Iris mode"},
    {587, "autoFocus", nullptr, "flag", "Auto focus"},
    {587, "LEDEnable", nullptr, "flag", "IR LEDs"},
    {587, "StartTime", nullptr, "group", "Day period starts"},
    {587, "EndTime", nullptr, "group", "Day period ends"},
    {587, "HideRotate", nullptr, "internal", ""},
    {587, "GainSwitch", nullptr, "flag", "Gain switch"},
    {587, "ColorGain", nullptr, "number", "Colour gain"},
    {587, "BrightGain", nullptr, "number", "Brightness gain"},
    {587, "R2dnrMode", nullptr, "number", "2D noise reduction mode"},
    {587, "DefogFakeLottery", nullptr, "number", "Defog level"},
    {587, "BackLightZone", nullptr, "number", "Backlight compensation zone"},
    {587, "AntiShakeEnable", nullptr, "flag", "Image stabilisation"},
    {587, "AntiShakeLevel", nullptr, "number", "Image stabilisation level"},
    {587, "AntiShakeLevelFlag", nullptr, "internal", ""},
    {587, "BackLightLevelCheck", nullptr, "internal", ""},
    {587, "WDRFlag", nullptr, "internal", ""},
    {587, "HLCSwitch", nullptr, "flag", "Highlight compensation"},
    {587, "HLCStrength", nullptr, "number", "Highlight compensation strength"},
    {587, "IRLEDBrightness", nullptr, "number", "IR LED brightness"},
    {587, "IRLEDStrength", nullptr, "number", "IR LED strength"},
    {587, "IRLEDStrengthEx", nullptr, "number", "IR LED strength (extended)"},
    {587, "mode", nullptr, "choice", "Active mode", "0=Normal|1=Daylight|2=Night"},
    {587, "item", nullptr, "group", "Mode settings"},
    {587, "Hour", nullptr, "number", "Hour", nullptr, 0, 23},
    {587, "Minute", nullptr, "number", "Minute", nullptr, 0, 59},
    {587, "Second", nullptr, "number", "Second", nullptr, 0, 59},
    {587, "IRLEDNum", nullptr, "number", "IR LEDs", nullptr, 1, 0, nullptr, true},
    {715, "IntCrossSwitch", nullptr, "flag", "Show the intelligent analysis overlay"},
    {715, "PreviewAudioEnable", nullptr, "flag", "The channel has live audio", nullptr, 1, 0, nullptr, true},
    {715, "FloodLightMode", nullptr, "flag", "Flood light"},
    {715, "FloodLightValue", nullptr, "number", "Flood light brightness"},
    {715, "AudioAlarmSwitch", nullptr, "flag", "Audio alarm (siren)"},
    {715, "FlashLight", nullptr, "flag", "Flash light"},
    {715, "LineOutVolume", nullptr, "number", "Line-out (siren) volume"},
    {715, "FlashFrequency", nullptr, "number", "Flash light frequency"},
    {715, "OperBtn", nullptr, "internal", ""},
    {715, "SnapFlag", nullptr, "internal", ""},
    {715, "OnvifVersion", nullptr, "text", "ONVIF version", nullptr, 1, 0, nullptr, true},
    {715, "RedBlueLightSwitch", nullptr, "flag", "Red and blue warning lights"},
    {711, "code_mode", nullptr, "choice", "Dewarping by", "0=The viewer|1=The device"},
    {711, "cur_pos", nullptr, "number", "View window being edited"},
    {711, "bsave_pos", nullptr, "flag", "Keep the window positions"},
    {711, "mount_mode_0", nullptr, "number", "Mount mode (viewer dewarping)"},
    {711, "show_mode_0", nullptr, "number", "Display mode (viewer dewarping)"},
    {711, "mount_mode_1", nullptr, "number", "Mount mode (device dewarping)"},
    {711, "show_mode_1", nullptr, "number", "Display mode (device dewarping)"},
    {711, "pos", nullptr, "group", "View window"},
    {861, "AudioAlarmSwitch", nullptr, "flag", "Sound alarm"},
    {861, "RiseSwitch", nullptr, "flag", "Detect a sudden rise"},
    {861, "SoundIntensity", nullptr, "number", "Sound intensity threshold"},
    {861, "RiseSensitivity", nullptr, "number", "Rise sensitivity"},
    {861, "DeclineSensitivity", nullptr, "number", "Decline sensitivity"},
    {861, "DeclineSwitch", nullptr, "flag", "Detect a sudden decline"},
    {861, "RecordSwitch", nullptr, "flag", "Record on alarm"},
    {861, "EmailLink", nullptr, "flag", "Send e-mail"},
    {861, "FtpUploadSwitch", nullptr, "flag", "Upload to FTP"},
    {861, "AudioInputEnable", nullptr, "flag", "Audio input"},
    {861, "Sound", nullptr, "week", "Alarm schedule"},

    // ---- people counting, perimeter, red mantle, meter recognition, intelligent display, face capture
    {707, "RuleTypeAdd", nullptr, "number", "Counting direction (a bit a rule: 0 from A to B, 1 from B to A)"},
    {703, "LineTwoWay", nullptr, "flag", "Two-way crossing"},
    {703, "NewRuleType", nullptr, "number", "Crossing directions (two bits a rule)"},
    {566, "LineTwoWay", nullptr, "flag", "Two-way crossing"},
    {566, "NewRuleType", nullptr, "number", "Crossing directions (two bits a rule)"},
    {726, "fImgResizeFactor", nullptr, "number", "Image resize factor"},
    {726, "minCircleConf", nullptr, "number", "Minimum circle confidence"},
    {726, "filterSeconds", nullptr, "number", "Filter time", nullptr, 1, 0, "s"},
    {726, "minFilterSize", nullptr, "number", "Minimum filter size"},
    {726, "nSkipFrames", nullptr, "number", "Frames skipped between analysed frames"},
    {726, "bgsUpdateSecondsSlow", nullptr, "number", "Slow background update", nullptr, 1, 0, "s"},
    {726, "bgsUpdateSecondsFast", nullptr, "number", "Fast background update", nullptr, 1, 0, "s"},
    {726, "fDetectRatioFixed", nullptr, "number", "Detection ratio, fixed target"},
    {726, "fDetectRatioLosted", nullptr, "number", "Detection ratio, lost target"},
    {726, "fDetectRatioOcclusion", nullptr, "number", "Detection ratio, occluded target"},
    {726, "fDetectRatioNonOcclusion", nullptr, "number", "Detection ratio, unoccluded target"},
    {726, "vanishKeepSeconds", nullptr, "number", "Vanish keeping time", nullptr, 1, 0, "s"},
    {726, "toFixKeepSeconds", nullptr, "number", "To-fixed keeping time", nullptr, 1, 0, "s"},
    {726, "occlusionKeepSeconds", nullptr, "number", "Occlusion keeping time", nullptr, 1, 0, "s"},
    {726, "toMonitorWaitSeconds", nullptr, "number", "To-monitor waiting time", nullptr, 1, 0, "s"},
    {726, "reinitWaitSeconds", nullptr, "number", "Re-initialisation waiting time", nullptr, 1, 0, "s"},
    {726, "Enable", nullptr, "flag", "Detection"},
    {724, "left", nullptr, "number", "Dial area, left"},
    {724, "top", nullptr, "number", "Dial area, top"},
    {724, "width", nullptr, "number", "Dial area, width"},
    {724, "height", nullptr, "number", "Dial area, height"},
    {724, "begangle", nullptr, "number", "Angle where the scale begins"},
    {724, "anglescale", nullptr, "number", "Angle per scale unit"},
    {724, "initv", nullptr, "number", "Value where the scale begins"},
    {724, "valuescale", nullptr, "number", "Value per scale unit"},
    {724, "Enable", nullptr, "flag", "Recognition"},
    {708, "FunSwitchDisplay", nullptr, "mask", "Analysis functions on", "0=Perimeter intrusion|1=Line crossing"},
    {708, "RecordDisplay", nullptr, "flag", "Recording linkage shown"},
    {708, "EmailDisplay", nullptr, "flag", "E-mail linkage shown"},
    {708, "AlarmOutDisplay", nullptr, "flag", "Alarm output linkage shown"},
    {708, "AlramDisplay", nullptr, "flag", "Alarm linkage shown"},
    {708, "InCountDisplay", nullptr, "flag", "In-count shown"},
    {708, "OutCountDisplay", nullptr, "flag", "Out-count shown"},
    {708, "SceneDisplay", nullptr, "flag", "Scene setting shown"},
    {708, "CloudVideoIsUsed", nullptr, "flag", "Cloud video upload available"},
    {708, "CloudPictureIsUsed", nullptr, "flag", "Cloud picture upload available"},
    {708, "FtpVideoIsUsed", nullptr, "flag", "FTP video upload available"},
    {708, "FtpPictureIsUsed", nullptr, "flag", "FTP picture upload available"},
    {817, "faceSensitivity", nullptr, "number", "Face detection sensitivity"},
    {817, "faceQualityEnhancement", nullptr, "flag", "Face quality enhancement"},
    {817, "picQuality", nullptr, "number", "Picture quality"},
    {817, "ploy", nullptr, "number", "Capture policy"},
    {817, "bigSourceImageWidth", nullptr, "number", "Large picture width"},
    {817, "bigSourceImageHeight", nullptr, "number", "Large picture height"},
    {817, "smallSourceImageWidth", nullptr, "number", "Small picture width"},
    {817, "smallSourceImageHeight", nullptr, "number", "Small picture height"},
    {817, "sceneNumber", nullptr, "number", "Scene number"},
    {817, "minFaceWidth", nullptr, "number", "Smallest face width"},
    {817, "maxFaceWidth", nullptr, "number", "Largest face width"},
    {817, "minFaceHeight", nullptr, "number", "Smallest face height"},
    {817, "maxFaceHeight", nullptr, "number", "Largest face height"},
    {817, "isSendFullImage", nullptr, "flag", "Send the full picture too"},

    // ---- custom protocol, system ID
    {589, "ProtocolMask", nullptr, "internal", ""},
    {589, "EnableSubStream", nullptr, "flag", "Sub stream used"},
    {589, "ProtocolName", nullptr, "text", "Protocol name"},
    {589, "MainPort", nullptr, "number", "Main stream port", nullptr, 0, 65535},
    {589, "MainType", nullptr, "choice", "Main stream type", "0=RTSP"},
    {589, "MainTransmisson", nullptr, "choice", "Main stream transport", "0=Automatic|1=UDP|2=RTP"},
    {589, "MainSourcePath", nullptr, "text", "Main stream source path"},
    {589, "SubPort", nullptr, "number", "Sub stream port", nullptr, 0, 65535},
    {589, "SubType", nullptr, "choice", "Sub stream type", "0=RTSP"},
    {589, "SubTransmisson", nullptr, "choice", "Sub stream transport", "0=Automatic|1=UDP|2=RTP"},
    {589, "SubSourcePath", nullptr, "text", "Sub stream source path"},
    {558, "systemID", nullptr, "number", "System ID"},

    // ---- PTZ schedule, FTP schedule, VPN
    {868, "Recovertime", nullptr, "number", "Resume after", nullptr, 0, 720, "s"},
    {868, "CruiseSwhich", nullptr, "flag", "Schedule"},
    {868, "PTZ0", nullptr, "week", "Preset"},
    {868, "PTZ1", nullptr, "week", "Line scan"},
    {868, "PTZ2", nullptr, "week", "Track"},
    {868, "PTZ3", nullptr, "week", "Pattern scan"},
    {868, "PTZ4", nullptr, "week", "Restore"},
    {866, "Normal", nullptr, "week", "Regular upload"},
    {866, "Motion", nullptr, "week", "Motion upload"},
    {866, "Alarm", nullptr, "week", "Alarm upload"},
    {866, "Intelligent", nullptr, "week", "Intelligent upload"},
    {866, "Pir", nullptr, "week", "PIR upload"},
    {872, "VpnSwitch", nullptr, "flag", "VPN"},
    {872, "VpnTlsKeySwitch", nullptr, "flag", "TLS key authentication"},
    {872, "VpnNetDev", nullptr, "choice", "Tunnel device", "0=TUN|1=TAP"},
    {872, "VpnProtocol", nullptr, "choice", "Transport", "0=TCP|1=UDP"},
    {872, "VpnPort", nullptr, "number", "Server port", nullptr, 1, 65535},
    {872, "VpnServerIP", nullptr, "text", "Server address"},
    {872, "VpnUserName", nullptr, "text", "User name"},
    {872, "VpnPassword", nullptr, "password", "Password"},
    {872, "VpnCipher", nullptr, "text", "Cipher"},
    {872, "VpnAddOptions", nullptr, "text", "Further client options"},
    {872, "VpnCompLzo", nullptr, "flag", "LZO compression"},

    // ---- FTP upload
    {549, "FtpIpAddr", nullptr, "text", "Server address"},
    {549, "FtpLoginName", nullptr, "text", "Login name"},
    {549, "FtpLoginPwd", nullptr, "password", "Login password"},
    {549, "FtpPort", nullptr, "number", "Server port", nullptr, 1, kPort},
    {549, "UseFtp", nullptr, "flag", "FTP upload"},
    {549, "VideoSwitch", nullptr, "flag", "Video upload"},
    {549, "useFtpIpAddr2", nullptr, "internal", ""},
    {549, "SendFileSize", nullptr, "number", "Largest file uploaded"},
    {549, "FilePath", nullptr, "text", "Remote path"},
    {549, "FtpServer2", nullptr, "text", "Server domain name"},
    {549, "FtpIpAddr2", nullptr, "text", "Server address (long form)"},
    {549, "CertPem", nullptr, "text", "Certificate (PEM)"},
    {549, "CertPwd", nullptr, "password", "Certificate password"},
    {549, "PrivateKey", nullptr, "password", "Private key (PEM)"},
    {549, "PrivateKeyPwd", nullptr, "password", "Private key password"},
    {549, "EncMode", nullptr, "choice", "Encryption", "0=None|1=Encrypted, mode 1|2=Encrypted, mode 2"},
    {549, "PicResolution", nullptr, "number", "Picture resolution"},
    {549, "PicQulity", nullptr, "number", "Picture quality"},
    {549, "VideoStreamType", nullptr, "choice", "Stream of uploaded video", "0=Main stream|1=Sub stream"},
    {549, "EnNormalVideo", nullptr, "flag", "Regular video upload"},
    {549, "MaxPackInterval", nullptr, "choice", "Length of an uploaded video file",
     "0=10 minutes|1=20 minutes|2=30 minutes|3=45 minutes|4=60 minutes"},
    {549, "NormalVideoSwitch", nullptr, "flags", "Regular video upload by channel"},
    {549, "VideoFormat", nullptr, "number", "Video file format"},
    {549, "FileMode", nullptr, "number", "File naming mode"},
    {549, "FileName", nullptr, "text", "File name"},
    {549, "PhotoSize", nullptr, "number", "Picture size"},

    // ---- device information and disks
    {502, "DeviceName", nullptr, "text", "Device name"},
    {502, "DeviceID", nullptr, "number", "Device number"},
    {502, "TvSystem", nullptr, "number", "Video standard", nullptr, 1, 0, nullptr, true},
    {502, "DeviceType", nullptr, "text", "Model", nullptr, 1, 0, nullptr, true},
    {502, "MacAddr", nullptr, "text", "MAC address", nullptr, 1, 0, nullptr, true},
    {502, "SoftwareVer", nullptr, "text", "Firmware version", nullptr, 1, 0, nullptr, true},
    {502, "HardwareVer", nullptr, "text", "Hardware version", nullptr, 1, 0, nullptr, true},
    {502, "IEVer", nullptr, "text", "Web component version", nullptr, 1, 0, nullptr, true},
    {502, "IpAddr", nullptr, "text", "IPv4 address", nullptr, 1, 0, nullptr, true},
    {502, "MobilePort", nullptr, "number", "Mobile client port", nullptr, 1, 0, nullptr, true},
    {502, "Port", nullptr, "number", "Client port", nullptr, 1, 0, nullptr, true},
    {502, "WebPort", nullptr, "number", "HTTP port", nullptr, 1, 0, nullptr, true},
    {502, "DdnsHostStatus", nullptr, "text", "DDNS host or state", nullptr, 1, 0, nullptr, true},
    {502, "DdnsHostStatusFirst", nullptr, "internal", ""},
    {502, "IsJEQDDNS", nullptr, "flag", "Device DDNS", nullptr, 1, 0, nullptr, true},
    {502, "HddStatus", nullptr, "text", "Disk state", nullptr, 1, 0, nullptr, true},
    {502, "P2pKeyID", nullptr, "text", "P2P key identifier", nullptr, 1, 0, nullptr, true},
    {502, "P2pUID", nullptr, "text", "P2P ID", nullptr, 1, 0, nullptr, true},
    {502, "AgentVer", nullptr, "text", "Agent version", nullptr, 1, 0, nullptr, true},
    {502, "DongleVer", nullptr, "text", "Dongle version", nullptr, 1, 0, nullptr, true},
    {502, "SerialNumber", nullptr, "text", "Serial number", nullptr, 1, 0, nullptr, true},
    {502, "DdnsEnabled", nullptr, "flag", "DDNS", nullptr, 1, 0, nullptr, true},
    {502, "DhcpEnabled", nullptr, "flag", "DHCP", nullptr, 1, 0, nullptr, true},
    {502, "UpnpEnabled", nullptr, "flag", "UPnP", nullptr, 1, 0, nullptr, true},
    {502, "WifiIPAddr", nullptr, "text", "Wi-Fi address", nullptr, 1, 0, nullptr, true},
    {502, "EnableWifi", nullptr, "flag", "Wi-Fi", nullptr, 1, 0, nullptr, true},
    {502, "UseIPV6", nullptr, "flag", "IPv6", nullptr, 1, 0, nullptr, true},
    {502, "P2PSwitchFlag", nullptr, "internal", ""},
    {502, "DrivesNumber", nullptr, "number", "Disks", nullptr, 1, 0, nullptr, true},
    {502, "DomainName", nullptr, "text", "Domain name", nullptr, 1, 0, nullptr, true},
    {502, "AgentType", nullptr, "text", "Agent type", nullptr, 1, 0, nullptr, true},
    {502, "SerialNumberEX", nullptr, "text", "Long serial number", nullptr, 1, 0, nullptr, true},
    {502, "WifiVer", nullptr, "text", "Wi-Fi module version", nullptr, 1, 0, nullptr, true},
    {502, "NetMask", nullptr, "text", "Subnet mask", nullptr, 1, 0, nullptr, true},
    {502, "GateWay", nullptr, "text", "Gateway", nullptr, 1, 0, nullptr, true},
    {502, "IPv6Addr", nullptr, "text", "IPv6 address", nullptr, 1, 0, nullptr, true},
    {502, "ClientExtPort", nullptr, "number", "External client port", nullptr, 1, 0, nullptr, true},
    {502, "WebExtPort", nullptr, "number", "External HTTP port", nullptr, 1, 0, nullptr, true},
    {502, "MobileExtPort", nullptr, "number", "External mobile port", nullptr, 1, 0, nullptr, true},
    {502, "UseUPNP", nullptr, "text", "UPnP state", nullptr, 1, 0, nullptr, true},
    {502, "HttpsIntPort", nullptr, "number", "HTTPS port", nullptr, 1, 0, nullptr, true},
    {502, "HttpsExtPort", nullptr, "number", "External HTTPS port", nullptr, 1, 0, nullptr, true},
    {502, "DeviceIDEx", nullptr, "text", "Long device ID", nullptr, 1, 0, nullptr, true},
    {502, "AFVersion", nullptr, "text", "Auto-focus module version", nullptr, 1, 0, nullptr, true},
    {502, "P2PSwitch", nullptr, "flag", "P2P"},
    {502, "c0Model", nullptr, "text", "Model text", nullptr, 1, 0, nullptr, true},
    {502, "NVRVersion", nullptr, "text", "Recorder version", nullptr, 1, 0, nullptr, true},
    {502, "INTModelVersion", nullptr, "text", "Intelligent analysis model version", nullptr, 1, 0, nullptr, true},
    {503, "HddState", nullptr, "number", "Disk state", nullptr, 1, 0, nullptr, true},
    {503, "HddFreeRecord", nullptr, "number", "Remaining recording time", nullptr, 1, 0, "h", true},
    {503, "HddFreeRecord_Min", nullptr, "number", "Remaining recording time", nullptr, 1, 0, "min", true},
    {503, "HddType", nullptr, "number", "Disk type", nullptr, 1, 0, nullptr, true},
    {503, "HddNo", nullptr, "number", "Disk number", nullptr, 1, 0, nullptr, true},
    {503, "HddTotalSize", nullptr, "number", "Capacity", nullptr, 1, 0, "MiB", true},
    {503, "HddFreeSize", nullptr, "number", "Free space", nullptr, 1, 0, "MiB", true},

    // ---- IP filter, older form
    {547, "FilterSwitch", nullptr, "flag", "IP filter"},
    {547, "Count", nullptr, "internal", ""},
    {547, "IpInfo", nullptr, "group", "Addresses"},
    {547, "IPAddr_0", nullptr, "octets", "Address", "IPAddr_0|IPAddr_1|IPAddr_2|IPAddr_3"},
    {547, "IPAddr_1", nullptr, "internal", ""},
    {547, "IPAddr_2", nullptr, "internal", ""},
    {547, "IPAddr_3", nullptr, "internal", ""},
    {547, "Enable", nullptr, "flag", "In force"},
    // ---- address filter lists
    {863, "EnableIPFilter", nullptr, "flag", "IP filter"},
    {863, "ChooseIPFilter", nullptr, "choice", "List in force", "0=White list|1=Black list"},
    {863, "RestrictedType", nullptr, "choice", "List to edit", "0=White list|1=Black list"},
    {863, "BlacklistCount", nullptr, "internal", ""},
    {863, "WhitelistCount", nullptr, "internal", ""},
    {863, "Blacklist", nullptr, "group", "Black list"},
    {863, "Whitelist", nullptr, "group", "White list"},
    {863, "StartIPAddress", nullptr, "address16", "First address"},
    {863, "EndIPAddress", nullptr, "address16", "Last address"},
    {863, "IPType", nullptr, "choice", "Address type", "0=IPv4|1=IPv6"},

    // ---- network
    {511, "IPAddr", nullptr, "address", "IP address"},
    {511, "NetMask", nullptr, "address", "Subnet mask"},
    {511, "GateWay", nullptr, "address", "Gateway"},
    {511, "Port", nullptr, "number", "Client port", nullptr, 1, kPort},
    {511, "WebPort", nullptr, "number", "Web port", nullptr, 1, kPort},
    {511, "NetworkMode", nullptr, "choice", "Network mode", "1=PPPoE|3=3G|4=Wireless"},
    {511, "UseUPNP", nullptr, "flag", "UPnP"},
    {511, "MobilePort", nullptr, "number", "Mobile client port", nullptr, 1, kPort},
    {511, "dns1", nullptr, "address", "Preferred DNS server"},
    {511, "dns2", nullptr, "address", "Alternate DNS server"},
    {511, "PPPOEuser", nullptr, "text", "PPPoE user name"},
    {511, "Password", nullptr, "password", "PPPoE password"},
    {511, "APN", nullptr, "text", "3G access point name"},
    {511, "DialCode", nullptr, "text", "3G dial code"},
    {511, "WirelessUser", nullptr, "text", "Wireless network name"},
    {511, "WirelessPwd", nullptr, "password", "Wireless password"},
    {511, "EncodeFlag", nullptr, "flag", "Encryption"},
    {511, "PPPoEState", nullptr, "choice", "PPPoE state", "0=Not connected|1=Connected", 1, 0, nullptr, true},
    {511, "PPPoEIPaddr", nullptr, "address", "Address obtained by PPPoE", nullptr, 1, 0, nullptr, true},
    {511, "BandWidth", nullptr, "number", "Bandwidth"},
    {511, "IpKBPort", nullptr, "number", "IP keyboard port", nullptr, 0, kPort},
    {511, "UseIPV6", nullptr, "flag", "Static IPv6 address", nullptr, 1, 0, nullptr, true},
    {511, "EnablePPPOE", nullptr, "flag", "PPPoE"},
    {511, "Enable3G", nullptr, "flag", "3G"},
    {511, "EnableDHCP", nullptr, "flag", "DHCP"},
    {511, "DownloadSpeed", nullptr, "number", "Download bandwidth limit"},
    {511, "P2Pswitch", nullptr, "flag", "Peer-to-peer service"},
    {511, "Connect_Procotol", nullptr, "number", "Connection protocol"},
    {511, "WifiStation", nullptr, "choice", "Wireless connection", "0=Not connected|1=Connected", 1, 0, nullptr, true},
    {511, "EnableWifi", nullptr, "flag", "Wireless instead of wired network"},
    {511, "WifiIPAdrr", nullptr, "address", "Wireless IP address"},
    {511, "DnsType", nullptr, "number", "DNS type"},
    {511, "User3G", nullptr, "text", "3G user name"},
    {511, "Pwd3G", nullptr, "password", "3G password"},
    {511, "switchIPAddr", nullptr, "address", "Switch IP address"},
    {511, "switchNetMask", nullptr, "address", "Switch subnet mask"},
    {511, "switchGateWay", nullptr, "address", "Switch gateway"},
    {511, "ClientAutoExtPort", nullptr, "number", "External client port (automatic mapping)", nullptr, 0, kPort},
    {511, "WebAutoExtPort", nullptr, "number", "External web port (automatic mapping)", nullptr, 0, kPort},
    {511, "TransmissionMode", nullptr, "list", "Switch port transmission mode", nullptr, 1, 0, nullptr, true},
    {511, "SwitchMode", nullptr, "number", "Switch mode"},
    {511, "TOEFlag", nullptr, "flag", "TCP offload"},
    {511, "UpnpMapingStrategy", nullptr, "list", "UPnP mapping strategy", "1|2"},
    {511, "HttpsAutoExtPort", nullptr, "number", "External HTTPS port (automatic mapping)", nullptr, 0, kPort},
    {511, "RtspAutoExtPort", nullptr, "number", "External RTSP port (automatic mapping)", nullptr, 0, kPort},
    {511, "ExternIP", nullptr, "text", "External address", nullptr, 1, 0, nullptr, true},
    {511, "ExternPortStatus", nullptr, "choice", "UPnP, client port", "0=Inactive|1=Active", 1, 0, nullptr, true},
    {511, "ExternWebPortStatus", nullptr, "choice", "UPnP, web port", "0=Inactive|1=Active", 1, 0, nullptr, true},
    {511, "ExternMobilePortStatus", nullptr, "choice", "UPnP, mobile port", "0=Inactive|1=Active", 1, 0, nullptr, true},
    {511, "ExternRtspPortStatus", nullptr, "choice", "UPnP, RTSP port", "0=Inactive|1=Active", 1, 0, nullptr, true},
    {511, "ExternHttpsPortStatus", nullptr, "choice", "UPnP, HTTPS port", "0=Inactive|1=Active", 1, 0, nullptr, true},
    {511, "useUPnPStrategy", nullptr, "internal", ""},
    {511, "UPnPAutoSwitch", nullptr, "flag", "Automatic UPnP mapping"},
    {511, "ClientExtPort", nullptr, "number", "External client port (manual mapping)", nullptr, 0, kPort},
    {511, "WebExtPort", nullptr, "number", "External web port (manual mapping)", nullptr, 0, kPort},
    {511, "MobileExtPort", nullptr, "number", "External mobile port", nullptr, 0, kPort},
    {511, "UseUPNPsingle", nullptr, "flags", "UPnP per service", "Web|Client|3|RTSP|HTTPS"},
    {511, "HttpsIntPort", nullptr, "number", "HTTPS port", nullptr, 1, kPort},
    {511, "HttpsExtPort", nullptr, "number", "External HTTPS port (manual mapping)", nullptr, 0, kPort},
    {511, "prefixlen", nullptr, "number", "IPv6 prefix length", nullptr, 0, 128},
    {511, "Local_ipv6_addr", nullptr, "text", "IPv6 address"},
    {511, "Global_ipv6_addr", nullptr, "text", "IPv6 gateway"},
    {511, "ipv6_dns_addr", nullptr, "text", "IPv6 DNS server"},
    {511, "RtspPort", nullptr, "number", "RTSP port", nullptr, 1, kPort},
    {511, "IpEyeEnable", nullptr, "flag", "IPEYE (applied after a restart)"},
    {511, "RtspExtPort", nullptr, "number", "External RTSP port", nullptr, 0, kPort},

    // ---- on-screen display
    {573, "ChnNamePos_X", nullptr, "number", "Channel name position, left"},
    {573, "ChnNamePos_Y", nullptr, "number", "Channel name position, top"},
    {573, "DateTimePos_X", nullptr, "number", "Date and time position, left"},
    {573, "DateTimePos_Y", nullptr, "number", "Date and time position, top"},
    {573, "ChnName", nullptr, "text", "Channel name"},
    {573, "ChnNameFlag", nullptr, "flag", "Show the channel name"},
    {573, "PreviewTimeFlag", nullptr, "flag", "Show the time in live view"},
    {573, "TimeMode", nullptr, "number", "Time format", nullptr, 0, 15},
    {573, "DateMode", nullptr, "number", "Date format", nullptr, 0, 15},
    {573, "FlickerCtrl", nullptr, "number", "Flicker control"},
    {573, "DisplayRule", nullptr, "number", "Display rule"},
    {573, "Covert", nullptr, "flag", "Covert"},
    {573, "Transparent", nullptr, "flag", "Transparent"},
    {573, "RecTimeFlag", nullptr, "flag", "Show the time in recordings"},
    {573, "AHD_QESwitch", nullptr, "flag", "AHD picture switch"},
    {573, "NewNameFlag", nullptr, "internal", ""},
    {573, "ChnName2Enable", nullptr, "internal", ""},
    {573, "NewOsdLenEnable", nullptr, "internal", ""},
    {573, "NewChNameStrlen", nullptr, "internal", ""},
    {573, "ShowLiveFpsFlag", nullptr, "flag", "Show the live frame rate"},
    {573, "signalStrength", nullptr, "number", "Signal strength"},
    {573, "NewChName", nullptr, "text", "Long channel name"},
    {573, "ChnNamePosX2", nullptr, "number", "Second channel name position, left"},
    {573, "ChnNamePosY2", nullptr, "number", "Second channel name position, top"},
    {573, "WaterMaskPosX", nullptr, "number", "Watermark position, left"},
    {573, "WaterMaskPosY", nullptr, "number", "Watermark position, top"},
    {573, "ShowChnNameFlag2", nullptr, "flag", "Show the second channel name"},
    {573, "ChnAlarmPosX", nullptr, "number", "Alarm text position, left"},
    {573, "ChnAlarmPosY", nullptr, "number", "Alarm text position, top"},
    {573, "ChnName2", nullptr, "text", "Second channel name"},
    {573, "MulitRowOsdPosX", nullptr, "number", "Multi-row text position, left", nullptr, 0, 65535},
    {573, "MulitRowOsdPosY", nullptr, "number", "Multi-row text position, top", nullptr, 0, 65535},
    {573, "MulitRowOsdContent", nullptr, "list", "Multi-row text, lines 1 to 11"},
    {573, "ShowMulitRowOsdEnable", nullptr, "internal", ""},
    {573, "ShowMulitRowOsdFlag", nullptr, "flag", "Show the multi-row text"},
    {573, "TypeAlignment", nullptr, "number", "Text alignment"},
    {573, "WaterMark", nullptr, "flag", "Watermark"},
    {573, "FontSize", nullptr, "number", "Font size"},
    {573, "ShowChnAlarmFlag", nullptr, "flag", "Show the alarm text"},
    {573, "SupportChnAlarmFlag", nullptr, "internal", ""},
    {573, "MulitRowOsdContent2", nullptr, "list", "Multi-row text, lines 12 to 20"},
    {573, "ColorArr", nullptr, "colours", "Colour", "Date and time|Channel name|Colour 3|Multi-row text"},

    // ---- user accounts
    // The window reads the accounts masked, and a masked save keeps the short passwords.
    {505, "Password", nullptr, "password", "Password", nullptr, 1, 0, nullptr, true},
    {505, "Password2", nullptr, "password", "Confirm the password", nullptr, 1, 0, nullptr, true},
    {505, "UserName", nullptr, "text", "User name"},
    {505, "HaveSwitch", nullptr, "flag", "Password on"},
    {505, "HaveUser", nullptr, "flag", "Account on"},
    {505, "UserStatus", nullptr, "number", "Account state", nullptr, 1, 0, nullptr, true},
    {505, "UserSetRight", nullptr, "mask", "Rights",
     "0=Parameter setup|1=Disk management|2=Remote login|3=Maintenance|4=Log search|5=Cruise|6=Sequence control|"
     "7=Manual recording|8=Manual capture|9=Audio|10=Retail functions|11=Zero channel|12=Database management"},
    {505, "PreviewChannel", nullptr, "mask", "Live view channels"},
    {505, "PlayBackChannel", nullptr, "mask", "Playback channels"},
    {505, "BackupChannel", nullptr, "mask", "Backup channels"},
    {505, "PtzControlChannel", nullptr, "mask", "PTZ control channels"},
    {505, "UserPreview", nullptr, "flag", "Live view"},
    {505, "UserPlayBack", nullptr, "flag", "Playback"},
    {505, "UserBackup", nullptr, "flag", "Backup"},
    {505, "UserPtzControl", nullptr, "flag", "PTZ control"},
    {505, "UserRtsp", nullptr, "flag", "RTSP access"},
    {505, "OnivfRight", nullptr, "flag", "ONVIF access"},
    {505, "c32Password", nullptr, "password", "Password (up to 32 characters)"},
    {505, "UserName2", nullptr, "text", "Long user name"},
    {505, "IsHavePsw", nullptr, "flag", "Has a long password", nullptr, 1, 0, nullptr, true},
    {505, "bChangedPsw", nullptr, "internal", ""},
    {505, "PreviewChannel_EX", nullptr, "mask", "Live view channels (all channels)"},
    {505, "PlayBackChannel_EX", nullptr, "mask", "Playback channels (all channels)"},
    {505, "BackupChannel_EX", nullptr, "mask", "Backup channels (all channels)"},
    {505, "PtzControlChannel_EX", nullptr, "mask", "PTZ control channels (all channels)"},
};

// Finds the best row of one page for a key, or null. A row naming the group asked for is returned
// at once; failing that, the first row without a group is returned after the scan. Page 524 holds
// "TimeMode" twice, once for "DSTSet" and once without a group: asked inside "DSTSet" it gives the
// first, asked inside "NtpSet" or with no group it gives the second. The key must not be null,
// while the group may be.
const Row *find(int page, const char *key, const char *in)
{
    // Remembers a general row while the scan goes on. It cannot be returned on sight, because a
    // row for the exact group may still follow further down the table.
    const Row *any = nullptr;
    // The table has no index, so a search that finds no exact group reads it to the end. As the
    // tables stand, lookup runs this at most three times for one field: own page, one related
    // source, and then the shared rows.
    for (const Row &r : kRows) {
        // The page is compared first, so strcmp runs just for rows of that page. The key has to
        // match in full and in case: "RecordChannel" does not find "RecordChannel_EX", which has a
        // row of its own.
        if (r.page != page || std::strcmp(r.key, key) != 0)
            continue;
        // Both sides must name a group, which also keeps a null out of strcmp. A row with a group
        // is no answer for a caller without one: "Sensitivities" of page 516 is found when asked
        // inside "RectRegion" and not otherwise.
        if (r.in && in && std::strcmp(r.in, in) == 0)
            return &r;
        // Keeps the first general row and ignores later ones, so a duplicate added further down
        // has no effect. Rows that name some other group pass both tests by and do not count at
        // all.
        if (!r.in)
            any = any ? any : &r;
    }
    // Null when the page has no row for the key, or has rows for other groups only. That is no
    // error: lookup goes on to its next source.
    return any;
}

// The linkage of an alarm (what a detected event sets off) has the same keys on every alarm and
// detection page: they mean what they mean on the motion page.
bool linkageKey(const char *key)
{
    // Each name here has a row without a group on page 516, and lookup counts on that, as it asks
    // 516 with no group. A name added here without such a row would fall through to the later
    // steps of lookup with no warning. Names are compared whole and by case, so "Alarmout" of page
    // 592 is not one of them and needs the row it has there.
    static const char *const kKeys[] = {
        "SendEmail", "BuzzerMooTime", "RecordChannel", "RecordChannel_EX", "RecordDelayTime", "Record",
        "ShowMessage", "FullScreen", "AlarmOut", "AlarmOutTime", "AlarmOutManager", "AlarmOutManagerEx",
        "FtpLink", "PushSwitch", "sendToFTP", "FtpVideoLink", "CloudPicUpload", "CloudVideoUpload", "FTPUpload",
        "Snapshot", "LightLinkage", "LoudSpeaker", "AudioAlert", "CloudNotify", "AlarmDurationTime",
    };
    // The key alone decides; the page is not known here. A page on which one of these names means
    // something else must therefore have its own row, as 514 has for "SendEmail", or be mapped to
    // a page that has one.
    for (const char *k : kKeys)
        if (std::strcmp(k, key) == 0)
            return true;
    return false;
}

// Goes from the most special source to the most general and stops at the first hit, so the order
// of the steps is the rule of precedence. "NewRuleType" on page 703 is "Crossing directions (two
// bits a rule)" by its own row, while page 706, which has none, gets "Rule kinds (two bits a
// rule)" from 705. Null means that no source knows the key, and meaning then derives the answer.
const Row *lookup(int page, const char *key, const char *in)
{
    // The page's own row beats the inherited ones, which lets a page correct a single key and keep
    // the rest: 707 gives "RuleTypeAdd" the sense of a counting direction and still takes
    // "Sensitive" from 705.
    if (const Row *r = find(page, key, in))
        return r;
    // A result of 0 ends this step, since it means that no page stands in. The group is passed on,
    // so "x" inside "Rect" on page 723 reaches the rectangle row of 516, with its bounds of -704
    // and 704.
    if (const int base = sameAs(page))
        if (const Row *r = find(base, key, in))
            return r;
    // The group is not passed on: the rows for these keys on 516 name none, so the object a page
    // nests them in makes no difference. "SendEmail" on page 518 comes through here and becomes
    // the flag "Send e-mail". A page that reaches this step is not checked for being an alarm
    // page.
    if (linkageKey(key))
        if (const Row *r = find(516, key, nullptr))
            return r;
    // The intelligent pages share their rule keys with the human detection page.
    static const int kIntelligent[] = {706, 817, 707, 703, 566, 725, 568, 724, 726, 826, 708, 522};
    // Each page stands in the list once, so its place there has no meaning. Page 705 is not
    // listed, as its own rows were tried in the first step. When 705 does not know the key either,
    // the loop ends without a result and the shared rows are asked, so an intelligent page still
    // gets "StructSize" marked internal.
    for (int p : kIntelligent)
        if (p == page)
            if (const Row *r = find(705, key, in))
                return r;
    // The shared rows, which as the table stands are all of the kind internal: "ch" or "PageBit"
    // needs no row on each page to be treated as bookkeeping. Being asked last, they cannot
    // override a page that gives such a key a meaning of its own.
    return find(0, key, in);
}

// Turns the text of a row into a JSON array. "0=Off|1=On" gives two pairs, the number 0 with "Off"
// and the number 1 with "On"; "Year after 2000|Month|Day" gives three plain strings. Each part is
// judged by itself, so a reader has to look at the element to know which form it has.
QJsonArray valuesOf(const char *values)
{
    QJsonArray out;
    // Splitting an empty text in Qt gives one empty part, not none. Without this test a row that
    // has no values would yield an array of one nameless entry, and rowObject would take it for a
    // real list.
    if (!values)
        return out;
    // Parts are not trimmed, so a blank beside "|" would become part of a name, and a name cannot
    // contain "|" itself. The rights of "UserSetRight" are written as two adjacent literals, which
    // are one text here; the "|" at the end of the first is what separates entry 6 from entry 7.
    for (const QString &part : QString::fromUtf8(values).split(QLatin1Char('|'))) {
        // Finds the first "=", so the name after it may contain another one without being cut.
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            out.append(QJsonArray {part.left(eq).toDouble(), part.mid(eq + 1)});
        else
            out.append(part);
    }
    return out;
}

// Builds the answer for one row. Kind and label are written for each row, the rest just when the
// row states it, so a missing member means "not stated" and not zero. For "CustomBitrate" of page
// 570 the result is the kind number, the label "User-defined bit rate", the bounds 32 and 65535
// and the unit "kbit/s". Both meaning and extras start from this object, so a change here reaches
// both.
QJsonObject rowObject(const Row &r)
{
    QJsonObject o {{QStringLiteral("show"), QString::fromLatin1(r.show)}, {QStringLiteral("label"), QString::fromUtf8(r.label)}};
    const QJsonArray values = valuesOf(r.values);
    // An empty array is left out, so a reader that finds the member can take it that there is at
    // least one entry. A choice without it, such as "Bitrate", has to get its entries in another
    // way.
    if (!values.isEmpty())
        o[QStringLiteral("values")] = values;
    // Fails for the default pair 1 and 0, which is how a row without a range is told apart. A row
    // written with 0 and 0 would pass and tie the field to the single value 0, so zeros are no way
    // to leave the range out.
    if (r.lo <= r.hi) {
        // The two bounds are written together or not at all. A row that knows one of them still
        // has to choose the other, as "maintainperiod2" does with 0 to 31, which covers both its
        // weekdays and its days of the month.
        o[QStringLiteral("min")] = r.lo;
        o[QStringLiteral("max")] = r.hi;
    }
    // Independent of the range: "BrightTime" of page 838 has the unit "s" and no bounds, and
    // "RtspPort" has bounds and no unit.
    if (r.unit)
        o[QStringLiteral("unit")] = QString::fromUtf8(r.unit);
    // Written when true and left out otherwise, so the reader must take a missing member as false.
    if (r.ro)
        o[QStringLiteral("ro")] = true;
    // The frame rate goes up to the chosen resolution's own highest one; the preset bit rates
    // are those the chosen resolution allows.
    if (std::strcmp(r.key, "Fps") == 0)
        o[QStringLiteral("limit")] = QJsonObject {{QStringLiteral("key"), QStringLiteral("FrameRateMax")},
                                                  {QStringLiteral("index"), QStringLiteral("ResolutionsetIndex")}};
    // The key is compared in full, so "CustomBitrate" and "BitrateRange" are not meant, while the
    // "Bitrate" rows of pages 570 and 702 both are. The member holds no figures, just the names of
    // two other keys: the list of allowed rates and the index of the chosen resolution that
    // selects within it. "BitrateRange" is marked internal in the table and yet is needed in the
    // answer for this. If either key were renamed in the record, nothing here would notice.
    if (std::strcmp(r.key, "Bitrate") == 0)
        o[QStringLiteral("allowed")] = QJsonObject {{QStringLiteral("key"), QStringLiteral("BitrateRange")},
                                                    {QStringLiteral("index"), QStringLiteral("ResolutionsetIndex")}};
    return o;
}

// Recognises filler and size members by name, whatever their type. meaning asks this for keys that
// have no row, so adding a row is the way to show a member whose name merely looks like filler.
bool reservedKey(const QString &key)
{
    // Anchored at both ends and blind to case: "Reserved2", "res_1", "pad" and "StructSize" match,
    // while "resolution" and "PhotoSize" do not. "res_w" does match, as "res" with an underscore
    // tail, so the rows of page 570 for "res_w" and "res_h" are what keeps the area's width and
    // height from being marked internal. "reservel" of page 510 does not match, and it is its row
    // that marks it. The pattern is compiled once and reused.
    static const QRegularExpression re(QStringLiteral("^(reserve[rd]?|res(erved)?\\d*|pad|padding|StructSize|Size|size|dwSize)(\\d+|_\\w*)?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(key).hasMatch();
}

// Judges from the name whether a small number is an on/off switch. It is a guess, so meaning asks
// it late, after the stored kind has been looked at, and just for a single number of width 1: a
// list whose name says "Switch" stays a list.
bool switchKey(const QString &key)
{
    // Case matters here, because the capital after a prefix shows where a new word begins:
    // "UseFtp" matches and "UserName" does not, "EnNormalVideo" matches and "EncMode" does not.
    // "Link" counts at the end of a key, so "FtpLink" matches and "LinkFlag" does not.
    // "SwitchMode" matches as well, although its name speaks of a mode; such a key needs a row, as
    // it has on page 511, where it is a number.
    static const QRegularExpression re(QStringLiteral("(Switch|Swhich|Enable|Enabled|^En[A-Z]|^Use[A-Z]|^Is[A-Z]|^b[A-Z]|^Show[A-Z]|Link$|Linkage$)"));
    // The alternatives without an anchor match anywhere in the key, so "AutoUpgradeEnable" and
    // "RecordSwitch" count, and so would a key with more words after "Enable".
    return re.match(key).hasMatch();
}

}  // namespace

namespace WebFieldMeanings {

// Makes a readable label from a device key in four stages: protected parts are swapped for
// placeholder signs, the rest is split at underscores, capitals and digits, each piece is
// corrected and put in small letters, and the signs are filled in last. "ChnNamePos_X" is split
// into "Chn", "Name", "Pos" and "X" and becomes "Channel name position X". The order is needed:
// splitting first would tear the protected parts apart, and filling in early would expose them to
// the change of case.
QString wordsOf(const QString &key)
{
    // Misspellings of the device's keys and short forms, as words.
    static const struct { const char *from, *to; } kFix[] = {
        {"Lllumination", "Illumination"}, {"Moo", ""}, {"Hight", "Height"}, {"Swhich", "Switch"},
        {"Mulit", "Multi"}, {"Procotol", "Protocol"}, {"Adrr", "Address"}, {"Addr", "Address"}, {"Onivf", "ONVIF"},
        {"Maping", "Mapping"}, {"Chn", "Channel"}, {"Ch", "Channel"}, {"Rec", "Record"}, {"Pos", "Position"},
        {"Num", "Number"}, {"Sw", "Switch"}, {"Ptz", "PTZ"}, {"PTZ", "PTZ"}, {"Ipc", "Camera"}, {"Ip", "IP"}, {"IP", "IP"},
        {"Osd", "OSD"}, {"Dst", "Daylight saving"}, {"Ntp", "NTP"}, {"Pwd", "Password"}, {"Psw", "Password"},
        {"Pw", "Password"}, {"Cfg", "Settings"}, {"Info", "Information"}, {"Dev", "Device"}, {"Ex", "Extended"},
        {"EX", "Extended"}, {"Ftp", "FTP"}, {"Http", "HTTP"}, {"Https", "HTTPS"}, {"Rtsp", "RTSP"}, {"Dns", "DNS"},
        {"Dhcp", "DHCP"}, {"Upnp", "UPnP"}, {"UPNP", "UPnP"}, {"Wifi", "Wi-Fi"}, {"Ddns", "DDNS"}, {"Smtp", "SMTP"},
        {"Ssl", "SSL"}, {"Pir", "PIR"}, {"Ai", "AI"}, {"Id", "ID"}, {"Url", "URL"}, {"Mac", "MAC"}, {"Ipv6", "IPv6"},
        {"Fps", "Frame rate"}, {"Cnt", "Count"}, {"Len", "Length"}, {"Mask", "Mask"}, {"Hdd", "Disk"}, {"Hd", "Disk"},
        {"Chns", "Channels"}, {"Det", "Detection"}, {"Alm", "Alarm"}, {"Tm", "Time"}, {"Str", "Text"},
    };
    // Parts the splitting below would tear apart.
    static const struct { const char *from, *to; } kWhole[] = {
        {"P2p", "P2P "}, {"u64dev", "Device "}, {"R3dnr", "3D-noise-reduction "}, {"R2dnr", "2D-noise-reduction "},
        {"Ieee8021x", "802.1X "}, {"Thresh", "Threshold"}, {"PPPOE", "PPPoE "}, {"PPPoE", "PPPoE "}, {"IPV6", "IPv6 "},
        {"Ipv6", "IPv6 "}, {"IPV4", "IPv4 "}, {"Ipv4", "IPv4 "},
    };
    // Each such part stands in as a sign that no rule below splits or changes case.
    QString s = key;
    // The words the signs stand for, by position: the first sign belongs to entry 0, the next to
    // entry 1. The signs are numbered by the size of this list, so nothing else may be added to it
    // before they are filled in.
    QStringList kept;
    // The search minds case, which is why "PPPOE" and "PPPoE" are separate entries. An entry is
    // used once and replaces all its occurrences in the key. What has become a sign can no longer
    // be found by a later entry, so where two entries could overlap, the earlier one wins.
    for (const auto &w : kWhole)
        if (s.contains(QLatin1String(w.from))) {
            // The sign is one character, with the code 0x2460 plus the number of parts kept so
            // far. The blanks around it make it a piece of its own, so "UseIPV6" becomes "Use" and
            // a sign. None of the patterns below matches such a character and it has no capital or
            // small form, so it comes through unchanged. This has to run before the next line adds
            // to the list, or the number would be one too high.
            s.replace(QLatin1String(w.from), QStringLiteral(" ") + QChar(0x2460 + kept.size()) + QStringLiteral(" "));
            // Blanks at the ends are cut, as joining the pieces supplies them, and hyphens become
            // blanks: "3D-noise-reduction " is kept as "3D noise reduction". A part that should
            // show a hyphen can therefore not be written in this table.
            kept << QString::fromLatin1(w.to).trimmed().replace(QLatin1Char('-'), QLatin1Char(' '));
        }
    // Makes the underscore an ordinary boundary. "RecordChannel_EX" thus ends in a piece "EX",
    // which the table of short forms reads as "Extended", and the label is "Record channel
    // extended".
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Cuts where a small letter or a digit meets a capital: "AlarmOutTime" becomes "Alarm Out
    // Time". A run of capitals is left joined to the word after it, so "IPChnStatus" is "IPChn
    // Status" at this point and needs the next rule.
    s.replace(QRegularExpression(QStringLiteral("([a-z0-9])([A-Z])")), QStringLiteral("\\1 \\2"));
    // Cuts a run of capitals from the word that follows. In "IPChn" the run first takes "IPC" and
    // then gives back the "C", so that a capital and a small letter can match after it, which
    // leaves "IP Chn". A run at the end of a key has no small letter after it and stays whole,
    // like the "FTP" of "sendToFTP".
    s.replace(QRegularExpression(QStringLiteral("([A-Z]+)([A-Z][a-z])")), QStringLiteral("\\1 \\2"));
    // Cuts a number from the word before it: "Password2" becomes "Password 2" and "dns1" becomes
    // "dns 1", later "DNS 1". It would also cut "R3dnr" after its first letter and "Ieee8021x"
    // before its digits, which is why those are behind signs by now. A digit followed by a small
    // letter stays joined.
    s.replace(QRegularExpression(QStringLiteral("([A-Za-z])([0-9])")), QStringLiteral("\\1 \\2"));
    QStringList out;
    // Signs bring their own blanks, so two of them in a row, or one beside a boundary, leave
    // several blanks together. "R3dnrThreshTarget" is now two signs and "Target" with such gaps
    // between them; skipping empty parts gives exactly three pieces.
    const QStringList parts = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Takes each piece as a copy, because the loop rewrites it while the list of pieces stays as
    // it was.
    for (QString p : parts) {
        // Compares the whole piece without regard to case, so the "ch" at the end of "Switch" is
        // not touched, and "Pwd" and "pwd" give the same word. Because case is ignored, the second
        // of two entries that differ in case alone, such as "Ex" and "EX", is not reached; both
        // have the same words.
        for (const auto &f : kFix)
            if (p.compare(QLatin1String(f.from), Qt::CaseInsensitive) == 0) {
                // The new text is not split again, even when it has two words: it stays one piece
                // and changes case as a whole. "ShowLiveFpsFlag" thus becomes "Show live frame
                // rate flag".
                p = QString::fromLatin1(f.to);
                // One replacement for each piece. Without the stop, the new word would be compared
                // with the entries further down and could be replaced a second time.
                break;
            }
        // An entry may map a piece to nothing, which removes it from the label: "BuzzerMooTime"
        // has the pieces "Buzzer", "Moo" and "Time", and "Buzzer time" is left.
        if (p.isEmpty())
            continue;
        if (p.size() > 1 && p.at(0).isLower() && p.at(1).isUpper())
            p = p.mid(1);  // a type prefix: "uChannel", "cName"
        // Tells the pieces that keep their case. One is a piece of two or more characters that
        // toUpper leaves as it is, such as "FTP" or a number of several digits; the other is a
        // single character, which covers the "X" of a position key and the placeholder signs.
        // "Position" is neither.
        const bool acronym = (p.size() > 1 && p == p.toUpper()) || p.size() == 1;
        // The first word keeps its capital and later ones go small, so "AlarmOutTime" ends as
        // "Alarm out time". The test is on what has been put out, not on the place in the key:
        // when the first piece was dropped, the next one counts as the first.
        out << (out.isEmpty() || acronym ? p : p.toLower());
    }
    // The pieces have their final case from here on, while the signs still stand for their parts.
    // "R3dnrThreshTarget" is now two signs followed by "target".
    QString w = out.join(QLatin1Char(' '));
    // Fills the signs in by the order in which they were made. Each one is still in the text,
    // since no step above drops or alters a single character that has no entry in the table of
    // short forms.
    for (int i = 0; i < kept.size(); ++i) {
        // A copy to work on, because the case of the part depends on where in the label its sign
        // stands.
        QString part = kept.at(i);
        // A word of its own keeps its case; inside the words, plain words go small.
        static const QRegularExpression plain(QStringLiteral("^[A-Z][a-z]+$"));
        // Position 0 is the start of the label, where the part keeps its capital. Further in, a
        // plain word goes small: the second sign of "R3dnrThreshTarget" becomes "threshold", and
        // the label reads "3D noise reduction threshold target". "IPv6" and "P2P" are not one
        // capital followed by small letters and keep their form, so "UseIPV6" gives "Use IPv6".
        if (w.indexOf(QChar(0x2460 + i)) > 0 && plain.match(part).hasMatch())
            part = part.toLower();
        else if (w.indexOf(QChar(0x2460 + i)) > 0 && part.contains(QLatin1Char(' ')))
            part = part.at(0) + part.mid(1).toLower();
        // Replaces the sign wherever it occurs, so a part that stood twice in the key is filled in
        // twice. The code is the same sum as at the place where the sign was made, and the two
        // have to be changed together.
        w.replace(QChar(0x2460 + i), part);
    }
    // Needed for keys that begin with a small letter: "signalStrength" gives "Signal strength".
    // The test keeps the index inside the text, which is empty when the key is, or when its pieces
    // all map to nothing, as "Moo" alone would.
    if (!w.isEmpty())
        w[0] = w.at(0).toUpper();
    return w;
}

// Describes one field of a page's record. A table row is taken if lookup finds one; otherwise the
// label comes from wordsOf and the kind from the field's storage and name. Both paths give a label
// and a kind. The derived path adds no choices, bounds or unit, so a number without a row goes out
// with no limits from here, and a row is the way to give it some.
QJsonObject meaning(int page, const Field &f)
{
    // A row decides alone. The field's kind, width, count and rule are not looked at after that,
    // so a row that does not fit the record, such as a number for a list, is not noticed here. The
    // group goes along so that a row tied to the enclosing object can win over a general one.
    if (const Row *r = lookup(page, f.key, f.group))
        return rowObject(*r);
    const QString key = QString::fromLatin1(f.key);
    // Made before the kind is known, so a field that turns out internal still has a readable label
    // here, unlike the internal rows of the table.
    QJsonObject o {{QStringLiteral("label"), wordsOf(key)}};
    // Set by exactly one branch of the chain below. The last branch makes a plain number, so no
    // field goes out without a kind, whatever its type.
    QString show;
    // The order of the tests decides. Filler names come first, whatever their type. A text whose
    // key contains "pw", "psw" or "passw" in any case is a password, so "WirelessPwd" would be one
    // without its row. The test of real stands before that of count, so a field with both is a
    // mask and not a list. After that the name counts: a Num of width 1 and no count called
    // "LampSwitch" is a flag, with a count it is a list, and with width 4 it is a number.
    if (reservedKey(key))
        show = QStringLiteral("internal");
    else if (f.kind == Kind::Equals)
        show = QStringLiteral("flag");
    else if (f.kind == Kind::Dotted)
        show = QStringLiteral("address");
    else if (f.kind == Kind::Text)
        show = QRegularExpression(QStringLiteral("(pw|psw|passw)"), QRegularExpression::CaseInsensitiveOption).match(key).hasMatch()
                   ? QStringLiteral("password")
                   : QStringLiteral("text");
    else if (f.kind == Kind::DayMask)
        show = QStringLiteral("week");
    else if (f.kind == Kind::Bits && f.bits == 1)
        show = QStringLiteral("flag");
    else if (f.real)
        show = QStringLiteral("mask");
    else if (f.kind == Kind::Num && !f.count && f.width == 1 && switchKey(key))
        show = QStringLiteral("flag");
    else if (f.count)
        show = QStringLiteral("list");
    else
        show = QStringLiteral("number");
    o[QStringLiteral("show")] = show;
    // Has to follow the chain, as it needs the final kind. A field of the rule Kept is marked
    // read-only here, and an internal one goes without the mark.
    if (f.rule == parampages::Rule::Kept && show != QLatin1String("internal"))
        o[QStringLiteral("ro")] = true;
    return o;
}

// Lists the rows of a page as entries of their own. It has no record to compare with, so rows for
// keys that are fields of the record are returned as well, and it is for the caller to pick out
// what it needs. The page's rows and the shared ones are all it covers; the fallbacks to 516 and
// 705 that lookup has are not followed.
QJsonArray extras(int page)
{
    // Keys of the answer that are not fields of the record: what a row says of them.
    QJsonArray out;
    const int base = sameAs(page) ? sameAs(page) : page;
    // Entries come out in the order of the table, so the shared rows, which stand at its top, lead
    // the list. A page without rows still gets those.
    for (const Row &r : kRows) {
        // Rows of page 0 pass for each page asked. If the page is itself 0, both tests name the
        // same rows, and they are still listed once.
        if (r.page != base && r.page != 0)
            continue;
        // A fresh object for each row, so the members added below do not show up in what meaning
        // returns.
        QJsonObject o = rowObject(r);
        // meaning adds no such member, as its caller already holds the field. Here the key is the
        // one link between an entry and the member of the answer that it describes.
        o[QStringLiteral("key")] = QString::fromLatin1(r.key);
        // The same key can occur more than once in the list: page 524 gives "TimeMode" with the
        // group "DSTSet" and again without one. A reader that wants the choice find makes has to
        // prefer the entry whose group fits and fall back on the one without.
        if (r.in)
            o[QStringLiteral("in")] = QString::fromLatin1(r.in);
        // Sets these entries apart from the objects meaning builds for record fields, which have
        // no member of this name.
        o[QStringLiteral("kind")] = QStringLiteral("extra");
        out.append(o);
    }
    return out;
}

}  // namespace WebFieldMeanings
