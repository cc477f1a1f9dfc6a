// The login answer of an ONVIF device: the family's login-answer keys read from the device
// information block (little-endian numbers, texts NUL-terminated within their fields).
#include "sdkwrapper/onvif/OnvifConnection.h"

#include <json/json.h>

#include <cstring>

namespace onvifrsp {

using Block = std::array<uint8_t, onvif_connection::kBlockSize>;

// Builds the number from the lowest byte up, so 10 27 00 00 (hex) gives 10000 whatever the host's
// byte order. Each byte is widened to uint32_t before its shift; as a plain int, a high byte of
// 0x80 or more would be shifted into the sign bit. The index is not checked: `at + 3` must lie
// within the block.
uint32_t u32(const Block& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; }
// Two bytes, low one first: 2C 01 (hex) gives 300. The result is between 0 and 65535, so it fits
// an int without a sign problem.
int u16(const Block& b, size_t at) { return int(b[at] | (b[at + 1] << 8)); }
// Stops at the first NUL or at `width`, whichever comes first, so a field filled to its last byte
// comes back whole and the read never runs into the next field.
std::string text(const Block& b, size_t at, size_t width)
{
    const char* p = reinterpret_cast<const char*>(b.data() + at);
    return std::string(p, strnlen(p, width));
}

// How a row's bytes are read: U32, U16 and U8 are whole numbers of that size, BITS is a bit range
// within a number, and TEXT is a text of fixed width. valueOf has one case for each.
enum Kind { U32, U16, U8, BITS, TEXT };
// One JSON key and the place of its value in the block. Rows rely on the order of the members: the
// fourth initialiser is the first bit for a BITS row but the field width for a TEXT row, so
// {"DevVer", TEXT, 8, 36} is 36 bytes from offset 8. A TEXT row without it would get width 0 and
// always read as empty.
struct Field
{
    const char* key;
    Kind kind;
    size_t at;
    unsigned shift = 0;  // BITS: first bit; TEXT: field width
    unsigned width = 1;  // BITS: number of bits
};

// One row per key, as the family's own answer has them.
const Field kFields[] = {
    {"HighType", U32, 4}, {"LowType", U32, 0}, {"DevVer", TEXT, 8, 36}, {"DeviceName", TEXT, 44, 36},
    {"MacAddr", TEXT, 80, 36}, {"DeviceID", U32, 116}, {"DeviceType", TEXT, 588, 36}, {"SerialNumber", TEXT, 624, 32},
    {"UserSetRight", U32, 120}, {"PreviewChannel", U32, 124}, {"PlayBackChannel", U32, 128}, {"BackupChannel", U32, 132},
    {"PtzControlChannel", U32, 136}, {"UserPreview", U8, 140}, {"UserPlayBack", U8, 141}, {"UserBackup", U8, 142},
    {"UserPtzControl", U8, 143}, {"UserKey", U32, 160}, {"TotalFPS", U16, 164}, {"ChannelNum", U8, 166},
    {"VideoFormat", U8, 167}, {"AlarmInNum", U8, 168}, {"AlarmOutNum", U8, 169}, {"AIAnalyzeCap", U8, 170},
    {"AIAnalyzeChannels", U8, 171}, {"SerialNum", U8, 172}, {"ISAdmin", U8, 173}, {"AudioNum", U8, 174},
    {"ResolutioFrameFix", U8, 175}, {"PreviewOff", U8, 176}, {"VideoCoverNum", U8, 177}, {"SupportSpot", U8, 178},
    {"SubStreamMin", U8, 179}, {"SubStreamMax", U8, 180}, {"PlatformSupport", U8, 181}, {"ChnInfoSize", U16, 182},
    {"SubStreamRestrict", U8, 184}, {"DualtalkShowTag", U8, 185}, {"RouterShowTag", U8, 186}, {"LANShowTag", U8, 187},
    {"PlatFormShowTag", U32, 188}, {"ProductName", TEXT, 192, 24}, {"PlatFormSwitch", U32, 216},
    {"VideoActivateSwitch", U8, 220}, {"MotionMode", U8, 221}, {"ResolutionMode", U8, 222}, {"HidePhonePage", U8, 223},
    {"UpgradeType", U8, 224}, {"ElecLockFlag", U8, 225}, {"TotalFPS_960", U16, 226},
    {"WifiStatus", BITS, 228, 0}, {"RtspPageEnable", BITS, 228, 1}, {"FtpPageFlag", BITS, 228, 2},
    {"c32PasswordFlag", BITS, 228, 3}, {"DovixDevStatusFlag", BITS, 228, 4}, {"FileSystemFlag", BITS, 228, 5},
    {"PranelP2pUidFlag", BITS, 228, 6}, {"EmailFlagSwitch", BITS, 228, 7}, {"EmailScheduleFlag", BITS, 228, 8},
    {"PtzHiddenFlag", BITS, 228, 9}, {"c3GFlagSwitch", BITS, 228, 10}, {"c3GFlag", BITS, 228, 11},
    {"RecordTypeFlag", BITS, 228, 12}, {"SystemIDCtrl", BITS, 228, 13}, {"FtpPcSendFlag", BITS, 228, 14},
    {"CloudStorageFlag", BITS, 228, 15}, {"AutoMaintenance", BITS, 228, 16}, {"CloudSGSerSwitch", BITS, 228, 17, 4},
    {"ShieldColorSetFlag", BITS, 228, 21}, {"IntelligentAnalysis", BITS, 228, 22}, {"RemoteUpgradeMode", BITS, 228, 23},
    {"CloudeSGType", BITS, 228, 24, 4}, {"CloudeStorageMode", BITS, 228, 28}, {"VBRFlag", BITS, 228, 29},
    {"RemoteFtpUpgradeSupport", BITS, 228, 30}, {"MainStreamMutex", BITS, 228, 31},
    {"NewAapterQTParamFlag", BITS, 232, 0}, {"PtzSupported", BITS, 232, 1}, {"PasswordSwitch", BITS, 232, 2, 2},
    {"NvrFlag", BITS, 232, 4, 2}, {"MaintainUserEnabled", BITS, 232, 6}, {"MaxPOENum", U8, 233}, {"ChipNum", U8, 235},
    {"ProtocolType", U32, 236}, {"PageControl", U32, 416}, {"PreviewNum", U8, 430}, {"AnalogChNum", U8, 245},
    {"GetAlarmChns", BITS, 247, 2}, {"NewEmailTest", BITS, 287, 4}, {"UserNameFlag", BITS, 287, 5},
    {"eSATAEnabled", BITS, 247, 4, 4}, {"RemoteSearchLogFlag", U8, 286}, {"hybirdDVRFlag", BITS, 244, 0, 4},
    {"customProtolFlag", BITS, 244, 5}, {"showVersionFlag", BITS, 240, 5}, {"CoaxialFlag", BITS, 247, 3},
    {"DefualtStream", U8, 431}, {"PageControl2", U32, 432}, {"HkDomeFlag", BITS, 287, 1}, {"PirAreaMode", U8, 461},
    {"WizardFlag", BITS, 460, 0}, {"TalkMode", U8, 462}, {"pppoeFlag", BITS, 240, 7}, {"ZeroChFlag", BITS, 247, 1},
    {"ControlBit", U32, 464}, {"ControlBit2", U32, 500}, {"ClientAutoLogoutTime", U32, 508},
    {"MaxCloudVideoUploadNum", U8, 512}, {"MaxCloudPictureUploadNum", U8, 720}, {"MaxFtpVideoUploadNum", U8, 721},
    {"MaxFtpPictureUploadNum", U8, 722}, {"SupportEncAbility", U32, 584}, {"SupportedModifIpcNetmode", U32, 728},
    {"UserId", U8, 513}, {"PushType", U8, 283}, {"PushInfoType", U32, 548},
};

// A key whose value is a list of eight 32-bit numbers, 32 bytes from `at`; the count is fixed in
// login_rsp_of.
struct ArrayField
{
    const char* key;
    size_t at;
};
// The first four lists lie back to back: 288, 320, 352 and 384, the last ending just before
// PageControl at 416.
const ArrayField kArrays[] = {{"PreviewChannel_EX", 288}, {"PlayBackChannel_EX", 320}, {"BackupChannel_EX", 352},
                              {"PtzControlChannel_Ex", 384}, {"ControlBitArray", 552}, {"PreviewCovert", 516}};

// Reads one row's value from the block. It checks no offsets, so a new row must keep its whole
// field inside kBlockSize.
Json::Value valueOf(const Block& b, const Field& f)
{
    switch (f.kind) {
    case U32: return Json::Value(Json::UInt(u32(b, f.at)));
    case U16: return Json::Value(u16(b, f.at));
    case U8: return Json::Value(int(b[f.at]));
    case BITS: {
        // The flags at 228 span a 32-bit word, with shifts up to 31; every other BITS row lies
        // within the single byte at its offset. A new row whose bits cross a byte border elsewhere
        // would read zeros for the upper bits unless this test is extended.
        const uint32_t word = f.at == 228 ? u32(b, f.at) : b[f.at];
        // Moves the range down to bit 0 and masks it to `width` bits. With byte 232 at 0x2C,
        // PasswordSwitch (shift 2, width 2) is 3 and NvrFlag (shift 4, width 2) is 2. The width
        // must stay below 32, or the shift that builds the mask is undefined.
        return Json::Value(int((word >> f.shift) & ((1u << f.width) - 1)));
    }
    case TEXT: return Json::Value(text(b, f.at, f.shift));
    }
    // Reached only by a kind outside the enum; the key then gets a JSON null.
    return Json::Value();
}

// Plain range checks do not depend on the locale, and they take bytes above 127 as they are, where
// std::isalnum would need a cast to unsigned char first.
bool isAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace onvifrsp

using namespace onvifrsp;

// Fills one JSON object from the two tables, then adds the keys that need a rule or a nested
// object of their own. An all-zero block still yields every table key, with zeros and empty texts.
// Json::Value keeps an object's keys sorted, so the order of the rows does not show in the answer.
std::string onvif_connection::login_rsp_of(const Block& b)
{
    Json::Value o(Json::objectValue);
    for (const Field& f : kFields)
        o[f.key] = valueOf(b, f);
    // Entry i is the number at `a.at + 4 * i`; for ControlBitArray the last one starts at 552 + 28
    // = 580.
    for (const ArrayField& a : kArrays) {
        Json::Value list(Json::arrayValue);
        for (size_t i = 0; i < 8; ++i)
            list.append(Json::UInt(u32(b, a.at + 4 * i)));
        o[a.key] = list;
    }
    // A raw 52 is reported as UiType 50 with UI52Type true beside it. A raw 50 gives the same
    // UiType without that key, so UI52Type is what tells the two apart; it is absent, not false,
    // for other values.
    const int ui = b[234];
    o["UiType"] = ui == 52 ? 50 : ui;
    if (ui == 52)
        o["UI52Type"] = true;
    // The width of 35 ends the text at byte 282, just before PushType at 283. An id that does not
    // begin with an ASCII letter or digit is replaced by an empty text, so p2pId is always
    // present.
    const std::string p2p = text(b, 248, 35);
    o["p2pId"] = !p2p.empty() && isAsciiAlnum(p2p[0]) ? p2p : std::string();
    Json::Value fish(Json::objectValue);
    fish["isFishEye"] = int(b[420]);
    fish["isSupportHard_dec"] = int(b[421]);
    fish["curShowMode"] = int(b[422]);
    fish["curStreamNum"] = int(b[423]);
    fish["fishEyeflag"] = int(b[424]);
    o["FishEye"] = fish;
    // The four positions are 32-bit and stay unsigned, so a value above 2147483647 does not turn
    // negative in the JSON.
    Json::Value focus(Json::objectValue);
    focus["PTZVersion"] = int(b[452]);
    focus["mixZoomPosition"] = Json::UInt(u32(b, 436));
    focus["maxZoomPosition"] = Json::UInt(u32(b, 440));
    focus["mixFocusPosition"] = Json::UInt(u32(b, 444));
    focus["maxFocusPosition"] = Json::UInt(u32(b, 448));
    o["autoFocus"] = focus;
    // The writer's default settings, as the family's own login answer is written.
    return Json::writeString(Json::StreamWriterBuilder(), o);
}
