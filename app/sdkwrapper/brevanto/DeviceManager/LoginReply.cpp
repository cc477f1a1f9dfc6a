#include "sdkwrapper/brevanto/DeviceManager/LoginReply.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <cstring>

// The fields this reply reads where the network SDK's record names them too.
static_assert(sizeof(BvNetLoginReplyInfo) == kDeviceInfoSize, "device information record size");
static_assert(offsetof(BvNetLoginReplyInfo, mac) == 0x050, "MacAddr offset");
static_assert(offsetof(BvNetLoginReplyInfo, userId) == 0x0A0, "UserKey offset");
static_assert(offsetof(BvNetLoginReplyInfo, channelCount) == 0x0A6, "ChannelNum offset");
static_assert(offsetof(BvNetLoginReplyInfo, analogChannelCount) == 0x0F5, "AnalogChNum offset");
static_assert(offsetof(BvNetLoginReplyInfo, playbackCapability) == 0x11A, "playback capability offset");

namespace {

enum class Field { U8, U16, U32, Text, U32x8 };

struct ReplyField
{
    size_t offset;
    Field kind;
    size_t width;  // text field width in bytes
    const char* key;
};

struct ReplyBits
{
    size_t offset;  // of the flags word or byte
    size_t bytes;   // 1 or 4
    int shift;
    int count;
    const char* key;
};

// Every read below is bounded by the record's length; a short record reads as zeros.
struct RecordReader
{
    const uint8_t* data;
    size_t length;
    uint64_t unsignedAt(size_t offset, size_t bytes) const
    {
        uint64_t v = 0;
        for (size_t i = 0; i < bytes; ++i)
            if (offset + i < length)
                v |= uint64_t(data[offset + i]) << (8 * i);
        return v;
    }
    std::string textAt(size_t offset, size_t width) const
    {
        if (offset >= length)
            return std::string();
        const size_t room = std::min(width, length - offset);
        const char* p = reinterpret_cast<const char*>(data + offset);
        return std::string(p, strnlen(p, room));
    }
};

const ReplyField kFields[] = {
    {0x008, Field::Text, 36, "DevVer"},
    {0x02C, Field::Text, 36, "DeviceName"},
    {0x050, Field::Text, 36, "MacAddr"},
    {0x074, Field::U32, 0, "DeviceID"},
    {0x078, Field::U32, 0, "UserSetRight"},
    {0x07C, Field::U32, 0, "PreviewChannel"},
    {0x080, Field::U32, 0, "PlayBackChannel"},
    {0x084, Field::U32, 0, "BackupChannel"},
    {0x088, Field::U32, 0, "PtzControlChannel"},
    {0x08C, Field::U8, 0, "UserPreview"},
    {0x08D, Field::U8, 0, "UserPlayBack"},
    {0x08E, Field::U8, 0, "UserBackup"},
    {0x08F, Field::U8, 0, "UserPtzControl"},
    {0x0A0, Field::U32, 0, "UserKey"},
    {0x0A4, Field::U16, 0, "TotalFPS"},
    {0x0A6, Field::U8, 0, "ChannelNum"},
    {0x0A7, Field::U8, 0, "VideoFormat"},
    {0x0A8, Field::U8, 0, "AlarmInNum"},
    {0x0A9, Field::U8, 0, "AlarmOutNum"},
    {0x0AA, Field::U8, 0, "AIAnalyzeCap"},
    {0x0AB, Field::U8, 0, "AIAnalyzeChannels"},
    {0x0AC, Field::U8, 0, "SerialNum"},
    {0x0AD, Field::U8, 0, "ISAdmin"},
    {0x0AE, Field::U8, 0, "AudioNum"},
    {0x0AF, Field::U8, 0, "ResolutioFrameFix"},
    {0x0B0, Field::U8, 0, "PreviewOff"},
    {0x0B1, Field::U8, 0, "VideoCoverNum"},
    {0x0B2, Field::U8, 0, "SupportSpot"},
    {0x0B3, Field::U8, 0, "SubStreamMin"},
    {0x0B4, Field::U8, 0, "SubStreamMax"},
    {0x0B5, Field::U8, 0, "PlatformSupport"},
    {0x0B6, Field::U16, 0, "ChnInfoSize"},
    {0x0B8, Field::U8, 0, "SubStreamRestrict"},
    {0x0B9, Field::U8, 0, "DualtalkShowTag"},
    {0x0BA, Field::U8, 0, "RouterShowTag"},
    {0x0BB, Field::U8, 0, "LANShowTag"},
    {0x0BC, Field::U32, 0, "PlatFormShowTag"},
    {0x0C0, Field::Text, 24, "ProductName"},
    {0x0D8, Field::U32, 0, "PlatFormSwitch"},
    {0x0DC, Field::U8, 0, "VideoActivateSwitch"},
    {0x0DD, Field::U8, 0, "MotionMode"},
    {0x0DE, Field::U8, 0, "ResolutionMode"},
    {0x0DF, Field::U8, 0, "HidePhonePage"},
    {0x0E0, Field::U8, 0, "UpgradeType"},
    {0x0E1, Field::U8, 0, "ElecLockFlag"},
    {0x0E2, Field::U16, 0, "TotalFPS_960"},
    {0x0E9, Field::U8, 0, "MaxPOENum"},
    {0x0EB, Field::U8, 0, "ChipNum"},
    {0x0EC, Field::U32, 0, "ProtocolType"},
    {0x0F5, Field::U8, 0, "AnalogChNum"},
    {0x11B, Field::U8, 0, "PushType"},
    {0x11E, Field::U8, 0, "RemoteSearchLogFlag"},
    {0x120, Field::U32x8, 0, "PreviewChannel_EX"},
    {0x140, Field::U32x8, 0, "PlayBackChannel_EX"},
    {0x160, Field::U32x8, 0, "BackupChannel_EX"},
    {0x180, Field::U32x8, 0, "PtzControlChannel_Ex"},
    {0x1A0, Field::U32, 0, "PageControl"},
    {0x1AE, Field::U8, 0, "PreviewNum"},
    {0x1AF, Field::U8, 0, "DefualtStream"},
    {0x1B0, Field::U32, 0, "PageControl2"},
    {0x1CD, Field::U8, 0, "PirAreaMode"},
    {0x1CE, Field::U8, 0, "TalkMode"},
    {0x1D0, Field::U32, 0, "ControlBit"},
    {0x1F4, Field::U32, 0, "ControlBit2"},
    {0x1FC, Field::U32, 0, "ClientAutoLogoutTime"},
    {0x200, Field::U8, 0, "MaxCloudVideoUploadNum"},
    {0x201, Field::U8, 0, "UserId"},
    {0x204, Field::U32x8, 0, "PreviewCovert"},
    {0x224, Field::U32, 0, "PushInfoType"},
    {0x228, Field::U32x8, 0, "ControlBitArray"},
    {0x248, Field::U32, 0, "SupportEncAbility"},
    {0x24C, Field::Text, 36, "DeviceType"},
    {0x270, Field::Text, 96, "SerialNumber"},
    {0x2D0, Field::U8, 0, "MaxCloudPictureUploadNum"},
    {0x2D1, Field::U8, 0, "MaxFtpVideoUploadNum"},
    {0x2D2, Field::U8, 0, "MaxFtpPictureUploadNum"},
    {0x2D8, Field::U32, 0, "SupportedModifIpcNetmode"},
    {0x2E0, Field::Text, kDeviceInfoSize - 0x2E0, "DeviceName2"},
};

const ReplyBits kBits[] = {
    {0x0E4, 4, 0, 1, "WifiStatus"},          {0x0E4, 4, 1, 1, "RtspPageEnable"},
    {0x0E4, 4, 2, 1, "FtpPageFlag"},         {0x0E4, 4, 3, 1, "c32PasswordFlag"},
    {0x0E4, 4, 4, 1, "DovixDevStatusFlag"},  {0x0E4, 4, 5, 1, "FileSystemFlag"},
    {0x0E4, 4, 6, 1, "PranelP2pUidFlag"},    {0x0E4, 4, 7, 1, "EmailFlagSwitch"},
    {0x0E4, 4, 8, 1, "EmailScheduleFlag"},   {0x0E4, 4, 9, 1, "PtzHiddenFlag"},
    {0x0E4, 4, 10, 1, "c3GFlagSwitch"},      {0x0E4, 4, 11, 1, "c3GFlag"},
    {0x0E4, 4, 12, 1, "RecordTypeFlag"},     {0x0E4, 4, 13, 1, "SystemIDCtrl"},
    {0x0E4, 4, 14, 1, "FtpPcSendFlag"},      {0x0E4, 4, 15, 1, "CloudStorageFlag"},
    {0x0E4, 4, 16, 1, "AutoMaintenance"},    {0x0E4, 4, 17, 4, "CloudSGSerSwitch"},
    {0x0E4, 4, 21, 1, "ShieldColorSetFlag"}, {0x0E4, 4, 22, 1, "IntelligentAnalysis"},
    {0x0E4, 4, 23, 1, "RemoteUpgradeMode"},  {0x0E4, 4, 24, 4, "CloudeSGType"},
    {0x0E4, 4, 28, 1, "CloudeStorageMode"},  {0x0E4, 4, 29, 1, "VBRFlag"},
    {0x0E4, 4, 30, 1, "RemoteFtpUpgradeSupport"}, {0x0E4, 4, 31, 1, "MainStreamMutex"},
    {0x0E8, 1, 0, 1, "NewAapterQTParamFlag"}, {0x0E8, 1, 1, 1, "PtzSupported"},
    {0x0E8, 1, 2, 2, "PasswordSwitch"},      {0x0E8, 1, 4, 2, "NvrFlag"},
    {0x0E8, 1, 6, 1, "MaintainUserEnabled"},
    {0x0F0, 1, 5, 1, "showVersionFlag"},     {0x0F0, 1, 7, 1, "pppoeFlag"},
    {0x0F4, 1, 0, 4, "hybirdDVRFlag"},       {0x0F4, 1, 5, 1, "customProtolFlag"},
    {0x0F7, 1, 1, 1, "ZeroChFlag"},          {0x0F7, 1, 2, 1, "GetAlarmChns"},
    {0x0F7, 1, 3, 1, "CoaxialFlag"},         {0x0F7, 1, 4, 4, "eSATAEnabled"},
    {0x11F, 1, 1, 1, "HkDomeFlag"},          {0x11F, 1, 4, 1, "NewEmailTest"},
    {0x11F, 1, 5, 1, "UserNameFlag"},
    {0x1CC, 1, 0, 1, "WizardFlag"},
};

const char* const kHttpBooleans[] = {
    "support_ai_cc", "support_heat_map", "support_face_config", "support_human_vehicle_search",
    "support_face_attribute", "support_ai_pidlcd", "support_face_attendance", "support_cc_scenario",
    "support_record_tag", "support_pir_record", "sound", "support_playback_new_rec_detail",
    "support_playback_new_rec_file_download", "support_ie_down_snap", "support_smart_record",
    "support_backward_play",
};
const char* const kHttpTexts[] = {"talkback", "mac_addr", "device_type"};

void addField(Json::Value& out, const RecordReader& r, const ReplyField& f)
{
    switch (f.kind) {
    case Field::U8: out[f.key] = Json::Int(r.unsignedAt(f.offset, 1)); break;
    case Field::U16: out[f.key] = Json::Int(r.unsignedAt(f.offset, 2)); break;
    case Field::U32: out[f.key] = Json::UInt(r.unsignedAt(f.offset, 4)); break;
    case Field::Text: out[f.key] = r.textAt(f.offset, f.width); break;
    case Field::U32x8: {
        Json::Value a(Json::arrayValue);
        for (size_t i = 0; i < 8; ++i)
            a.append(Json::UInt(r.unsignedAt(f.offset + 4 * i, 4)));
        out[f.key] = a;
        break;
    }
    }
}

void addHttpKeys(Json::Value& out, const Json::Value& lastStatus)
{
    namespace jr = bvcommon::json;
    const Json::Value& info = jr::member(lastStatus, "info");
    if (!info.isObject() || info.empty())
        return;
    Json::Value parsed;
    const Json::Value& devInfo = jr::member(info, "device_info");
    if (devInfo.isString())
        jr::parse(jr::toText(devInfo), &parsed);
    const Json::Value& data = jr::member(parsed, "data");
    for (const char* key : kHttpBooleans) {
        const Json::Value& v = jr::member(data, key);
        out[key] = v.isBool() && v.asBool();
    }
    for (const char* key : kHttpTexts)
        out[key] = jr::textMember(data, key);
}

}  // namespace

