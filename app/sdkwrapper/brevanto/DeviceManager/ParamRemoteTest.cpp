#include "sdkwrapper/brevanto/DeviceManager/ParamRemoteTest.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace jr = bvcommon::json;

namespace remotetest {
namespace {

// A zero-filled body written field by field; every write stays inside it.
class Body
{
public:
    explicit Body(size_t size) : b_(size, 0) {}
    void u8(size_t at, uint64_t v) { put(at, &v, 1); }
    void u16(size_t at, uint64_t v) { put(at, &v, 2); }
    void u32(size_t at, uint64_t v) { put(at, &v, 4); }
    // Byte for byte up to the field's width, not terminated when it fills it.
    void text(size_t at, size_t width, const std::string& s) { put(at, s.data(), std::min(width, s.size())); }
    std::vector<uint8_t> take() { return std::move(b_); }

private:
    void put(size_t at, const void* v, size_t n)
    {
        if (at <= b_.size() && n <= b_.size() - at)
            std::memcpy(b_.data() + at, v, n);  // little-endian host: the low bytes first
    }
    std::vector<uint8_t> b_;
};

uint64_t num(const Json::Value& o, const char* key) { return jr::intMember<uint64_t>(o, key); }
std::string txt(const Json::Value& o, const char* key) { return jr::textMember(o, key); }

std::vector<uint8_t> emailBody(const Json::Value& r, bool wide)
{
    const size_t w = wide ? 128 : 36;
    Body b(wide ? 1044 : 308);
    // Every key is optional: an absent one leaves its field zero.
    struct Text { const char* key; size_t at36, at128; };
    static const Text texts[] = {{"SMTP", 4, 4},           {"SendEmail", 40, 132},    {"RecvEmail", 76, 260},
                                 {"SendEmailPW", 112, 388}, {"RecvEmail", 164, 532},  {"RecvEmail_1", 200, 660},
                                 {"RecvEmail_2", 236, 788}, {"username", 272, 916}};
    if (jr::hasMember(r, "SSLSwitch"))
        b.u16(0, num(r, "SSLSwitch"));
    if (jr::hasMember(r, "Port"))
        b.u16(2, num(r, "Port"));
    for (const Text& t : texts)
        if (jr::hasMember(r, t.key))
            b.text(wide ? t.at128 : t.at36, w, txt(r, t.key));
    if (jr::hasMember(r, "TestType"))
        b.u8(wide ? 516 : 148, num(r, "TestType"));
    if (jr::hasMember(r, "StopTest"))
        b.u8(wide ? 517 : 149, num(r, "StopTest"));
    return b.take();
}

std::vector<uint8_t> ddnsBody(const Json::Value& r)
{
    Body b(252);
    b.u8(0, num(r, "ServerAddr"));
    b.text(1, 36, txt(r, "HostName"));
    b.text(37, 36, txt(r, "UserName"));
    b.text(73, 36, txt(r, "UserPW"));
    b.u8(110, num(r, "s8C112UseLoginFlag"));
    b.u8(111, num(r, "s8UseDDNS"));
    if (jr::hasMember(r, "s8IpType"))
        b.u8(112, num(r, "s8IpType"));
    if (jr::hasMember(r, "s8UserUrl"))
        b.text(124, 128, txt(r, "s8UserUrl"));
    return b.take();
}

std::vector<uint8_t> maskBody(const Json::Value& r)
{
    Body b(48);
    b.u32(0, 48);
    b.u32(4, num(r, "ChannelMask"));
    if (jr::hasMember(r, "ChannelMask_EX")) {
        const Json::Value& ex = jr::member(r, "ChannelMask_EX");
        for (Json::ArrayIndex i = 0; i < 8; ++i)
            b.u32(16 + 4 * i, jr::toInt<uint32_t>(jr::element(ex, i)));
    }
    return b.take();
}

std::vector<uint8_t> maintenanceBody(const Json::Value& r)
{
    Body b(144);
    b.u32(0, 144);
    const uint8_t mode = uint8_t(num(r, "mode"));
    b.u8(4, mode);
    if (mode == 2) {
        b.u32(8, num(r, "ChannelMask"));
        b.u8(12, num(r, "type"));
    } else if (mode == 1 || mode == 0) {
        b.text(8, 128, txt(r, "caption"));
        b.u8(136, num(r, mode == 1 ? "EquipMaintain" : "RepaireType"));
        b.u8(137, num(r, mode == 1 ? "MaintainRes" : "ErrorType"));
    }
    return b.take();
}

constexpr size_t kAlgorithmBody = 261152;

bool algorithmBody(const Json::Value& r, std::vector<uint8_t>* out)
{
    const uint64_t sub = num(r, "subType");
    const uint64_t type = num(r, "type");
    if (sub == 0) {
        Body b(16);
        b.u32(8, type);
        *out = b.take();
        return true;
    }
    if (sub != 1)
        return false;
    Body b(kAlgorithmBody);
    b.u32(8, type);
    b.u8(12, 1);
    if (type == 0) {
        b.text(16, 8, txt(r, "CtrlAlgName"));
        b.u8(24, num(r, "CtrlAlgEnable"));
    } else if (type == 1) {
        const Json::Value& modes = jr::member(r, "modeParam");
        for (Json::ArrayIndex i = 0; i < 4; ++i) {
            const Json::Value& m = jr::element(modes, i);
            b.u32(20 + 520 * i, num(m, "type"));
            b.text(24 + 520 * i, 512, txt(m, "param"));
        }
    } else if (type == 3) {
        const std::string alg = txt(r, "algParam");
        const size_t n = std::min<size_t>(alg.size(), kAlgorithmBody - 32);
        b.u32(16, n);
        b.text(24, 8, txt(r, "paramAlgName"));
        b.text(32, n, alg);
    }
    *out = b.take();
    return true;
}

std::vector<uint8_t> smartCountBody(const Json::Value& r)
{
    Body b(24);
    // "startTime" is year-month-day; each part a decimal number (an unreadable part is 0).
    const std::string t = txt(r, "startTime");
    const size_t d1 = t.find('-');
    const size_t d2 = d1 == std::string::npos ? std::string::npos : t.find('-', d1 + 1);
    const auto part = [&t](size_t from, size_t to) {
        if (from > t.size())
            return 0L;
        return std::strtol(t.substr(from, to == std::string::npos ? std::string::npos : to - from).c_str(), nullptr, 10);
    };
    b.u16(0, uint64_t(part(0, d1)));
    if (d1 != std::string::npos)
        b.u8(2, uint64_t(part(d1 + 1, d2)));
    if (d2 != std::string::npos)
        b.u8(3, uint64_t(part(d2 + 1, std::string::npos)));
    b.u8(16, num(r, "alarmType"));
    b.u8(17, num(r, "reportType"));
    b.u8(18, num(r, "censusType"));
    b.u32(20, num(r, "channel"));
    return b.take();
}

// Text of at most `width` bytes at `at`, ending at its first zero byte.
std::string fieldText(const uint8_t* block, size_t at, size_t width)
{
    const char* p = reinterpret_cast<const char*>(block + at);
    return std::string(p, strnlen(p, width));
}

template <typename T>
T at(const uint8_t* block, size_t off)
{
    T v;
    std::memcpy(&v, block + off, sizeof v);
    return v;
}

// The answer in a zero-filled block of the kind's size: shorter answers are padded, longer cut.
std::vector<uint8_t> block(const uint8_t* answer, uint32_t length, size_t size)
{
    std::vector<uint8_t> b(size, 0);
    if (answer)
        std::memcpy(b.data(), answer, std::min<size_t>(length, size));
    return b;
}

Json::Value wifiList(const uint8_t* answer, uint32_t length)
{
    constexpr uint32_t kEntry = 236;
    Json::Value o(Json::objectValue);
    const uint32_t count = length / kEntry;
    o["COUNT"] = Json::UInt(count);
    if (count == 0)
        return o;
    Json::Value data(Json::arrayValue);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = answer + size_t(i) * kEntry;
        Json::Value w(Json::objectValue);
        w["ssid"] = fieldText(e, 0, 36);
        w["mac"] = fieldText(e, 36, 32);
        w["security"] = fieldText(e, 68, 128);
        w["rssi"] = at<int32_t>(e, 196);
        w["pskValue"] = fieldText(e, 200, 36);
        data.append(w);
    }
    o["DATA"] = data;
    return o;
}

Json::Value pirFlags(const uint8_t* answer, uint32_t length)
{
    // A run of records, each beginning with its size; a record shorter than 281 bytes has no flag.
    Json::Value flags(Json::arrayValue);
    uint32_t off = 0;
    while (length - off >= 4) {
        const uint32_t size = at<uint32_t>(answer, off);
        if (size == 0 || size > length - off)
            break;
        if (size >= 281)
            flags.append(Json::UInt(answer[off + 280]));
        off += size;
    }
    Json::Value o(Json::objectValue);
    o["PirFlag"] = flags;
    return o;
}

Json::Value algorithmAnswer(const uint8_t* answer, uint32_t length)
{
    const std::vector<uint8_t> v = block(answer, length, kAlgorithmBody);
    const uint8_t* b = v.data();
    Json::Value o(Json::objectValue);
    o["subType"] = Json::UInt(b[12]);
    const int32_t type = at<int32_t>(b, 8);
    o["type"] = type;
    if (b[12] != 0)
        return o;
    if (type == 0) {
        o["CtrlAlgName"] = fieldText(b, 16, 8);
        o["CtrlAlgEnable"] = Json::UInt(b[24]);
    } else if (type == 1) {
        Json::Value modes(Json::arrayValue);
        for (size_t i = 0; i < 4; ++i) {
            Json::Value m(Json::objectValue);
            m["type"] = at<uint32_t>(b, 20 + 520 * i);
            m["isSet"] = at<uint32_t>(b, 16 + 520 * i);
            m["param"] = fieldText(b, 24 + 520 * i, 512);
            modes.append(m);
        }
        o["modeParam"] = modes;
    } else if (type == 2) {
        o["alg_num"] = at<int32_t>(b, 16);
        Json::Value list(Json::arrayValue);
        for (size_t i = 0; i < 8; ++i) {
            Json::Value s(Json::objectValue);
            s["alg_list"] = fieldText(b, 24 + 8 * i, 8);
            s["alg_status"] = at<int32_t>(b, 88 + 4 * i);
            list.append(s);
        }
        o["statusParam"] = list;
    } else if (type == 3) {
        o["paramAlgName"] = fieldText(b, 24, 8);
        o["algParam"] = fieldText(b, 32, kAlgorithmBody - 32);
    }
    return o;
}

Json::Value smartCountAnswer(const uint8_t* b)
{
    Json::Value o(Json::objectValue);
    o["alarmType"] = Json::UInt(b[0]);
    o["version"] = Json::UInt(b[1]);
    o["channel"] = at<uint32_t>(b, 4);
    Json::Value report(Json::arrayValue), ext(Json::arrayValue);
    for (size_t i = 0; i < 32; ++i) {
        Json::Value a(Json::objectValue), e(Json::objectValue);
        a["item"] = at<int32_t>(b, 8 + 4 * i);
        e["item"] = at<int32_t>(b, 136 + 4 * i);
        report.append(a);
        ext.append(e);
    }
    o["report"] = report;
    o["reportExt"] = ext;
    o["filename"] = true;
    return o;
}

}  // namespace

