/*
 * Fetches a stream key over a connection's web session and builds the JSON members a media stream
 * is opened with. RequestStreamKey copies the session from the connection, points the client at
 * it, posts, and passes the answer to ReadStreamKey; StreamSessionJson takes the id, key and
 * session that come out. SessionClockMs and WipeText are helpers for the same sessions.
 */
#include "StreamKey.h"

#include "DevConnection.h"

#include "Common/JsonRead.h"

#include <openssl/crypto.h>

#include <chrono>
#include <cstdio>

namespace bvnet {

Json::Value StreamSessionJson(const std::string& id, const std::string& key, const HttpSessionInfo& s,
                              uint32_t sessionIndex)
{
    Json::Value v;
    v["id"] = id;
    v["key"] = key;
    v["ip"] = s.ip;
    v["media port"] = int(s.port);
    v["session_index"] = sessionIndex;
    v["login_type_bv_p2p"] = s.loginType == 24 ? 1 : 0;
    v["log_dev"] = s.logName;
    return v;
}

int64_t SessionClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WipeText(std::string& s)
{
    // clear() alone resets the length and leaves the bytes in the buffer; OPENSSL_cleanse isn't
    // optimised away.
    if (!s.empty())
        OPENSSL_cleanse(&s[0], s.size());
    s.clear();
}

void UseWebSession(bv::text_http_client& client, const HttpSessionInfo& s)
{
    bv::login_param lp;
    lp.host = s.ip;
    lp.port = s.port;
    lp.display_ip = s.logName;
    lp.tunnel[0] = s.loginType == 24 ? 1 : 0;
    lp.trust_on_first_use = true;  // the device's certificate as the connection pinned it
    client.set_login_param(std::move(lp));
    client.cookie_ = s.cookie;
    client.csrf_token_ = s.token;
}

bool RequestStreamKey(DevConnection& conn, bv::text_http_client& client, const char* logTag, std::string& id,
                      std::string& key, HttpSessionInfo& s)
{
    s = conn.GetHttpSessionInfo();
    UseWebSession(client, s);
    bv::client_info info;
    info.target = "/API/Web/Get_Private_Key";
    info.body = "{\"number\":1}";
    info.is_ssl = s.https;
    // The "%s" keeps a percent sign in logTag from being read as a format; a tag too long is cut.
    std::snprintf(info.dbg_msg, sizeof info.dbg_msg, "%s", logTag);
    std::string body;
    client.post(std::move(info),
                [&](boost::system::error_code res, boost::system::error_code, const bv::string_response& r) {
                    // An error or a status other than 200 leaves body empty, which ReadStreamKey
                    // turns into false.
                    if (!res && r.result_int() == 200)
                        body = r.body();
                },
                true);
    client.stop();
    const bool ok = ReadStreamKey(body, id, key);
    // The answer holds the key in clear, so it's wiped whether or not it parsed.
    WipeText(body);
    return ok;
}

bool ReadStreamKey(const std::string& body, std::string& id, std::string& key)
{
    Json::Value v;
    // On this return id and key keep what they held before.
    if (body.empty() || !bvcommon::json::parse(body, &v))
        return false;
    const Json::Value& k = bvcommon::json::element(bvcommon::json::member(v, "id_keys"), 0);
    id = bvcommon::json::textMember(k, "id");
    key = bvcommon::json::textMember(k, "key");
    return !id.empty() && !key.empty();
}

}  // namespace bvnet