Json::Value login_reply_object(const uint8_t* info, size_t length, const Json::Value& lastStatus)
{
    static const uint8_t kZeros[kDeviceInfoSize] = {};
    const RecordReader r{info ? info : kZeros, info ? length : sizeof kZeros};
    Json::Value out(Json::objectValue);
    const uint64_t devType = r.unsignedAt(0, 8);
    out["dev_type"] = Json::UInt64(devType);
    out["HighType"] = Json::UInt(devType >> 32);
    out["LowType"] = Json::UInt(devType & 0xFFFFFFFFu);
    for (const ReplyField& f : kFields)
        addField(out, r, f);
    for (const ReplyBits& b : kBits) {
        const uint64_t word = r.unsignedAt(b.offset, b.bytes);
        out[b.key] = Json::Int((word >> b.shift) & ((1u << b.count) - 1));
    }
    const int uiType = int(r.unsignedAt(0x0EA, 1));
    if (uiType == 52) {
        out["UiType"] = 50;
        out["UI52Type"] = true;
    } else {
        out["UiType"] = uiType;
    }
    const std::string p2pId = r.textAt(0x0F8, 34);
    out["p2pId"] = (!p2pId.empty() && std::isalnum(static_cast<unsigned char>(p2pId[0]))) ? p2pId : std::string();
    Json::Value fish(Json::objectValue);
    const char* fishKeys[] = {"isFishEye", "isSupportHard_dec", "curShowMode", "curStreamNum", "fishEyeflag"};
    for (size_t i = 0; i < 5; ++i)
        fish[fishKeys[i]] = Json::Int(r.unsignedAt(0x1A4 + i, 1));
    out["FishEye"] = fish;
    Json::Value focus(Json::objectValue);
    const char* focusKeys[] = {"mixZoomPosition", "maxZoomPosition", "mixFocusPosition", "maxFocusPosition"};
    for (size_t i = 0; i < 4; ++i)
        focus[focusKeys[i]] = Json::UInt(r.unsignedAt(0x1B4 + 4 * i, 4));
    focus["PTZVersion"] = Json::Int(r.unsignedAt(0x1C4, 1));
    out["autoFocus"] = focus;
    addHttpKeys(out, lastStatus);
    return out;
}

std::string login_reply_text(const uint8_t* info, size_t length, const Json::Value& lastStatus)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, login_reply_object(info, length, lastStatus));
}

int login_reply_device_kind(const uint8_t* info, size_t length)
{
    return (info && length >= 6) ? (info[5] & 0x0F) : 0;
}

int login_reply_channel_count(const uint8_t* info, size_t length)
{
    return (info && length > 0x0A6) ? info[0x0A6] : 0;
}

int login_reply_analog_count(const uint8_t* info, size_t length)
{
    return (info && length > 0x0F5) ? info[0x0F5] : 0;
}
