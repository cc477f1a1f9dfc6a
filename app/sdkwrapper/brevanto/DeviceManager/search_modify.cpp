#include "search_modify.h"

#include "WrapperLog.h"

#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNetSearch.h"
#include "Common/JsonRead.h"

#include <json/json.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace search_modify {
namespace {

struct SearchContext
{
    text_callback callback = nullptr;
    void* user = nullptr;
    int oem = 0;
};

// Valid UTF-8 of `bytes`: every byte that does not start or continue a well-formed sequence
// becomes U+FFFD, so the JSON writer never meets broken text from a device.
std::string validUtf8(const char* p, size_t n)
{
    std::string out;
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(p[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8 either.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                   (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))))
            ok = false;
        if (ok) {
            out.append(p + i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// A text field: read up to its zero byte and never past the field; "" unless it begins with
// an ASCII letter or digit.
std::string field(const char* p, size_t width)
{
    const size_t n = strnlen(p, width);
    const unsigned char c = n ? static_cast<unsigned char>(p[0]) : 0;
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        return std::string();
    return validUtf8(p, n);
}

#define BV_FIELD(r, m) field((r).m, sizeof((r).m))

int searchCallback(const SearchDevRsp* record, void* user)
{
    auto* ctx = static_cast<SearchContext*>(user);
    if (!ctx || !ctx->callback)
        return 1;
    try {
        if (!record) {
            std::unique_ptr<SearchContext> owned(ctx);
            owned->callback(nullptr, owned->user);
            return 1;
        }
        const std::string text = record_json(*record, ctx->oem);
        ctx->callback(text.c_str(), ctx->user);
    } catch (...) {
    }
    return 1;
}

void copyText(char* to, size_t width, const std::string& text)
{
    std::strncpy(to, text.c_str(), width - 1);
}

}  // namespace

int8_t oem_number(const std::string& text)
{
    // The OEM customers' names and codes are configuration of an edition; none is set here.
    (void)text;
    return 0;
}

bool parse_ipv4(const std::string& text, uint8_t out[4])
{
    int part = 0;
    unsigned value = 0;
    int digits = 0;
    uint8_t bytes[4] = {};
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '.';
        if (c >= '0' && c <= '9') {
            // Leading zeros are the number's own ("010", "0001"); the value never passes 255.
            value = value * 10 + unsigned(c - '0');
            ++digits;
            if (value > 255)
                return false;
        } else if (c == '.') {
            if (digits == 0 || part > 3)
                return false;
            bytes[part++] = uint8_t(value);
            value = 0;
            digits = 0;
        } else {
            return false;
        }
    }
    if (part != 4)
        return false;
    std::memcpy(out, bytes, 4);
    return true;
}

std::string record_json(const SearchDevRsp& r, int oem)
{
    Json::Value v(Json::objectValue);
    v["ip"] = BV_FIELD(r, ip);
    v["host name"] = BV_FIELD(r, hostName);
    v["netmask"] = BV_FIELD(r, netmask);
    v["gateway"] = BV_FIELD(r, gateway);
    v["dns1"] = BV_FIELD(r, dns1);
    v["dns2"] = BV_FIELD(r, dns2);
    v["media port"] = Json::UInt(r.mediaPort);
    v["web port"] = Json::UInt(r.webPort);
    static const char* const kModes[] = {"dhcp", "pppoe", "static"};
    v["network mode"] = r.netMode >= 0 && r.netMode <= 2 ? kModes[r.netMode] : "unknown";
    v["device type"] = BV_FIELD(r, devType);
    v["device type ull"] = Json::UInt64(r.devTypeNumber);
    v["device version"] = BV_FIELD(r, devVersion);
    v["device id"] = Json::UInt(r.devNumber);
    v["device name"] = BV_FIELD(r, devName);
    v["mac addr"] = BV_FIELD(r, mac);
    v["channel number"] = Json::UInt(r.channelCount);
    v["version"] = Json::UInt(r.recordVersion);
    v["net interface"] = int(r.netInterface);
    v["p2p id"] = BV_FIELD(r, p2pId);
    v["manufacture"] = BV_FIELD(r, manufacturer);
    v["rtsp port"] = Json::UInt(r.rtspPort);
    v["analogy channel number"] = int(r.analogChannels);
    if (r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31 && r.hour <= 23 && r.minute <= 59 &&
        r.second <= 59) {
        char t[32];
        std::snprintf(t, sizeof t, "%04d-%02d-%02d %02d:%02d:%02d", int(r.year), int(r.month), int(r.day),
                      int(r.hour), int(r.minute), int(r.second));
        v["system time"] = t;
    }
    if (oem == 9) {
        v["is first login"] = int(r.firstLogin);
        v["input pin count"] = Json::UInt(r.alarmInputs);
        v["output pin count"] = Json::UInt(r.alarmOutputs);
        v["support two way talk"] = int(r.twoWayTalk);
    }
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, v);
}

