// Stream address check, log redaction, the HTTP Digest answer and Base64.
#include "BvStream.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace bvstream {

namespace {

// Builds the address a stream is opened with, hides user information in text, computes the Digest
// answer to a camera's challenge and encodes Base64. checkStreamUri keeps only the port, path and
// query of the given address and puts the caller's host in it. challenge2auth runs in order:
// parseChallenge splits the challenge into a map, safeValue screens what will be quoted, and
// hashHex makes the chained hashes. No state is kept between calls.
constexpr size_t kMaxUri = 2048;

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool checkStreamUri(const std::string& uri, const std::string& host, std::string& out)
{
    out.clear();
    if (uri.size() > kMaxUri || uri.size() < 8 || host.empty())
        return false;
    if (lower(uri.substr(0, 7)) != "rtsp://")
        return false;
    for (unsigned char c : uri)
        if (c <= 0x20 || c == 0x7F)
            return false;  // nothing that could end the request line or hide a second address
    // The host goes into the result as it stands, so characters such as '/', '@' or a space, which
    // would change how the address is split, are refused here.
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            return false;
    const size_t authStart = 7;
    size_t authEnd = uri.find_first_of("/?#", authStart);
    if (authEnd == std::string::npos)
        authEnd = uri.size();
    std::string authority = uri.substr(authStart, authEnd - authStart);
    // The last '@' is the separator, so a password that itself holds an '@' is dropped whole.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);  // the camera's user information is never used
    if (authority.empty())
        return false;
    std::string port = "554";
    size_t colon;
    if (authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        // The search starts at the closing bracket, since the colons inside an IPv6 literal are
        // not port separators.
        colon = authority.find(':', close);
    } else {
        colon = authority.find(':');
    }
    if (colon != std::string::npos) {
        port = authority.substr(colon + 1);
        if (port.empty())
            port = "554";
        // Five digits at most keep strtol far from overflow; the range check below then refuses
        // values such as 70000.
        if (port.size() > 5)
            return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
        const long n = std::strtol(port.c_str(), nullptr, 10);
        if (n < 1 || n > 65535)
            return false;
        // Rewriting the number drops leading zeros.
        port = std::to_string(n);
    }
    std::string rest = uri.substr(authEnd);
    const size_t hash = rest.find('#');
    if (hash != std::string::npos)
        rest.erase(hash);
    // An address with no path, or with a query straight after the authority, still needs a path:
    // "?x=1" becomes "/?x=1".
    if (rest.empty() || rest[0] != '/')
        rest = "/" + rest;
    // A bare IPv6 host needs brackets, or its own colons would run into the port; one already
    // bracketed is left alone.
    const bool v6 = host.find(':') != std::string::npos && host[0] != '[';
    out = "rtsp://" + (v6 ? "[" + host + "]" : host) + ":" + port + rest;
    return true;
}

std::string redactUri(const std::string& text)
{
    std::string out = text;
    size_t pos = 0;
    while ((pos = out.find("://", pos)) != std::string::npos) {
        const size_t start = pos + 3;
        size_t end = start;
        while (end < out.size() && out[end] != '/' && out[end] != ' ' && out[end] != '\'' && out[end] != '"' &&
               out[end] != '\n')
            ++end;
        const size_t at = out.rfind('@', end == start ? start : end - 1);
        if (at != std::string::npos && at >= start && at < end) {
            out.replace(start, at + 1 - start, "***@");
            // Moves past the four characters of "***@", so the search goes on behind the
            // replacement.
            pos = start + 4;
        } else {
            pos = start;
        }
    }
    return out;
}

}  // namespace bvstream

namespace {

bool hashHex(const EVP_MD* md, const std::string& in, std::string& out)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(in.data(), in.size(), digest, &n, md, nullptr) != 1)
        return false;
    static const char hex[] = "0123456789abcdef";
    out.clear();
    for (unsigned i = 0; i < n; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return true;
}

// The parameters of one challenge: name=value or name="value", comma separated.
bool parseChallenge(const std::string& text, std::map<std::string, std::string>& fields)
{
    // Names are stored in lower case, and a repeated name keeps its last value. On false, fields
    // may already hold some of the parameters.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (text.size() - i < 6 || strncasecmp(text.c_str() + i, "Digest", 6) != 0)
        return false;
    i += 6;
    while (i < text.size()) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ','))
            ++i;
        const size_t nameStart = i;
        while (i < text.size() && text[i] != '=' && text[i] != ',' && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        std::string name = text.substr(nameStart, i - nameStart);
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= text.size() || text[i] != '=') {
            // A name without '=' is kept with an empty value. The index already stands on the
            // comma or the next name, so the loop still advances.
            if (!name.empty())
                fields[name] = "";
            continue;
        }
        ++i;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') {
                // A backslash is dropped and the character after it taken literally, so an escaped
                // quote does not end the value.
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                value += text[i++];
            }
            if (i >= text.size())
                return false;
            ++i;
        } else {
            while (i < text.size() && text[i] != ',' && !std::isspace(static_cast<unsigned char>(text[i])))
                value += text[i++];
        }
        if (!name.empty())
            fields[name] = value;
    }
    return true;
}

