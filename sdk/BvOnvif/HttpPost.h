#pragma once
// SOAP's transport: one HTTP/1.1 POST per call over a fresh TCP connection, bounded in time
// and size. A cancel flag ends any wait within 10 ms.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace bvonvif {

struct HttpTimeouts
{
    int connectMs = 30000;
    int sendMs = 20000;
    int receiveMs = 30000;
};

struct HttpReply
{
    int status = 0;          // HTTP status; 0 when no answer arrived
    std::string head;        // the answer's head, without its blank line
    std::string body;
    std::string error;       // why no usable answer came (transport, limits)
    std::vector<std::string> challenges;  // WWW-Authenticate values, at most 8
};

constexpr size_t kMaxHttpHead = 16 * 1024;
constexpr size_t kMaxHttpBody = 1024 * 1024;

HttpReply httpPost(const std::string& host, uint16_t port, const std::string& path, const std::string& body,
                   const std::string& contentType, const HttpTimeouts& timeouts,
                   const std::atomic<bool>* cancel = nullptr);
// The head of an answer (without its blank line): status, Content-Length (above maxBody refused),
// chunked transfer and the challenges. False with reply.error set when it is refused.
bool readHttpHead(const std::string& head, size_t maxBody, HttpReply& reply, long& contentLength, bool& chunked);
// A chunked body decoded; false when malformed or above maxBody; complete once the last chunk came.
bool dechunkBody(const std::string& in, std::string& out, bool& complete, size_t maxBody);

// A GET of `target` (sent as given) with an optional Authorization value; bodies above maxBody
// are refused.
HttpReply httpGet(const std::string& host, uint16_t port, const std::string& target, const std::string& authorization,
                  size_t maxBody, const HttpTimeouts& timeouts, const std::atomic<bool>* cancel = nullptr);

}  // namespace bvonvif
