// The parameter JSON of the ONVIF settings window: network, date and time, device information,
// on-screen text, firmware upgrade start, factory default and reboot, as the family's records
// of the ONVIF library's parameter functions. Queries are serialised process-wide; the library
// answers the callback path before its call returns, into a record on the caller's stack.
#include "sdkwrapper/onvif/OnvifConnection.h"

#include "BvNet/BvNetParamRecords.h"
#include "BvOnvif/BvOnvif.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Held by query_param from before the library call until the answer is copied out, and shared by
// all connections, so a slow device delays the queries of the others. set_param does not take it.
std::mutex g_param_mutex;

// Counts the closing NUL, which is why set_param passes one less to put_text.
constexpr size_t kOsdNameBytes = 24;
static_assert(kOsdNameBytes <= sizeof(BvNetParamLiveOsd::chnName), "the name fits the record's field");

// An empty indentation makes the writer leave out line breaks and padding, which keeps the answer
// small for the caller's fixed buffer.
std::string compact(const Json::Value& v)
{
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return Json::writeString(b, v);
}

// The width bound matters because a record's field may be full, with no NUL in it.
std::string field_text(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// A UTF-8 text cut to at most `width` bytes, never inside a character.
void put_text(char* field, size_t width, const std::string& text)
{
    // Zeroing first leaves NULs after a shorter text. A text that takes the whole width gets none,
    // so a caller that needs one must pass a smaller width.
    std::memset(field, 0, width);
    size_t n = std::min(width, text.size());
    // A continuation byte at text[n] means the cut falls inside a character, so the cut moves back
    // to that character's first byte. For "abcé" (5 bytes) and width 4, text[4] is a continuation
    // byte, n drops to 3 and "abc" is stored. When the whole text fits, n equals its size and the
    // loop does not run.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(field, text.data(), n);
}

// Reads a whole number from an object. A missing key, a text or a number outside the 32-bit ranges
// gives the fallback. A value above 2147483647 comes back as a negative int; callers that cast to
// uint32_t get the original number again.
int int_of(const Json::Value& o, const char* key, int fallback = 0)
{
    const Json::Value& v = o[key];
    return v.isInt() ? v.asInt() : v.isUInt() ? int(v.asUInt()) : fallback;
}

// Collects what the library's answer callbacks deliver during one BvOnvifQueryParam call. It is
// passed to them as the user pointer, and a `record` still empty afterwards means that nothing was
// delivered.
struct Pending
{
    unsigned code = 0;
    std::vector<uint8_t> record;
};

// Copies the head record out while the library's memory is still valid for the callback. The
// record must have at least four readable bytes, since they are taken as its length.
void head_answer(void* record, void* user, uint32_t size)
{
    auto* p = static_cast<Pending*>(user);
    if (!p || !record)
        return;
    uint32_t own = 0;
    std::memcpy(&own, record, 4);
    // Takes the smallest of the record's own length, the size the library passed (ignored when 0)
    // and 4096. An own length of 300 with size 200 copies 200 bytes; with size 0 it copies 300.
    const size_t n = std::min<size_t>({own, size ? size : own, 4096});
    p->record.assign(static_cast<const uint8_t*>(record), static_cast<const uint8_t*>(record) + n);
}

// The item form of head_answer. It gets no size from the library, so the record's own length,
// capped at 4096, sets the copy. assign replaces earlier content, so after several callbacks the
// last record is the one that counts.
void item_answer(void* record, void* user)
{
    auto* p = static_cast<Pending*>(user);
    if (!p || !record)
        return;
    uint32_t own = 0;
    std::memcpy(&own, record, 4);
    p->record.assign(static_cast<const uint8_t*>(record), static_cast<const uint8_t*>(record) + std::min<size_t>(own, 4096));
}

// Copies the bytes into a zeroed record. Fields beyond a shorter input stay 0 and bytes beyond
// sizeof R are ignored, so the two sizes need not agree. R must be a plain record that can be
// copied bytewise.
template <typename R>
R record_of(const std::vector<uint8_t>& bytes)
{
    R r{};
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
}

Json::Value network_object(const BvNetParamNetwork& r)
{
    Json::Value o;
    o["IPAddr"] = onvif_connection::byteToQString(r.ipAddr);
    o["NetMask"] = onvif_connection::byteToQString(r.netMask);
    o["GateWay"] = onvif_connection::byteToQString(r.gateway);
    o["Port"] = Json::UInt(r.port);
    o["WebPort"] = Json::UInt(r.webPort);
    o["NetworkMode"] = int(r.networkMode);
    o["dns1"] = onvif_connection::byteToQString(r.dns1);
    o["EnableDHCP"] = int(r.enableDhcp);
    return o;
}

// `wholeZone`: the camera's zone text with its rules (the record holds 15 characters of it).
Json::Value time_object(const BvNetParamDateTime& r, const std::string& wholeZone)
{
    // `wholeZone` wins when it is not empty; the record's shorter zone field is the fallback.
    Json::Value o;
    o["TimeZone"] = wholeZone.empty() ? field_text(r.timeZone, sizeof r.timeZone) : wholeZone;
    o["DateTimeType"] = int(r.dateTimeType);
    o["DaylightSavings"] = int(r.daylightSavings);
    o["SyncTime"] = int(r.syncTime);
    o["Year"] = r.year;
    o["Month"] = int(r.month);
    o["Day"] = int(r.day);
    o["Hour"] = int(r.hour);
    o["Second"] = int(r.second);
    o["Minute"] = int(r.minute);
    o["HostMode"] = int(r.hostMode);
    o["NTPServer"] = field_text(r.ntpServer, sizeof r.ntpServer);
    return o;
}

// Turns a record collected by the callbacks into the JSON for its code. A code other than the
// three below leaves the value null.
Json::Value callback_object(unsigned code, const std::vector<uint8_t>& bytes)
{
    Json::Value o;
    if (code == BvNetParamCodeDeviceInfo) {
        const auto r = record_of<BvNetParamDeviceInfo>(bytes);
        o["DeviceName"] = field_text(r.deviceName, sizeof r.deviceName);
        o["MacAddr"] = field_text(r.macAddr, sizeof r.macAddr);
        o["SoftwareVer"] = field_text(r.softwareVer, sizeof r.softwareVer);
        o["HardwareVer"] = field_text(r.hardwareVer, sizeof r.hardwareVer);
        o["IpAddr"] = field_text(r.ipAddr, sizeof r.ipAddr);
        o["WebPort"] = Json::UInt(r.webPort);
        o["SerialNumberEX"] = field_text(r.serialNumberEx, sizeof r.serialNumberEx);
    } else if (code == BvNetParamCodeLiveOsd) {
        const auto r = record_of<BvNetParamLiveOsd>(bytes);
        o["ChnNamePosX"] = int(r.chnNamePosX);
        o["ChnNamePosY"] = int(r.chnNamePosY);
        o["DateTimePosX"] = int(r.dateTimePosX);
        o["DateTimePosY"] = int(r.dateTimePosY);
        o["ChnName"] = field_text(r.chnName, sizeof r.chnName);
        o["ShowChnNameFlag"] = int(r.showChnName);
        o["ShowDateTimeFlag"] = int(r.showDateTime);
        // One byte carries both modes, date in the upper four bits and time in the lower: 0x21
        // gives DateMode 2 and TimeMode 1. set_param packs them the same way.
        o["DateMode"] = int(r.modes >> 4);
        o["TimeMode"] = int(r.modes & 0x0F);
    } else if (code == BvNetParamCodeFirmwareStart) {
        const auto r = record_of<BvNetParamFirmwareStart>(bytes);
        // A negative time is reported as 0; converted straight to unsigned it would become a huge
        // number.
        o["UploadDelay"] = Json::UInt64(std::max<int64_t>(0, r.uploadDelayMs));
        o["ExpectedDownTime"] = Json::UInt64(std::max<int64_t>(0, r.expectedDownTimeMs));
        o["url"] = field_text(r.url, sizeof r.url);
    }
    return o;
}

}  // namespace

