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

// A path the stand-in can open: a P2P ID that leads to a local port (a simulator), with the
// mode and protocol the agent reports ("--route ID=PORT[,lan|p2p|relay[,media|http|https]]").
struct Route
{
    std::string id;
    unsigned port = 0;
    std::string mode = "lan";
    std::string protocol = "media";
};
// Reads one --route value; false with `error` set when it is not one.
bool parseRoute(const std::string &text, Route &route, std::string &error);
// Routes of this process; an ID without a route keeps the refusal.
void addRoute(const Route &route);
void clearRoutes();

// The SDK port of a device reached by address, by its address and web port (the devices behind a
// switch's ports): "--media IP:WEBPORT=MEDIAPORT". An address without an entry is answered
// without a media port, so the caller keeps the port it has.
struct MediaPort
{
    std::string ip;
    unsigned webPort = 0;
    unsigned mediaPort = 0;
};
bool parseMediaPort(const std::string &text, MediaPort &entry, std::string &error);
void addMediaPort(const MediaPort &entry);
void clearMediaPorts();

HttpResponse handleRequest(const HttpRequest &request);
HttpResponse errorResponse(int status, const std::string &text);

// The full response text (status line, headers, body); the connection closes after it.
std::string serialize(const HttpResponse &response);

}  // namespace p2pagent