bool buildRequest(unsigned kind, const Json::Value& r, Request* out)
{
    Request q;
    q.kind = uint16_t(kind);
    switch (kind) {
    case 301: case 413: q.call = Call::AsyncStart; q.timeoutMs = 60000; q.body = emailBody(r, false); break;
    case 412: q.call = Call::AsyncStop; q.timeoutMs = 60000; q.body = emailBody(r, false); break;
    case 427: q.call = Call::AsyncStart; q.timeoutMs = 60000; q.body = emailBody(r, true); break;
    case 302: q.timeoutMs = 12000; q.body = ddnsBody(r); break;
    case 303: break;
    case 309: {
        Body b(20);
        b.u32(0, num(r, "HddBitmap"));
        b.u32(4, num(r, "ChBitmap"));
        q.timeoutMs = 10000;
        q.body = b.take();
        break;
    }
    case 312: case 333: case 367: case 438: q.timeoutMs = 10000; break;
    case 321:
        q.timeoutMs = 30000;
        if (jr::hasMember(r, "RetMsgInfo")) {
            Body b(504);
            b.text(4, 500, txt(r, "RetMsgInfo"));
            q.body = b.take();
        }
        break;
    case 323: {
        Body b(128);
        b.text(0, 36, txt(r, "FtpIpAddr"));
        b.u32(36, num(r, "FtpPort"));
        b.text(40, 36, txt(r, "FtpLoginName"));
        b.text(76, 36, txt(r, "FtpLoginPwd"));
        q.timeoutMs = 60000;
        q.body = b.take();
        break;
    }
    case 327: q.timeoutMs = 6000; break;
    case 329: case 330: q.timeoutMs = 10000; q.body = maskBody(r); break;
    case 334: q.timeoutMs = 6000; q.body = maintenanceBody(r); break;
    case 336: q.timeoutMs = 10000; q.body.assign(32, 0); break;
    case 337: {
        Body b(32);
        b.u8(0, num(r, "ReqType"));
        b.u8(1, num(r, "ReqSubType"));
        q.timeoutMs = 10000;
        q.body = b.take();
        break;
    }
    case 365: {
        Body b(72);
        b.text(8, 32, txt(r, "IP"));
        q.timeoutMs = 10000;
        q.body = b.take();
        break;
    }
    case 366: q.timeoutMs = 30000; break;
    case 403: case 420: case 425: q.timeoutMs = 60000; break;
    case 421: {
        Body b(236);
        b.text(0, 36, txt(r, "ssid"));
        b.text(200, 36, txt(r, "pskValue"));
        q.timeoutMs = 60000;
        q.body = b.take();
        break;
    }
    case 422: {
        Body b(24);
        b.u32(0, 24);
        b.u32(4, num(r, "channel"));
        q.timeoutMs = 60000;
        q.body = b.take();
        break;
    }
    case 436:
        q.timeoutMs = 12000;
        if (!algorithmBody(r, &q.body))
            return false;
        break;
    case 626: q.timeoutMs = 12000; break;
    case 710: q.timeoutMs = 10000; q.body = smartCountBody(r); break;
    case 723: {
        Body b(36);
        b.u32(0, 36);
        q.timeoutMs = 10000;
        q.body = b.take();
        break;
    }
    default:
        return false;
    }
    *out = std::move(q);
    return true;
}