bool range_too_large(const std::string& start, const std::string& stop)
{
    uint8_t a[4] = {}, b[4] = {};
    if (start.empty() || stop.empty() || !parse_ipv4(start, a) || !parse_ipv4(stop, b))
        return false;
    const auto value = [](const uint8_t x[4]) {
        return uint64_t(x[0]) << 24 | uint64_t(x[1]) << 16 | uint64_t(x[2]) << 8 | uint64_t(x[3]);
    };
    return value(b) >= value(a) && value(b) - value(a) + 1 > kMaxSweepAddresses;
}

int search_device(const char* json, text_callback callback, void* user)
{
    Json::Value v;
    if (!json || !bvcommon::json::parse(json, &v)) {
        sdk_wrapper_log("[:] call <searh_device> error:bv_parse_json_error\n");
        return -3;
    }
    const std::string start = bvcommon::json::textMember(v, "start ip");
    const std::string stop = bvcommon::json::textMember(v, "stop ip");
    if (range_too_large(start, stop)) {
        // The sweep would end at once without a result: the caller is told, not shown an empty list.
        sdk_wrapper_log("[:] call <searh_device> error:range over %u addresses\n", unsigned(kMaxSweepAddresses));
        return -3;
    }
    auto ctx = std::make_unique<SearchContext>();
    ctx->callback = callback;
    ctx->user = user;
    ctx->oem = oem_number(bvcommon::json::textMember(v, "oem type"));
    BvNetSearchDevParam p{};
    p.callback = &searchCallback;
    p.user = ctx.release();  // freed by the end of the search
    p.editionType = int8_t(static_cast<SearchContext*>(p.user)->oem);
    if (!start.empty() && !stop.empty()) {
        copyText(p.firstIp, sizeof p.firstIp, start);
        copyText(p.lastIp, sizeof p.lastIp, stop);
        BvNetSearchDevPoint2Point(&p);
        sdk_wrapper_log("[:] call <searh_device udp_point_to_point> result:success\n");
    } else {
        BvNetSearchDev(&p);
        sdk_wrapper_log("[:] call <searh_device normal> result:success\n");
    }
    return 0;
}

int modify_device(const char* json)
{
    Json::Value v;
    if (!json || !bvcommon::json::parse(json, &v)) {
        sdk_wrapper_log("[:] call <modify_device> error:bv_parse_json_error\n");
        return -3;
    }
    using bvcommon::json::textMember;
    BvNetNewDevInfoExParam rec{};
    copyText(rec.key, sizeof rec.key, "12");
    copyText(rec.user, sizeof rec.user, textMember(v, "user"));
    copyText(rec.password, sizeof rec.password, textMember(v, "password"));
    // The mode's case is not read: "STATIC" sent as DHCP (mode 0) would change the device's
    // addressing to something the operator never chose.
    std::string mode = textMember(v, "network mode");
    for (char& c : mode)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // A wrong address would take the device off the network (it would be sent as 0.0.0.0):
    // refuse and send nothing. The device's own address is always needed; the new address and
    // mask only for a static address; empty optional entries stay 0.0.0.0. Without a static
    // address the device does not use the new address, mask and gateway, so one that cannot be
    // read goes as 0.0.0.0 rather than stopping the change of mode.
    const bool fixed = mode == "static";
    const struct { const char* key; uint8_t* to; bool required; bool staticOnly; } addrs[] = {
        {"original ip", rec.currentIp, true, false}, {"change ip", rec.newIp, fixed, true},
        {"netmask", rec.netmask, fixed, true},       {"gateway", rec.gateway, false, true},
        {"dns1", rec.dns1, false, false},            {"dns2", rec.dns2, false, false}};
    for (const auto& a : addrs) {
        const std::string text = textMember(v, a.key);
        if (a.staticOnly && !fixed) {
            if (!text.empty() && !parse_ipv4(text, a.to))  // leaves the field 0.0.0.0
                sdk_wrapper_log("[:] call <modify_device> unused address %s sent as 0.0.0.0\n", a.key);
            continue;
        }
        if ((a.required || !text.empty()) && !parse_ipv4(text, a.to)) {
            sdk_wrapper_log("[:] call <modify_device> error:invalid address %s\n", a.key);
            return -3;
        }
    }
    copyText(rec.mac, sizeof rec.mac, textMember(v, "mac addr"));
    rec.devTypeNumber = bvcommon::json::intMember<uint64_t>(v, "device type ull");
    rec.mediaPort = bvcommon::json::intMember<int32_t>(v, "media port");
    rec.webPort = bvcommon::json::intMember<int32_t>(v, "web port");
    rec.netMode = mode == "pppoe" ? 1 : mode == "static" ? 2 : 0;
    rec.fixed1 = 1;
    rec.fixed0 = 0;
    rec.pointToPoint = bvcommon::json::boolMember(v, "point to point") ? 1 : 0;
    if (BvNetSetNewDevInfoEx(&rec) == 1) {
        sdk_wrapper_log("[:] call <modify_device> result:success\n");
        return 0;
    }
    sdk_wrapper_log("[:] call <modify_device> result:fail\n");
    return -1;
}

}  // namespace search_modify

int bv_search_device(const char* json, bv_status_callback callback, void* user)
{
    try {
        return search_modify::search_device(json, callback, user);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}

int bv_modify_device(const char* json)
{
    try {
        return search_modify::modify_device(json);
    } catch (...) {
        return BV_ERR_FAIL;
    }
}
