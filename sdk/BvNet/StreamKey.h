#pragma once
// The stream key of an HTTP-API device: a media session (talk, download) asks the device for
// a one-time key id and key over the connection's web session before it opens its "MPTg"
// stream.
#include "HttpAPI/bv_http_client.h"

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>

namespace bvnet {

class DevConnection;
struct HttpSessionInfo;

// Points `client` at the connection's web session: its address, P2P tunnel, pinned certificate,
// cookie and token.
void UseWebSession(bv::text_http_client& client, const HttpSessionInfo& s);

// POSTs "/API/Web/Get_Private_Key" with the connection's cookie and token on `client`
// (blocking; `client->stop()` from another thread cuts it short). `s` receives the session
// read back from the connection. True when both texts came and are non-empty.
bool RequestStreamKey(DevConnection& conn, bv::text_http_client& client, const char* logTag, std::string& id,
                      std::string& key, HttpSessionInfo& s);

// The first key id and key of a "/API/Web/Get_Private_Key" answer; true when both are non-empty.
bool ReadStreamKey(const std::string& body, std::string& id, std::string& key);

// The session members every stream request carries (and a renewal alone): "id", "key", "ip",
// "media port", "session_index", "login_type_bv_p2p", "log_dev".
Json::Value StreamSessionJson(const std::string& id, const std::string& key, const HttpSessionInfo& s,
                              uint32_t sessionIndex);

// Milliseconds of the steady clock, for the intervals of media sessions (keep-alives, progress).
int64_t SessionClockMs();

// Overwrites a secret before the text is cleared.
void WipeText(std::string& s);

}  // namespace bvnet
