#include "HttpApiSession.h"

#include "BvNet/NetLog.h"
#include "BvNet/SrpMemory.h"

#include "Common/JsonRead.h"

#include <chrono>
#include <cstdint>

namespace bvnet {

namespace json = bvcommon::json;

const char* login_result_text(int r)
{
    static const char* const kTexts[] = {"not_support_err",           "unknown_err",
                                         "https_login_success",       "http_login_success",
                                         "https_login_failed",        "http_login_failed",
                                         "https_login_failed_or_block", "http_login_failed_or_block",
                                         "https_first_login_flag",    "http_first_login_flag",
                                         "https_illegal_param",       "http_illegal_param",
                                         "break_result",              "continue_result"};
    return r >= 1 && r <= 14 ? kTexts[r - 1] : "unknown_err";
}

std::vector<bool> login_schemes(int protocolMask, int mode)
{
    if (mode == 2)
        return {false};
    if (mode == 4)
        return {true};
    if (protocolMask == 2)
        return {false};
    if (protocolMask == 4)
        return {true};
    return {true, false};
}

int protocol_mask_for_port(int port) { return port == 80 ? 2 : port == 443 ? 4 : 0; }

HttpApiSession::HttpApiSession(std::shared_ptr<bv::text_http_client> client) : client_(std::move(client)) {}

bool HttpApiSession::Request(const std::string& path, const std::string& body, std::string& text, int* status,
                             bv::string_response* reply, bv::http_err* err)
{
    bv::client_info info;
    info.target = path;
    info.body = body;
    info.is_ssl = https_;
    bool ok = false;
    client_->post(std::move(info),
                  [&](boost::system::error_code res, boost::system::error_code, const bv::string_response& r) {
                      if (status)
                          *status = r.result_int();
                      if (reply)
                          *reply = r;
                      if (err)
                          *err = static_cast<bv::http_err>(res.value());
                      ok = !res && r.result_int() == 200 && !r.body().empty();
                      text = r.body();
                  },
                  false);
    return ok;
}

namespace {

int schemeResult(bool https, int httpsValue) { return https ? httpsValue : httpsValue + 1; }

std::string header(const bv::string_response& r, const char* name)
{
    auto it = r.find(name);
    return it == r.end() ? std::string() : std::string(it->value());
}

}  // namespace

login_result HttpApiSession::Login(const HttpApiLoginParam& p, HttpApiSessionData& out,
                                   const std::function<bool()>& stopRequested)
{
    auto setLogin = [&](const std::string& user, const std::string& password) {
        bv::login_param lp;
        lp.host = p.host;
        lp.port = p.port;
        lp.user = user;
        lp.password = password;
        lp.display_ip = p.logName;
        lp.tunnel[0] = p.tunnel ? 1 : 0;
        lp.trust_on_first_use = true;
        client_->set_login_param(std::move(lp));
    };
    setLogin(p.user, p.password);
    int result = lr_none;
    // Plain HTTP after HTTPS is for devices that never spoke TLS: not for one that
    // answered over TLS before, and never after its certificate was refused, where the
    // failed handshake may be someone in between inviting the plain form.
    const bool tlsSeen = SrpMemory::Https().Known(p.host, p.port);
    bool httpsTried = false;
    for (bool https : login_schemes(p.protocolMask, p.mode)) {
        if (stopRequested && stopRequested())
            break;
        if (!https && httpsTried && tlsSeen) {
            result = lr_https_failed;
            log::ModuleLine(10, 3, "===[ip:%s, this:%p]: answered over HTTPS before, no plain HTTP login\n",
                            p.logName.c_str(), static_cast<void*>(this));
            break;
        }
        https_ = https;
        httpsTried = httpsTried || https;
        std::string text;
        int status = 0;
        bv::http_err err = bv::http_err::operation_success;
        Request("/API/Login/Range", "", text, &status, nullptr, &err);
        using E = bv::http_err;
        if (https && err == E::operation_success && status == 200)
            SrpMemory::Https().Remember(p.host, p.port, std::string());
        if (err == E::cert_changed || err == E::cert_verify_err) {
            result = lr_https_failed;
            out.certChanged = err == E::cert_changed;
        }
        else if (err == E::resolve_err || err == E::connect_err || err == E::connect_timeout || err == E::write_err ||
            err == E::write_timeout)
            result = lr_unknown;
        else if (err == E::generate_auth_err) {
            result = schemeResult(https, lr_https_failed);
            // The user learns that the device wants the password readable, not a bare failure.
            out.plainBasicRefused = !https && client_->plain_basic_refused_;
        }
        else if (err != E::operation_success)
            result = lr_none;
        else if (status == 404)
            result = lr_not_support;
        else if (status == 200) {
            result = schemeResult(https, lr_https_success);
            out.rangeText = text;
            out.rangeHttps = https;
            if (ReadRange(text, out)) {
                out.mode = https ? 4 : 2;
                result = schemeResult(https, lr_https_first_login);
            }
        } else {
            result = schemeResult(https, lr_https_failed);
        }
        if (result == lr_https_success || result == lr_http_success) {
            result = lr_none;
            if (WebLogin(p, https, result, out)) {
                std::string channels, device;
                if (Request("/API/Login/ChannelInfo/Get", "", channels) &&
                    Request("/API/Login/DeviceInfo/Get", "", device)) {
                    // Answers that cannot be read are a failed login, not a device online with
                    // no channels or 255 of them.
                    const bool deviceReadable = ReadDeviceInfo(device, out);
                    const bool channelsReadable = ReadChannelInfo(channels, out);
                    if (deviceReadable && channelsReadable) {
                        out.mode = https ? 4 : 2;
                        out.channelInfo = channels;
                        out.deviceInfo = device;
                        result = schemeResult(https, lr_https_success);
                    } else {
                        out.infoUnreadable = true;
                        log::ModuleLine(10, 3, "===[ip:%s, this:%p]: %s information unreadable\n", p.logName.c_str(),
                                        static_cast<void*>(this), deviceReadable ? "channel" : "device");
                        result = schemeResult(https, lr_https_failed);
                    }
                } else {
                    result = schemeResult(https, lr_https_failed);
                }
            } else if (result == lr_none || result == lr_https_success || result == lr_http_success) {
                result = schemeResult(https, lr_https_failed);
            }
            if (result != lr_https_success && result != lr_http_success) {
                client_->cookie_.clear();
                client_->csrf_token_.clear();
                out.cookie.clear();
                out.token.clear();
                out.encryption = true;
                out.channelNames.clear();
            }
        }
        if (result != lr_none && result != lr_not_support && result != lr_break && result != lr_continue)
            break;
    }
    // The session goes on with cookie and token only.
    setLogin("", "");
    if (log::Enabled(log::HttpStatus))
        log::ModuleLine(10, 1, "===[ip:%s, this:%p]: http_login_result:%s\n", p.logName.c_str(),
                        static_cast<void*>(this), login_result_text(result));
    return login_result(result);
}

bool HttpApiSession::WebLogin(const HttpApiLoginParam& p, bool https, int& result, HttpApiSessionData& out)
{
    static const struct { int oem; int value; } kOem[] = {{2, 116}, {4, 144}, {6, 148}, {7, 221}, {8, 199}, {11, 313}};
    Json::Value body;
    Json::Value data;
    for (const auto& o : kOem)
        if (o.oem == p.oemType)
            data["oem_type"] = o.value;
    if (!p.terminalInfo.empty())
        data["remote_terminal_info"] = p.terminalInfo;
    body["data"] = data;
    std::string text;
    int status = 0;
    bv::string_response reply;
    bv::http_err err = bv::http_err::operation_success;
    Request("/API/Web/Login", Json::FastWriter().write(body), text, &status, &reply, &err);
    if (err == bv::http_err::generate_auth_err) {
        out.plainBasicRefused = !https && client_->plain_basic_refused_;
        result = schemeResult(https, lr_https_failed);
        return false;
    }
    if (status == 200) {
        result = schemeResult(https, lr_https_success);
        std::string cookie = header(reply, "Set-Cookie");
        const std::string token = header(reply, "X-csrftoken");
        // Only the cookie itself goes back, not its attributes.
        cookie = cookie.substr(0, cookie.find(';'));
        if (cookie.empty() || token.empty()) {
            result = schemeResult(https, lr_https_failed);
            return false;
        }
        out.cookie = cookie;
        out.token = token;
        client_->cookie_ = cookie;
        client_->csrf_token_ = token;
        return true;
    }
    if (status == 400)
        result = WebLoginRefusal(text, https);
    return false;
}

int HttpApiSession::WebLoginRefusal(const std::string& text, bool https)
{
    Json::Value v;
    const std::string code = json::parse(text, &v) ? json::textMember(v, "error_code") : std::string();
    if (code == "login_failed_or_block")
        return schemeResult(https, lr_https_block);
    if (code == "illegal_param")
        return schemeResult(https, lr_https_illegal_param);
    return schemeResult(https, lr_https_failed);
}

bool HttpApiSession::ReadRange(const std::string& text, HttpApiSessionData& out)
{
    Json::Value v;
    if (!json::parse(text, &v) || !json::member(v, "data").isObject())
        return false;
    const Json::Value& d = json::member(v, "data");
    out.passwordEnc = json::intMember<int>(d, "password_enc");
    out.defaultUsername = json::textMember(d, "default_username");
    out.supportRecoverPassword = json::boolMember(d, "support_recover_password");
    out.useRecoverPassword = json::boolMember(d, "use_recover_password");
    return json::boolMember(d, "first_login_flag");
}

namespace {

// A whole number from 0 to `top` (a JSON integer; a real such as 2^70 is no device's count).
bool wholeNumber(const Json::Value& v, uint64_t top, uint64_t& out)
{
    if (!v.isUInt64())
        return false;
    out = v.asUInt64();
    return out <= top;
}

// A member that may be missing (it then reads as 0), but when present is a whole number up to `top`.
bool optionalNumber(const Json::Value& data, const char* key, uint64_t top, uint64_t& out)
{
    out = 0;
    return !json::hasMember(data, key) || wholeNumber(json::member(data, key), top, out);
}

// A flag that may be missing; devices send it as a boolean or as 0/1.
bool optionalFlag(const Json::Value& data, const char* key, bool def, bool& out)
{
    out = def;
    if (!json::hasMember(data, key))
        return true;
    const Json::Value& v = json::member(data, key);
    uint64_t n = 0;
    if (!v.isBool() && !wholeNumber(v, 1, n))
        return false;
    out = json::toBool(v, def);
    return true;
}

}  // namespace

bool HttpApiSession::ReadDeviceInfo(const std::string& text, HttpApiSessionData& d)
{
    Json::Value v;
    if (!json::parse(text, &v) || !v.isObject() || !json::member(v, "data").isObject())
        return false;
    const Json::Value& data = json::member(v, "data");
    // The device's type and channel count say what it is and what the tree shows of it:
    // without them, or with values no device has, nothing it said about itself can be used.
    uint64_t devType = 0, channels = 0, analog = 0, playback = 0;
    if (!wholeNumber(json::member(data, "dev_type"), UINT64_MAX, devType)
        || !wholeNumber(json::member(data, "channel_num"), 255, channels)
        || !optionalNumber(data, "analog_channel_num", 255, analog)
        || !optionalNumber(data, "dev_play_backcap", 255, playback))
        return false;
    if (json::hasMember(data, "mac_addr") && !json::member(data, "mac_addr").isString())
        return false;
    bool backward = false, encryption = true;
    if (!optionalFlag(data, "support_backward_play", false, backward)
        || !optionalFlag(data, "enable_encryption", true, encryption))
        return false;
    d.devType = devType;
    d.mac = json::textMember(data, "mac_addr").substr(0, 36);
    d.channelNum = int(channels);
    d.analogChannelNum = int(analog);
    d.playbackCap = int(playback);
    d.backwardPlay = backward;
    d.encryption = encryption;
    return true;
}

bool HttpApiSession::ReadChannelInfo(const std::string& text, HttpApiSessionData& d)
{
    Json::Value v;
    d.channelNames.clear();
    if (!json::parse(text, &v) || !v.isObject())
        return false;
    const Json::Value& data = json::member(v, "data");
    // The items come as "data"."channel_param"."items"; older answers hold them as "data"
    // itself or as "data"."channel_info".
    const Json::Value& param = json::member(json::member(data, "channel_param"), "items");
    const Json::Value& items = param.isArray() ? param : data.isArray() ? data : json::member(data, "channel_info");
    // A device without channels (a switch) may leave the list out; one that sends it sends an array.
    if (!items.isNull() && !items.isArray())
        return false;
    for (Json::ArrayIndex i = 0; items.isArray() && i < items.size() && i < 256; ++i)
        d.channelNames.push_back(json::textMember(json::element(items, i), "channel"));
    return true;
}


std::string HttpApiSession::NextEventBody(const std::string& answer)
{
    const size_t r = answer.rfind("\"reader_id\"");
    if (r == std::string::npos)
        return {};
    const size_t s = answer.find("\"sequence\"", r);
    if (s == std::string::npos)
        return {};
    const size_t l = answer.find("\"lap_number\"", s);
    if (l == std::string::npos)
        return {};
    const size_t end = answer.find('}', l);
    if (end == std::string::npos)
        return {};
    const std::string cursor = answer.substr(r, end - r);
    if (cursor.size() > 4096)
        return {};
    // The device's text goes into our next request: it must be members of one object, none
    // of them twice and none of them ours.
    const std::string body =
        "{\"version\":\"1.0\",\"data\":{" + cursor + ",\"subscribe_record_sign\":true,\"subscribe_intelligence\":true}}";
    Json::Value v;
    if (!json::parseStrict(body.data(), body.size(), &v) || !v.isObject())
        return {};
    const Json::Value& data = json::member(v, "data");
    if (!json::hasMember(data, "reader_id") || !json::hasMember(data, "sequence") || !json::hasMember(data, "lap_number"))
        return {};
    return body;
}

void HttpApiSession::KeepAlive(uint64_t devType, const std::function<bool(int)>& waitStop,
                               const std::function<void(int, const std::string&)>& onEvent, int keepAliveMs)
{
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool heartbeat = true;
    std::string eventBody = "{\"version\":\"1.0\",\"data\":{}}";
    const bool sw = ((devType >> 40) & 0xF) == 7;
    const char* eventPath = sw ? "/API/switch/Event/Check" : "/API/Event/Check";
    const int eventType = sw ? 0xFFDF : 0xFFDE;
    while (!waitStop(0)) {
        if (clock::now() - last >= std::chrono::milliseconds(keepAliveMs)) {
            std::string text;
            if (heartbeat) {
                int status = 0;
                if (!Request("/API/Login/Heartbeat", "{\"data\":{\"keep_alive\":true}}", text, &status)) {
                    if (status != 404)
                        return;
                    heartbeat = false;
                }
            }
            if (!heartbeat && !Request("/API/SystemConfig/General/Get", "", text))
                return;
            last = clock::now();
        }
        std::string answer;
        if (!Request(eventPath, eventBody, answer))
            return;
        std::string next = NextEventBody(answer);
        if (next.empty())
            return;
        if (onEvent)
            onEvent(eventType, answer);
        eventBody = std::move(next);
    }
}

}  // namespace bvnet
