#pragma once
// Devices given by directory ID or DDNS name: the requests to the directory and DDNS servers
// and the readers of their replies. The readers take the bytes as received (at most the
// 8,192-byte reply buffer, not terminated) and accept only an address that is a dotted IPv4
// address or a host name, and a port from 1 to 65535.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bvnet {

constexpr size_t kDirectoryReplyCap = 8192;
constexpr uint16_t kDirectoryHttpPort = 80;
constexpr uint16_t kDirectorySvrInfoPort = 7026;

struct DirectoryAnswer
{
    std::string ip;
    uint16_t port = 0;
    std::string backupIp;  // "LocalIP" of a directory reply; empty when none or unusable
};

// Dotted IPv4 (four numbers 0-255) or a host name (labels of letters, digits and '-', at most
// 253 characters in all).
bool IsHostAddressText(const std::string& text);

// The request text of login type 1 ("/queryinfo.php"), 11 ("/get_info"), 10 ("DIRGETSVRINFO")
// or 23 ("GET /"); empty when the ID or the server cannot travel safely in it (the ID goes
// percent-encoded into the HTTP queries; in the "DIRGETSVRINFO" line it must be printable
// ASCII without spaces; the server must be an address text).
std::string DirectoryRequest(uint32_t loginType, const std::string& id, const std::string& server);

// "<response ...>" with "RemoteIP", "MediaPort" and optionally "LocalIP" (types 1 and 11).
bool ReadDirectoryReply(const char* data, size_t len, DirectoryAnswer& out);
// "IP: " and "STREAM_PORT: " lines (type 10).
bool ReadSvrInfoReply(const char* data, size_t len, DirectoryAnswer& out);
// The host of the "Location:" header's "http://" address (type 23); the port is not read.
bool ReadDdnsLocation(const char* data, size_t len, std::string& host);

// Type 10 is answered only for the built-in DDNS server names. That table is configuration
// this build does not have, so it is empty and no server is known.
bool IsKnownDdnsServer(const std::string& server);

}  // namespace bvnet