std::string onvif_connection::byteToQString(const uint8_t bytes[4])
{
    char t[20];
    std::snprintf(t, sizeof t, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return t;
}

bool onvif_connection::QStringTobyte(const std::string& text, uint8_t out[4])
{
    // Four decimal numbers 0-255 and nothing else; anything else is refused, never stored cut.
    unsigned v[4] = {};
    int parts = 0;
    size_t i = 0;
    while (parts < 4) {
        size_t digits = 0;
        unsigned n = 0;
        // Reading at most four digits keeps n at 9999 or less, so a long run of digits cannot
        // overflow it and wrap into range. "1234" is then refused as above 255. Leading zeros are
        // read as decimal: "010" is 10.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            n = n * 10 + unsigned(text[i++] - '0');
            ++digits;
        }
        if (!digits || n > 255)
            return false;
        v[parts++] = n;
        if (parts < 4) {
            if (i >= text.size() || text[i] != '.')
                return false;
            ++i;
        }
    }
    if (i != text.size())
        return false;
    // `out` is written only after the whole text has passed, so a refused address leaves it as it
    // was.
    for (int k = 0; k < 4; ++k)
        out[k] = uint8_t(v[k]);
    return true;
}

// Has two routes, chosen by "flag". Non-zero asks with BvOnvifQueryParamEx, which fills buffers
// given here; zero asks with BvOnvifQueryParam, which delivers records to head_answer and
// item_answer. Each route knows its own "type" names, and both put their result under "data".
int onvif_connection::query_param(const char* json, char* answer, int length)
{
    Json::Value req;
    Json::CharReaderBuilder b;
    const std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    // Valid JSON that is not an object, such as a list or a bare number, also gives -3. The check
    // protects the key lookups below, which need an object.
    if (!json || !reader->parse(json, json + std::strlen(json), &req, &errors) || !req.isObject())
        return -3;
    const int flag = int_of(req, "flag");
    const std::string type = req["type"].isString() ? req["type"].asString() : std::string();
    void* handle = library_handle();
    std::lock_guard<std::mutex> lock(g_param_mutex);
    Json::Value out;
    if (flag != 0) {
        // A type not listed for this route goes on as code 0 without a head buffer, and the
        // library's return value decides the outcome.
        const unsigned code = type == "NetworkParam" ? BvNetParamCodeNetwork
                              : type == "GeneralParam" ? BvNetParamCodeDateTime
                                                       : 0;
        // Zeroed, so whatever the library does not fill reads as 0 or as an empty text in the
        // record.
        std::vector<uint8_t> buffer(460, 0);
        char zone[BvOnvifZoneTextSize] = {};
        BvNetQueryParamParamEx p{};
        p.code = code;
        p.headBuffer = code ? buffer.data() : nullptr;
        p.headSize = uint32_t(buffer.size());
        // The record's zone field is short, so the full zone text is fetched beside it as a single
        // item.
        if (code == BvNetParamCodeDateTime) {
            p.itemBuffer = zone;
            p.itemSize = sizeof zone;
            p.itemCapacity = 1;
        }
        if (!handle || BvOnvifQueryParamEx(handle, &p) != 1)
            return -1;
        if (code == BvNetParamCodeNetwork)
            out["data"] = network_object(record_of<BvNetParamNetwork>(buffer));
        else
            out["data"] = time_object(record_of<BvNetParamDateTime>(buffer), field_text(zone, sizeof zone));
    } else {
        Pending pending;
        pending.code = type == "BaseParam"   ? BvNetParamCodeDeviceInfo
                       : type == "LiveParam" ? BvNetParamCodeLiveOsd
                       : type == "Upgrade"   ? BvNetParamCodeFirmwareStart
                                             : 0;
        BvNetQueryParamParam p{};
        p.code = pending.code;
        // Without a known code no callbacks are set; the record then stays empty and "data" is
        // null.
        if (pending.code) {
            p.headCallback = &head_answer;
            p.itemCallback = &item_answer;
        }
        p.userData = &pending;
        if (!handle || BvOnvifQueryParam(handle, &p) != 1)
            return -1;
        out["data"] = pending.record.empty() ? Json::Value() : callback_object(pending.code, pending.record);
    }
    const std::string text = compact(out);
    // The NUL must fit as well: a text of 20 characters needs a length of at least 21. A null
    // `answer` also gives -6, and only after the device has been asked.
    if (!answer || length <= 0 || text.size() >= size_t(length))
        return -6;
    std::memcpy(answer, text.c_str(), text.size() + 1);
    return 0;
}

