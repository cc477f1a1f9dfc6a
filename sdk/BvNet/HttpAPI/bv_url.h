#pragma once
// A small URL split (Boost 1.74 has no URL library) and the text checks that
// keep outside input out of request lines and headers.
#include <string>

namespace bv {

struct url_parts
{
    std::string scheme;  // lower case
    std::string host;    // without brackets for IPv6
    int port = 0;
    std::string target;  // path, then "?" and the query when there is one
    bool is_ssl = false; // every scheme but "http"
};

// "scheme://[user@]host[:port][/path][?query][#fragment]"; false for a missing
// scheme or host, a bad port, or control characters and spaces anywhere.
bool parse_url(const std::string& url, url_parts& out);

// RFC 3986 unreserved characters stay, every other byte becomes %XX.
std::string percent_encode(const std::string& text);

// path "?" key "=" the percent-encoded value; false when the value holds CR or LF.
bool query_target(const std::string& path, const std::string& key, const std::string& value, std::string& out);

// No CR, LF or other control characters (tab allowed in header values).
bool is_clean_header_value(const std::string& text);
// A request target: not empty, no control characters and no spaces.
bool is_clean_target(const std::string& target);

}  // namespace bv