// A quote, backslash or control character could end a quoted field of the header early or start a
// new line, so such values are refused rather than escaped.
bool safeValue(const std::string& s)
{
    for (unsigned char c : s)
        if (c < 0x20 || c == '"' || c == '\\' || c == 0x7F)
            return false;
    return true;
}

}  // namespace

// Returns 0 with the header value in out, or -1 with out empty.
int challenge2auth(const char* challenge, const char* user, const char* password, const char* host, const char* path,
                   const char* method, std::string& out, std::map<std::string, std::string>* fieldsOut)
{
    out.clear();
    (void)host;
    if (!challenge || !user || !password || !path || !method)
        return -1;
    std::map<std::string, std::string> f;
    if (!parseChallenge(challenge, f))
        return -1;
    // Copied before the lookups below, which insert empty entries for missing names, and filled
    // even when the challenge is then refused.
    if (fieldsOut)
        *fieldsOut = f;
    const std::string realm = f["realm"], nonce = f["nonce"], opaque = f["opaque"];
    std::string algorithm = f.count("algorithm") ? f["algorithm"] : "MD5";
    // Upper case serves the comparison only; the answer repeats the algorithm as the camera
    // spelled it.
    std::string algoUpper = algorithm;
    for (char& c : algoUpper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    bool sess = false;
    const EVP_MD* md = nullptr;
    if (algoUpper == "MD5" || algoUpper == "MD5-SESS") {
        md = EVP_md5();
        sess = algoUpper == "MD5-SESS";
    } else if (algoUpper == "SHA-256" || algoUpper == "SHA-256-SESS") {
        md = EVP_sha256();
        sess = algoUpper == "SHA-256-SESS";
    } else {
        return -1;
    }
    if (nonce.empty() || !safeValue(realm) || !safeValue(nonce) || !safeValue(opaque) || !safeValue(user) ||
        !safeValue(path) || !safeValue(method))
        return -1;
    // qop: "auth" when offered (alone or in a list), none when the challenge names none.
    bool qopAuth = false;
    if (f.count("qop")) {
        std::string q = f["qop"];
        size_t p = 0;
        // The bound includes q.size(), so an empty list or a trailing comma gives one empty token,
        // which the two erases leave empty. "auth-int, auth" is accepted through its second token.
        while (p <= q.size()) {
            size_t e = q.find(',', p);
            if (e == std::string::npos)
                e = q.size();
            std::string t = q.substr(p, e - p);
            t.erase(0, t.find_first_not_of(' '));
            t.erase(t.find_last_not_of(' ') + 1);
            if (t == "auth")
                qopAuth = true;
            p = e + 1;
        }
        if (!qopAuth)
            return -1;
    }
    unsigned char rnd[8];
    if (RAND_bytes(rnd, sizeof rnd) != 1)
        return -1;
    char cnonce[17];
    // Each call writes two digits and a terminator that the next one overwrites; the last
    // terminator lands in cnonce[16].
    for (int i = 0; i < 8; ++i)
        std::snprintf(cnonce + 2 * i, 3, "%02x", rnd[i]);
    const std::string nc = "00000001";
    std::string ha1, ha2, response;
    if (!hashHex(md, std::string(user) + ":" + realm + ":" + password, ha1))
        return -1;
    // ha1 can be both input and output, because the joined string is a temporary made before
    // hashHex clears it.
    if (sess && !hashHex(md, ha1 + ":" + nonce + ":" + cnonce, ha1))
        return -1;
    if (!hashHex(md, std::string(method) + ":" + path, ha2))
        return -1;
    const std::string material =
        qopAuth ? ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":auth:" + ha2 : ha1 + ":" + nonce + ":" + ha2;
    if (!hashHex(md, material, response))
        return -1;
    out = "Digest username=\"" + std::string(user) + "\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\"" +
          path + "\", algorithm=" + algorithm + ", response=\"" + response + "\"";
    if (qopAuth)
        out += ", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\"";
    if (!opaque.empty())
        out += ", opaque=\"" + opaque + "\"";
    return 0;
}

// out needs four characters for every three input bytes begun, plus a terminator: 10 bytes take 16
// + 1. The returned length leaves the terminator out.
int CBvBase64::base64_bits_to_64(unsigned char* out, const unsigned char* in, int length)
{
    if (!out)
        return 0;
    if (!in || length <= 0) {
        out[0] = 0;
        return 0;
    }
    return EVP_EncodeBlock(out, in, length);
}