// Fills the one record that "type" calls for and hands it to the library. All candidate records
// are declared ahead of the branches because `p` keeps pointers to them until BvOnvifSetParam at
// the end.
int onvif_connection::set_param(const char* json)
{
    Json::Value req;
    Json::CharReaderBuilder b;
    const std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errors;
    if (!json || !reader->parse(json, json + std::strlen(json), &req, &errors) || !req.isObject())
        return -3;
    const std::string type = req["type"].isString() ? req["type"].asString() : std::string();
    BvNetSetParamParam p{};
    BvNetParamNetwork net{};
    BvNetParamDateTime clock{};
    char wholeZone[BvOnvifZoneTextSize] = {};
    BvNetParamLiveOsd osd{};
    if (type == "NetworkParam") {
        p.code = BvNetParamCodeNetwork;
        net.size = sizeof net;
        const struct
        {
            const char* key;
            uint8_t* bytes;
            bool required;
        } addresses[] = {{"IPAddr", net.ipAddr, true},
                         {"NetMask", net.netMask, false},
                         {"GateWay", net.gateway, false},
                         {"dns1", net.dns1, false}};
        for (const auto& a : addresses) {
            const Json::Value& v = req[a.key];
            if (v.isNull() && !a.required)
                continue;
            // An address that is not four numbers 0-255 is never sent to the camera.
            if (!v.isString() || !QStringTobyte(v.asString(), a.bytes))
                return -1;
        }
        // Missing numbers are sent as 0, not left at the device's present value, so the caller has
        // to supply the full set. The mode keeps only its low eight bits.
        net.networkMode = uint8_t(int_of(req, "NetworkMode"));
        net.webPort = uint32_t(int_of(req, "WebPort"));
        net.port = uint32_t(int_of(req, "Port"));
        p.head = &net;
    } else if (type == "GeneralParam") {
        p.code = BvNetParamCodeDateTime;
        put_text(clock.timeZone, sizeof clock.timeZone,
                 req["TimeZone"].isString() ? req["TimeZone"].asString() : std::string());
        // The whole text goes beside the record; a zone longer than the item is refused, not cut.
        const std::string zone = req["TimeZone"].isString() ? req["TimeZone"].asString() : std::string();
        // With >= at least one byte is left for the NUL that put_text's zero fill provides.
        if (zone.size() >= sizeof wholeZone)
            return -1;
        put_text(wholeZone, sizeof wholeZone, zone);
        p.items = wholeZone;
        p.itemCount = 1;
        clock.dateTimeType = int8_t(int_of(req, "DateTimeType"));
        clock.daylightSavings = int8_t(int_of(req, "DaylightSavings"));
        clock.syncTime = int16_t(int_of(req, "SyncTime"));
        clock.year = int_of(req, "Year");
        clock.month = int8_t(int_of(req, "Month"));
        clock.day = int8_t(int_of(req, "Day"));
        clock.hour = int8_t(int_of(req, "Hour"));
        clock.minute = int8_t(int_of(req, "Minute"));
        clock.second = int8_t(int_of(req, "Second"));
        clock.hostMode = int8_t(int_of(req, "HostMode"));
        put_text(clock.ntpServer, sizeof clock.ntpServer,
                 req["NTPServer"].isString() ? req["NTPServer"].asString() : std::string());
        p.head = &clock;
    } else if (type == "LiveParam") {
        p.code = BvNetParamCodeLiveOsd;
        osd.size = sizeof osd;
        // The camera's name text takes 23 bytes and a NUL, though the record's field is wider.
        put_text(osd.chnName, kOsdNameBytes - 1,
                 req["ChnName"].isString() ? req["ChnName"].asString() : std::string());
        // DateMode 2 and TimeMode 1 give 0x21. The masks stop an oversized value from spilling
        // into the other half: a TimeMode of 18 is stored as 2.
        osd.modes = uint8_t(((int_of(req, "DateMode") & 0x0F) << 4) | (int_of(req, "TimeMode") & 0x0F));
        osd.showDateTime = uint8_t(int_of(req, "ShowDateTimeFlag"));
        osd.showChnName = uint8_t(int_of(req, "ShowChnNameFlag"));
        osd.chnNamePosX = uint16_t(int_of(req, "ChnNamePosX"));
        osd.chnNamePosY = uint16_t(int_of(req, "ChnNamePosY"));
        osd.dateTimePosX = uint16_t(int_of(req, "DateTimePosX"));
        osd.dateTimePosY = uint16_t(int_of(req, "DateTimePosY"));
        // This record travels as a single item, where the network and time records travel as the
        // head.
        p.items = &osd;
        p.itemCount = 1;
    } else if (type == "Restore") {
        // Factory default and reboot send the code alone, with neither head nor items.
        p.code = BvNetParamCodeFactoryDefault;
    } else if (type == "Reboot") {
        p.code = BvNetParamCodeReboot;
    } else {
        // An unknown type ends here, before the library is called.
        return -1;
    }
    // Looked up last, so bad input is refused the same way whether or not the device is logged in;
    // without a handle the result is -1.
    void* handle = library_handle();
    return handle && BvOnvifSetParam(handle, &p) == 1 ? 0 : -1;
}