bool decodeAnswer(unsigned kind, const uint8_t* answer, uint32_t length, Json::Value* out)
{
    if (!answer)
        return false;
    if (length == 0 && kind != 333 && kind != 420 && kind != 425)
        return false;
    Json::Value o(Json::objectValue);
    switch (kind) {
    case 309: {
        const auto b = block(answer, length, 16);
        o["HddNO"] = Json::UInt(b[0]);
        o["Process"] = Json::UInt(b[1]);
        o["State"] = Json::UInt(b[2]);
        break;
    }
    case 321: {
        const auto b = block(answer, length, 504);
        o["ErrCode"] = Json::Int(int8_t(b[1]));
        o["InfoFlag"] = Json::Int(int8_t(b[0]));
        o["RetMsg"] = fieldText(b.data(), 4, 500);
        break;
    }
    case 336: {
        const auto b = block(answer, length, 40);
        o["SplitMode"] = Json::UInt(b[4]);
        o["PreviewMode"] = Json::UInt(b[5]);
        Json::Value list(Json::arrayValue);
        for (size_t i = 0; i < 32; ++i)
            list.append(Json::UInt(b[8 + i]));
        o["ChnList"] = list;
        break;
    }
    case 337: {
        const auto b = block(answer, length, 512);
        o["MainType"] = Json::UInt(b[0]);
        o["SubType"] = Json::UInt(b[1]);
        o["RetValue"] = at<int32_t>(b.data(), 4);
        break;
    }
    case 365: o["ipValid"] = at<uint32_t>(block(answer, length, 72).data(), 4); break;
    case 366: break;
    case 367: o["RetVal"] = at<int32_t>(block(answer, length, 72).data(), 4); break;
    case 403: {
        const auto b = block(answer, length, 40);
        o["ErrCode"] = at<int32_t>(b.data(), 36);
        o["RetMsg"] = fieldText(b.data(), 0, 36);
        break;
    }
    case 420: o = wifiList(answer, length); break;
    case 422: o["ErrorCode"] = at<int32_t>(block(answer, length, 24).data(), 4); break;
    case 425: {
        const auto b = block(answer, length, 24);
        o["TotalBandWidth"] = double(at<uint64_t>(b.data(), 8));
        o["UsedBandWidth"] = double(at<uint64_t>(b.data(), 16));
        break;
    }
    case 436: o = algorithmAnswer(answer, length); break;
    case 438: o["RetVal"] = at<uint32_t>(block(answer, length, 72).data(), 4); break;
    case 626: o["status"] = at<int32_t>(block(answer, length, 264).data(), 4); break;
    case 710: o = smartCountAnswer(block(answer, length, 296).data()); break;
    case 723: o = pirFlags(answer, length); break;
    default: {
        const auto b = block(answer, length, 504);
        o["RetVal"] = at<int32_t>(b.data(), 0);
        o["RetMsg"] = fieldText(b.data(), 4, 500);
        break;
    }
    }
    *out = std::move(o);
    return true;
}

}  // namespace remotetest

