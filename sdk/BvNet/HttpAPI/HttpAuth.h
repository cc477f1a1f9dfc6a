#pragma once
// The "Authorization" value that answers a device's 401: Digest (MD5 or SHA-256,
// qop form, optional user-name hashing) or, inside TLS only, Basic.
#include <map>
#include <string>

namespace bv::http_auth {

using ParamMap = std::map<std::string, std::string>;

// Lower-case hex digests; empty when the digest cannot be computed.
std::string md5(const std::string& s);
std::string sha256(const std::string& s);
std::string base64(const std::string& s);
// A random version-4 UUID text from the cryptographic generator (the client nonce).
std::string random_uuid();

// Parses an auth-parameter list (the text after the scheme name) into `map`;
// names already present keep their value.
bool parse_auth_params(const std::string& text, ParamMap& map);

// Digest value for a parsed challenge, with a given client nonce.
bool build_digest(ParamMap& map, const std::string& cnonce, std::string& out);

// The value for a 401 challenge. False when there are no credentials, when the
// request already carried Authorization, when there is no challenge at all, or
// when the challenge offers no Digest and Basic is not both offered and inside
// TLS (`overTls`): the password never travels readable on a plain connection,
// nor to a Digest or an unknown challenge.
// True when the challenge offers Basic and no Digest.
bool basic_only(const std::string& challenge);

bool generate_authorization(const std::string& user, const std::string& password, const std::string& challenge,
                            const std::string& method, const std::string& uri, bool alreadyAuthorized, bool overTls,
                            std::string& out);

}  // namespace bv::http_auth
