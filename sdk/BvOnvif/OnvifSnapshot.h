#pragma once
// The camera's own snapshot: one HTTP GET of its snapshot address, answered once with Digest
// (never Basic: the address is plain HTTP and Basic is the password in Base64), the picture written to a temporary file
// that is renamed only when the whole picture arrived.
#include "HttpPost.h"

#include <atomic>
#include <string>

namespace bvonvif {

constexpr size_t kMaxSnapshotBody = 16u * 1024 * 1024;

// The target to ask the login address for: an http:// address's path and query (case kept);
// false for any other scheme or a malformed address. `port` gets its port (80 when none).
bool snapshotTarget(const std::string& uri, std::string& target, uint16_t& port);

// The Authorization value answering the challenges of a refused GET, or "" when none can be
// answered (Basic or another scheme without Digest, credentials or value out of bounds).
std::string snapshotAuthorization(const std::vector<std::string>& challenges, const std::string& user,
                                  const std::string& password, const std::string& host, const std::string& target);

// True when the picture was written to `path`.
bool fetchSnapshot(const std::string& host, uint16_t port, const std::string& target, const std::string& user,
                   const std::string& password, const std::string& path, const HttpTimeouts& timeouts,
                   const std::atomic<bool>* cancel);

}  // namespace bvonvif
