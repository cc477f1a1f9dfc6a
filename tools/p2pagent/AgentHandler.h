#pragma once
// What the agent answers. There is no P2P relay service to reach here, so address checks
// succeed (the caller keeps the port it has) and every request for a P2P path fails with
// "no relay reachable".
#include "HttpRequestParser.h"

#include <string>

namespace p2pagent {

struct HttpResponse
{
    int status = 200;
    std::string body;       // JSON
    bool stopAgent = false; // "/Stop": end the process once the answer is sent
};

HttpResponse handleRequest(const HttpRequest &request);
HttpResponse errorResponse(int status, const std::string &text);

// The full response text (status line, headers, body); the connection closes after it.
std::string serialize(const HttpResponse &response);

}  // namespace p2pagent
