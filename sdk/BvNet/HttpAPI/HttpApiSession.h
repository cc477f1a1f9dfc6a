#pragma once
// The login and keep-alive of a device's HTTP JSON API, run by a connection's loop:
// login range, web login (session cookie and X-csrftoken), channel and device
// information, then heartbeats and the event long poll. Every request is a blocking
// POST on the connection's HTTP client, so none of this runs on an I/O thread.
#include "bv_http_client.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bvnet {

enum login_result : int {
    lr_none = 0,
    lr_not_support = 1,
    lr_unknown = 2,
    lr_https_success = 3,
    lr_http_success = 4,
    lr_https_failed = 5,
    lr_http_failed = 6,
    lr_https_block = 7,
    lr_http_block = 8,
    lr_https_first_login = 9,
    lr_http_first_login = 10,
    lr_https_illegal_param = 11,
    lr_http_illegal_param = 12,
    lr_break = 13,
    lr_continue = 14,
};
const char* login_result_text(int r);

// The schemes a login tries, in order (true: HTTPS): mask 2 HTTP only, 4 HTTPS only,
// any other HTTPS then HTTP; a fixed mode (2 or 4) overrides the mask.
std::vector<bool> login_schemes(int protocolMask, int mode);
// The protocol mask of a port when none was chosen: 80 HTTP, 443 HTTPS, else 0.
int protocol_mask_for_port(int port);

struct HttpApiLoginParam
{
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
    std::string logName;
    bool tunnel = false;
    int protocolMask = 0;
    int mode = 0;       // 0, or 2/4 once fixed
    int oemType = 0;
    std::string terminalInfo;
};

struct HttpApiSessionData
{
    int mode = 0;  // 2 HTTP, 4 HTTPS after a login
    std::string cookie;
    std::string token;
    bool encryption = true;  // streams "v0" when set
    int passwordEnc = 0;
    std::string defaultUsername;
    bool supportRecoverPassword = false;
    bool useRecoverPassword = false;
    std::vector<std::string> channelNames;  // at most 256, whole texts
    uint64_t devType = 0;
    std::string mac;
    int channelNum = 0;
    int analogChannelNum = 0;
    int playbackCap = 0;
    bool backwardPlay = false;
    std::string rangeText;
    bool rangeHttps = false;
    std::string channelInfo;
    std::string deviceInfo;
    // The login ended at a device certificate other than the one remembered for it.
    bool certChanged = false;
    // The web login was taken, but the device or channel information cannot be read.
    bool infoUnreadable = false;
    // A plain-HTTP request was answered by a 401 that offers Basic alone: the password, which
    // Basic sends readable, was not sent.
    bool plainBasicRefused = false;
};

class HttpApiSession
{
public:
    explicit HttpApiSession(std::shared_ptr<bv::text_http_client> client);

    // Logs in; `stopRequested` is asked between schemes.
    login_result Login(const HttpApiLoginParam& p, HttpApiSessionData& out,
                       const std::function<bool()>& stopRequested);

    // Heartbeats and event polls until the session ends or `waitStop(ms)` says stop
    // (it waits up to ms and answers true when stop was asked). Every event answer
    // with a cursor goes to `onEvent(messageType, text)`.
    void KeepAlive(uint64_t devType, const std::function<bool(int)>& waitStop,
                   const std::function<void(int, const std::string&)>& onEvent, int keepAliveMs = 11000);

    // The next event body for an answer, or empty when the answer holds no usable
    // cursor (the session then ends): the cursor is the text from the quote before
    // the last "reader_id" to the first "}" after "lap_number"; it must be at most
    // 4 KiB and form, braced, a JSON object with those three members.
    static std::string NextEventBody(const std::string& answer);

    // Readers of the device's login answers, any text accepted. The login range fills the
    // recovery and encryption members and answers whether a first login is asked for.
    static bool ReadRange(const std::string& text, HttpApiSessionData& out);
    // False, leaving `out` as it was, when the device information cannot be used: not an
    // object with a "data" object, "dev_type" not a whole number of 64 bits, "channel_num"
    // not one from 0 to 255, or another member of the wrong kind (missing ones read as 0).
    static bool ReadDeviceInfo(const std::string& text, HttpApiSessionData& out);
    // False when the channel information is not a JSON object or its list is not an array.
    static bool ReadChannelInfo(const std::string& text, HttpApiSessionData& out);
    // The result of a web login refused with status 400, from its "error_code".
    static int WebLoginRefusal(const std::string& text, bool https);

    // Blocking POST; true for a non-empty 200 answer. `status` gets any status read.
    bool Request(const std::string& path, const std::string& body, std::string& text, int* status = nullptr,
                 bv::string_response* reply = nullptr, bv::http_err* err = nullptr);

private:
    bool WebLogin(const HttpApiLoginParam& p, bool https, int& result, HttpApiSessionData& out);

    bool https_ = false;
    std::shared_ptr<bv::text_http_client> client_;
};

}  // namespace bvnet
