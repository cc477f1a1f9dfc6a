#include "bv_url.h"

#include <algorithm>
#include <cctype>

namespace bv {

namespace {
bool IsCtl(unsigned char c) { return c < 32 || c == 127; }
}  // namespace

bool is_clean_header_value(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char ch) {
        const unsigned char c = static_cast<unsigned char>(ch);
        return IsCtl(c) && c != '\t';
    });
}

bool is_clean_target(const std::string& target)
{
    return !target.empty() && std::none_of(target.begin(), target.end(), [](char ch) {
        const unsigned char c = static_cast<unsigned char>(ch);
        return IsCtl(c) || c == ' ';
    });
}

bool parse_url(const std::string& url, url_parts& out)
{
    if (!is_clean_target(url))
        return false;
    const size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0)
        return false;
    url_parts p;
    p.scheme = url.substr(0, sep);
    // Schemes are case-insensitive: "HTTP://" names a plain web port, where a TLS hello would
    // only fail.
    std::transform(p.scheme.begin(), p.scheme.end(), p.scheme.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (char c : p.scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    p.is_ssl = p.scheme != "http";
    p.port = p.is_ssl ? 443 : 80;
    const size_t authStart = sep + 3;
    size_t authEnd = url.find_first_of("/?#", authStart);
    if (authEnd == std::string::npos)
        authEnd = url.size();
    std::string authority = url.substr(authStart, authEnd - authStart);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);  // credentials in a URL are not sent
    std::string portText;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        p.host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':')
                return false;
            portText = rest.substr(1);
        }
    } else {
        const size_t colon = authority.find(':');
        p.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            portText = authority.substr(colon + 1);
    }
    if (p.host.empty())
        return false;
    if (!portText.empty()) {
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), ::isdigit))
            return false;
        p.port = std::stoi(portText);
        if (p.port < 1 || p.port > 65535)
            return false;
    }
    std::string rest = url.substr(authEnd);
    const size_t hash = rest.find('#');
    if (hash != std::string::npos)
        rest.resize(hash);
    if (rest.empty() || rest[0] == '?')
        rest.insert(0, "/");
    p.target = rest;
    out = p;
    return true;
}

std::string percent_encode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

bool query_target(const std::string& path, const std::string& key, const std::string& value, std::string& out)
{
    if (value.find_first_of("\r\n") != std::string::npos || !is_clean_target(path))
        return false;
    out = path + "?" + key + "=" + percent_encode(value);
    return true;
}

}  // namespace bv
