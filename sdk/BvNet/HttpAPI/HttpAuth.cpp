#include "HttpAuth.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace bv::http_auth {

namespace {

std::string HexDigest(const EVP_MD* md, const std::string& s)
{
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(s.data(), s.size(), d, &len, md, nullptr) != 1)
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out.push_back(kHex[d[i] >> 4]);
        out.push_back(kHex[d[i] & 15]);
    }
    return out;
}

bool IsSeparator(unsigned char c)
{
    static const std::string kSep = "()<>@,;:\\\"/[]?={}";
    return kSep.find(char(c)) != std::string::npos;
}

bool IsControl(unsigned char c) { return (c < 32 && c != '\t') || c == 127; }

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The scheme names of a challenge (tokens that start it or follow a comma and
// are not followed by "=").
bool OffersScheme(const std::string& challenge, const std::string& scheme)
{
    const std::string lc = Lower(challenge);
    size_t pos = 0;
    while ((pos = lc.find(scheme, pos)) != std::string::npos) {
        const bool startOk = pos == 0 || lc[pos - 1] == ' ' || lc[pos - 1] == ',' || lc[pos - 1] == '\t';
        const size_t end = pos + scheme.size();
        const bool endOk = end == lc.size() || lc[end] == ' ' || lc[end] == '\t' || lc[end] == ',';
        if (startOk && endOk)
            return true;
        pos = end;
    }
    return false;
}

}  // namespace

std::string md5(const std::string& s) { return HexDigest(EVP_md5(), s); }
std::string sha256(const std::string& s) { return HexDigest(EVP_sha256(), s); }

std::string base64(const std::string& s)
{
    std::string out(4 * ((s.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                                  reinterpret_cast<const unsigned char*>(s.data()), int(s.size()));
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

// From the system's cryptographic source, not a generator seeded with the time: a client
// nonce that can be guessed helps whoever replays or precomputes the answer.
std::string random_uuid()
{
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1)
        return std::string();
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);
    char t[37];
    std::snprintf(t, sizeof t, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return std::string(t, 36);
}

bool parse_auth_params(const std::string& text, ParamMap& map)
{
    size_t i = 0;
    const size_t n = text.size();
    auto skipWs = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    for (;;) {
        skipWs();
        std::string name;
        while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '=') {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (IsControl(c) || IsSeparator(c))
                return false;
            name.push_back(char(c));
            ++i;
        }
        skipWs();
        if (i >= n || text[i] != '=')
            return false;
        ++i;
        skipWs();
        std::string value;
        if (i < n && text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"') {
                unsigned char c = static_cast<unsigned char>(text[i]);
                if (c == '\\' && i + 1 < n) {
                    ++i;
                    c = static_cast<unsigned char>(text[i]);
                }
                if (IsControl(c))
                    return false;
                value.push_back(char(c));
                ++i;
            }
            if (i < n)
                ++i;  // the closing quote
        } else {
            while (i < n && text[i] != ',') {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                // A semicolon ends the list after a plain value as after a quoted one: what
                // follows it is ignored either way, not a reason to refuse the challenge.
                if (c == ';')
                    break;
                if (IsControl(c) || IsSeparator(c))
                    return false;
                value.push_back(char(c));
                ++i;
            }
        }
        map.emplace(name, value);
        skipWs();
        if (i >= n)
            return true;
        if (text[i] == ';')
            return true;
        if (text[i] != ',')
            return false;
        ++i;
        skipWs();
        if (i >= n)
            return true;
    }
}

namespace {

// A quoted-string of the header: quotes and backslashes escaped, so that a value the
// device chose cannot end the string and add parameters of its own.
bool Quoted(const std::string& v, std::string& out)
{
    out = "\"";
    for (unsigned char c : v) {
        if (IsControl(c))
            return false;
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(char(c));
    }
    out.push_back('"');
    return true;
}

bool IsToken(const std::string& v)
{
    if (v.empty())
        return false;
    for (unsigned char c : v)
        if (IsControl(c) || IsSeparator(c) || c == ' ' || c == '\t' || c >= 127)
            return false;
    return true;
}

bool IsNonceCount(const std::string& v)
{
    if (v.size() != 8)
        return false;
    for (unsigned char c : v)
        if (!std::isxdigit(c))
            return false;
    return true;
}

// The qop to answer with: "auth" when the device offers it (alone or in a list), else the
// single value it offers; empty for a challenge without qop (the RFC 2069 form). One value,
// not the offered list echoed: a device that checks the answer knows only its own values.
bool ChooseQop(const std::string& offered, std::string& qop)
{
    qop.clear();
    if (offered.empty())
        return true;
    std::string item;
    std::vector<std::string> items;
    for (size_t i = 0; i <= offered.size(); ++i) {
        if (i == offered.size() || offered[i] == ',') {
            size_t a = item.find_first_not_of(" \t"), b = item.find_last_not_of(" \t");
            if (a != std::string::npos)
                items.push_back(item.substr(a, b - a + 1));
            item.clear();
        } else {
            item.push_back(offered[i]);
        }
    }
    for (const auto& it : items)
        if (it == "auth") {
            qop = it;
            return true;
        }
    if (items.size() == 1 && IsToken(items[0])) {
        qop = items[0];
        return true;
    }
    return false;
}

// Position just after the Digest scheme name (any case, as a whole token), or npos.
size_t AfterDigestScheme(const std::string& challenge)
{
    const std::string lc = Lower(challenge);
    size_t pos = 0;
    while ((pos = lc.find("digest", pos)) != std::string::npos) {
        const bool startOk = pos == 0 || lc[pos - 1] == ' ' || lc[pos - 1] == ',' || lc[pos - 1] == '\t';
        const size_t end = pos + 6;
        const bool endOk = end == lc.size() || lc[end] == ' ' || lc[end] == '\t';
        if (startOk && endOk)
            return end;
        pos = end;
    }
    return std::string::npos;
}

}  // namespace

