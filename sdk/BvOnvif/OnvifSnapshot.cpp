/*
 * Fetches one picture from a camera over HTTP and stores it as a file. snapshotTarget cuts the
 * address into a request target and a port; fetchSnapshot asks without credentials first and, on a
 * 401, has snapshotAuthorization answer the challenges and asks once more. Nothing is kept between
 * calls: all state travels in the arguments and the HttpReply. Each failed step ends in false, and
 * `path` itself is written only by the closing rename.
 */
#include "OnvifSnapshot.h"

#include "BvStream.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

namespace bvonvif {

namespace {

constexpr size_t kMaxCredentials = 255;
constexpr size_t kMaxAuthorization = 1023;
constexpr size_t kLoginErrorWindow = 4096;

// The prefix must be given in lower case, because only the characters of `s` are lowered; a string
// shorter than the prefix does not match.
bool startsWithNoCase(const std::string& s, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

// A camera that refuses the login may answer 200 with "Login error" as its text: whatever the
// status, such an answer is no picture and gets no retry. Looked for where a camera writes it,
// in the head and the first 4096 bytes of the answer (the start of the body).
bool saysLoginError(const HttpReply& reply)
{
    static const char kText[] = "Login error";
    if (reply.head.find(kText) != std::string::npos)
        return true;
    // Four bytes stand for the blank line after the head: a head of 300 bytes leaves 3792 body
    // bytes to search. From 4092 bytes on the window is 0, and the test keeps the unsigned
    // subtraction from wrapping.
    const size_t used = reply.head.size() + 4;
    const size_t window = used < kLoginErrorWindow ? kLoginErrorWindow - used : 0;
    return reply.body.substr(0, window).find(kText) != std::string::npos;
}

}  // namespace

bool snapshotTarget(const std::string& uri, std::string& target, uint16_t& port)
{
    target.clear();
    port = 80;
    if (uri.size() > 2048 || !startsWithNoCase(uri, "http://"))
        return false;
    for (unsigned char c : uri)
        if (c <= 0x20 || c == 0x7F)
            return false;
    const size_t start = 7;
    size_t end = uri.find_first_of("/?#", start);
    if (end == std::string::npos)
        end = uri.size();
    std::string authority = uri.substr(start, end - start);
    // The last @ ends the user information, so an @ inside a password does not cut the host short.
    // The login in the address is dropped.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    if (authority.empty())
        return false;
    // Colons inside brackets belong to an IPv6 host, so the port is looked for from the closing
    // bracket on: "[::1]:81" gives 81. An unclosed bracket is refused.
    const size_t close = authority[0] == '[' ? authority.find(']') : 0;
    if (close == std::string::npos)
        return false;
    const size_t colon = authority.find(':', close);
    if (colon != std::string::npos && colon + 1 < authority.size()) {
        const std::string p = authority.substr(colon + 1);
        // Five characters at most keep strtol far from overflow; 99999 gets past here and fails
        // the range test.
        if (p.size() > 5)
            return false;
        for (char c : p)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
        const long n = std::strtol(p.c_str(), nullptr, 10);
        if (n < 1 || n > 65535)
            return false;
        port = uint16_t(n);
    }
    target = uri.substr(end);
    const size_t hash = target.find('#');
    if (hash != std::string::npos)
        target.erase(hash);
    // A request target must begin with a slash: "?x=1#top" has lost its fragment above and becomes
    // "/?x=1", and an empty rest becomes "/".
    if (target.empty() || target[0] != '/')
        target = "/" + target;
    return true;
}

std::string snapshotAuthorization(const std::vector<std::string>& challenges, const std::string& user,
                                  const std::string& password, const std::string& host, const std::string& target)
{
    if (user.size() + password.size() + 1 > kMaxCredentials)
        return std::string();
    for (const std::string& c : challenges) {
        if (!startsWithNoCase(c, "digest"))
            continue;
        // The first Digest challenge decides: when it cannot be answered within the size limit,
        // later challenges are not tried.
        std::string value;
        if (challenge2auth(c.c_str(), user.c_str(), password.c_str(), host.c_str(), target.c_str(), "GET", value,
                           nullptr) == 0 &&
            value.size() <= kMaxAuthorization)
            return value;
        return std::string();
    }
    // Basic would send the password readable by anyone on the way: the address is plain HTTP.
    for (const std::string& c : challenges)
        if (startsWithNoCase(c, "basic")) {
            std::fprintf(stderr, "onvif: snapshot refused: the camera offers only Basic authentication, which "
                                 "would send the password readable over plain HTTP\n");
            break;
        }
    return std::string();
}

bool fetchSnapshot(const std::string& host, uint16_t port, const std::string& target, const std::string& user,
                   const std::string& password, const std::string& path, const HttpTimeouts& timeouts,
                   const std::atomic<bool>* cancel)
{
    HttpReply reply = httpGet(host, port, target, std::string(), kMaxSnapshotBody, timeouts, cancel);
    if (saysLoginError(reply))
        return false;
    if (reply.status == 401) {
        const std::string auth = snapshotAuthorization(reply.challenges, user, password, host, target);
        if (auth.empty())
            return false;
        // The only retry: a second 401 falls through to the status test below and fails.
        reply = httpGet(host, port, target, auth, kMaxSnapshotBody, timeouts, cancel);
        if (saysLoginError(reply))
            return false;
    }
    // Cancellation is looked at again after the download, so that a stopped caller gets no file.
    if (reply.status != 200 || reply.body.empty() || (cancel && cancel->load()))
        return false;
    const std::string part = path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(reply.body.data(), 1, reply.body.size(), f) == reply.body.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can show here although
    // fwrite succeeded. The rename runs only when both went well.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace bvonvif
