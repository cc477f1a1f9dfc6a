#include "DirectoryReply.h"

#include <string_view>

namespace bvnet {

namespace {

bool DirectoryIsDigit(char c) { return c >= '0' && c <= '9'; }

bool DirectoryIsAlnum(char c)
{
    return DirectoryIsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool DirectoryIsDottedIPv4(std::string_view t)
{
    int parts = 0;
    size_t i = 0;
    while (i <= t.size()) {
        size_t digits = 0;
        unsigned value = 0;
        while (i < t.size() && DirectoryIsDigit(t[i]) && digits < 4) {
            value = value * 10 + unsigned(t[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        ++parts;
        if (i == t.size())
            break;
        if (t[i] != '.')
            return false;
        ++i;
    }
    return parts == 4;
}

// A decimal port as a C reader would take it (leading blanks, digits up to the first other
// character), but only from 1 to 65535.
bool DirectoryReadPort(std::string_view t, uint16_t& port)
{
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    unsigned long value = 0;
    size_t digits = 0;
    for (; i < t.size() && DirectoryIsDigit(t[i]); ++i, ++digits) {
        value = value * 10 + unsigned(t[i] - '0');
        if (value > 65535)
            return false;
    }
    if (digits == 0 || value == 0)
        return false;
    port = uint16_t(value);
    return true;
}

// The text between the '>' after `name` and the '<' before the following "/name".
bool DirectoryTagText(std::string_view s, std::string_view name, std::string_view& value)
{
    const size_t at = s.find(name);
    if (at == std::string_view::npos)
        return false;
    const size_t gt = s.find('>', at + name.size());
    if (gt == std::string_view::npos)
        return false;
    const std::string closing = "/" + std::string(name);
    const size_t end = s.find(closing, gt + 1);
    if (end == std::string_view::npos)
        return false;
    const size_t lt = s.rfind('<', end);
    if (lt == std::string_view::npos || lt <= gt)
        return false;
    value = s.substr(gt + 1, lt - gt - 1);
    return true;
}

// The text after `key` up to the next CR LF.
bool DirectoryLineValue(std::string_view s, std::string_view key, std::string_view& value)
{
    const size_t at = s.find(key);
    if (at == std::string_view::npos)
        return false;
    const size_t from = at + key.size();
    const size_t end = s.find("\r\n", from);
    if (end == std::string_view::npos)
        return false;
    value = s.substr(from, end - from);
    return true;
}

std::string DirectoryQueryText(const std::string& id)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : id) {
        if (DirectoryIsAlnum(char(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

bool IsHostAddressText(const std::string& text)
{
    const std::string_view t(text);
    if (t.empty() || t.size() > 253)
        return false;
    if (t.find_first_not_of("0123456789.") == std::string_view::npos)
        return DirectoryIsDottedIPv4(t);
    size_t label = 0;
    for (size_t i = 0; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == '.') {
            if (label == 0 || label > 63 || t[i - 1] == '-' || t[i - label] == '-')
                return false;
            label = 0;
        } else if (DirectoryIsAlnum(t[i]) || t[i] == '-') {
            ++label;
        } else {
            return false;
        }
    }
    return true;
}

std::string DirectoryRequest(uint32_t loginType, const std::string& id, const std::string& server)
{
    if (!IsHostAddressText(server))
        return {};
    const std::string tail = " HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nHost: " + server + "\r\n\r\n";
    switch (loginType) {
    case 1:
        return id.empty() ? std::string() : "GET /queryinfo.php?DevID=" + DirectoryQueryText(id) + "?" + tail;
    case 11:
        return id.empty() ? std::string() : "GET /get_info?dev_id=" + DirectoryQueryText(id) + tail;
    case 10:
        if (id.empty())
            return {};
        for (unsigned char c : id) {
            if (c < 0x21 || c > 0x7E)
                return {};
        }
        return "DIRGETSVRINFO BMSP/0.3\r\nID:" + id + "\r\n\r\n\r\n";
    case 23:
        return "GET /" + tail;
    default:
        return {};
    }
}

bool ReadDirectoryReply(const char* data, size_t len, DirectoryAnswer& out)
{
    if (!data)
        return false;
    const std::string_view all(data, len > kDirectoryReplyCap ? kDirectoryReplyCap : len);
    const size_t start = all.find("<response");
    if (start == std::string_view::npos)
        return false;
    const std::string_view s = all.substr(start);
    std::string_view ip, port, local;
    if (!DirectoryTagText(s, "RemoteIP", ip) || !DirectoryTagText(s, "MediaPort", port))
        return false;
    DirectoryAnswer a;
    a.ip.assign(ip.data(), ip.size());
    if (!IsHostAddressText(a.ip) || !DirectoryReadPort(port, a.port))
        return false;
    // The second address is only a fallback: one that is no address is left out.
    if (DirectoryTagText(s, "LocalIP", local)) {
        std::string backup(local.data(), local.size());
        if (IsHostAddressText(backup))
            a.backupIp = std::move(backup);
    }
    out = std::move(a);
    return true;
}

bool ReadSvrInfoReply(const char* data, size_t len, DirectoryAnswer& out)
{
    if (!data)
        return false;
    const std::string_view s(data, len > kDirectoryReplyCap ? kDirectoryReplyCap : len);
    std::string_view ip, port;
    if (!DirectoryLineValue(s, "IP: ", ip) || !DirectoryLineValue(s, "STREAM_PORT: ", port))
        return false;
    DirectoryAnswer a;
    a.ip.assign(ip.data(), ip.size());
    if (!IsHostAddressText(a.ip) || !DirectoryReadPort(port, a.port))
        return false;
    out = std::move(a);
    return true;
}

bool ReadDdnsLocation(const char* data, size_t len, std::string& host)
{
    if (!data)
        return false;
    const std::string_view s(data, len > kDirectoryReplyCap ? kDirectoryReplyCap : len);
    std::string_view value;
    if (!DirectoryLineValue(s, "Location:", value) && !DirectoryLineValue(s, "location:", value))
        return false;
    const size_t scheme = value.find("http://");
    if (scheme == std::string_view::npos)
        return false;
    std::string_view rest = value.substr(scheme + 7);
    size_t end = rest.find(':');
    if (end == std::string_view::npos)
        end = rest.find('/');
    std::string h(rest.substr(0, end == std::string_view::npos ? rest.size() : end));
    if (!IsHostAddressText(h))
        return false;
    host = std::move(h);
    return true;
}

bool IsKnownDdnsServer(const std::string& server)
{
    static const char* const kServers[] = {nullptr};
    for (const char* const* s = kServers; *s; ++s) {
        if (server == *s)
            return true;
    }
    return false;
}

}  // namespace bvnet