bool build_digest(ParamMap& map, const std::string& cnonce, std::string& out)
{
    auto get = [&map](const char* k) {
        auto it = map.find(k);
        return it == map.end() ? std::string() : it->second;
    };
    if (map.count("stale") && map["stale"] == "false")
        return false;
    if (cnonce.empty())
        return false;
    std::string qop;
    if (!ChooseQop(get("qop"), qop))
        return false;
    const std::string algorithm = get("algorithm");
    // Written without quotes: only a plain token may go there.
    if (!algorithm.empty() && !IsToken(algorithm))
        return false;
    map["cnonce"] = cnonce;
    if (!map.count("nc"))
        map["nc"] = "00000001";
    // Written without quotes too: a count the challenge carried must be eight hex digits.
    if (!IsNonceCount(get("nc")))
        return false;
    auto H = [&algorithm](const std::string& s) { return algorithm == "SHA-256" ? sha256(s) : md5(s); };
    const bool userhash = get("userhash") == "true";
    const std::string realm = get("realm");
    const std::string U = userhash ? H(get("username") + ":" + realm) : get("username");
    const std::string ha1 = H(U + ":" + realm + ":" + get("pwd"));
    const std::string ha2 = H(get("method") + ":" + get("uri"));
    // Without qop the older form: no client nonce or count enters the response. A device that
    // offers no qop checks the response of that form; one hashed with an empty qop, a client
    // nonce and a count would never match it.
    const std::string response = qop.empty()
        ? H(ha1 + ":" + get("nonce") + ":" + ha2)
        : H(ha1 + ":" + get("nonce") + ":" + get("nc") + ":" + cnonce + ":" + qop + ":" + ha2);
    if (ha1.empty() || ha2.empty() || response.empty())
        return false;
    std::string qU, qRealm, qNonce, qUri, qQop, qCnonce, qResponse;
    if (!Quoted(U, qU) || !Quoted(realm, qRealm) || !Quoted(get("nonce"), qNonce) || !Quoted(get("uri"), qUri)
        || !Quoted(qop, qQop) || !Quoted(cnonce, qCnonce) || !Quoted(response, qResponse))
        return false;
    std::string v = "Digest username=" + qU;
    if (userhash)
        v += ",userhash=\"true\"";
    v += ",realm=" + qRealm + ",nonce=" + qNonce + ",uri=" + qUri;
    if (!qop.empty())
        v += ",qop=" + qQop + ",cnonce=" + qCnonce + ",nc=" + get("nc");
    if (!algorithm.empty())
        v += ",algorithm=" + algorithm;
    v += ",response=" + qResponse;
    out = v;
    return true;
}

bool basic_only(const std::string& challenge)
{
    return AfterDigestScheme(challenge) == std::string::npos && OffersScheme(challenge, "basic");
}

bool generate_authorization(const std::string& user, const std::string& password, const std::string& challenge,
                            const std::string& method, const std::string& uri, bool alreadyAuthorized, bool overTls,
                            std::string& out)
{
    if (user.empty() || password.empty() || alreadyAuthorized)
        return false;
    // Scheme names are case-insensitive.
    const size_t at = AfterDigestScheme(challenge);
    if (at != std::string::npos) {
        ParamMap map{{"username", user}, {"pwd", password}, {"uri", uri}, {"method", method}};
        if (!parse_auth_params(challenge.substr(at), map)) {
            std::printf("illegal param!!!!!!!!!!!!!!!!!!!!!402\n");
            return false;
        }
        return build_digest(map, random_uuid(), out);
    }
    // Basic is the password itself: only when asked for by name, and only inside TLS. A 401
    // without any challenge is a failure, never an invitation to send it.
    if (!overTls || !OffersScheme(challenge, "basic"))
        return false;
    out = "Basic " + base64(user + ":" + password);
    return true;
}

}  // namespace bv::http_auth