long CParamRemoteTest::ParamRemoteTest(int kind, const Json::Value& request)
{
    remotetest::Request q;
    if (!remotetest::buildRequest(unsigned(kind), request, &q))
        return -1;
    if (!device_)
        return -1;
    void* h = device_->conn().handle();
    BvNetRemoteTestParam p;
    std::memset(&p, 0, sizeof p);
    p.mainType = q.kind;
    p.body = q.body.empty() ? nullptr : q.body.data();
    p.bodyLength = uint32_t(q.body.size());
    p.userData = this;
    p.callback = &CParamRemoteTest::BvRemoteTestCallback;
    p.timeoutMs = q.timeoutMs;
    std::lock_guard<std::mutex> lock(mutex_);
    switch (q.call) {
    case remotetest::Call::AsyncStart:
        test_id_ = BvNetRemoteTestEx(h, &p);
        // Without an id nothing was sent and there is nothing to stop later.
        return test_id_ != 0 ? 1 : -1;
    case remotetest::Call::AsyncStop:
        BvNetRemoteTestStopEx(h, &p, test_id_);
        return 1;
    case remotetest::Call::Send:
        break;
    }
    return BvNetRemoteTest(h, &p);
}

void CParamRemoteTest::BvRemoteTestCallback(uint16_t kind, void* answer, uint32_t length, void* user)
{
    try {
        if (user)
            static_cast<CParamRemoteTest*>(user)->RemoteTestEventProcess(kind, answer, int(length));
    } catch (...) {
    }
}

int CParamRemoteTest::RemoteTestEventProcess(unsigned kind, const void* answer, int length)
{
    Json::Value o;
    if (length < 0 || !remotetest::decodeAnswer(kind, static_cast<const uint8_t*>(answer), uint32_t(length), &o))
        return 0;
    if (device_)
        device_->SendMsgToWeb(int(kind), 7, o);
    return 1;
}
