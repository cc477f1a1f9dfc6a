#pragma once
// Incremental parser of one HTTP/1.x request, with hard limits on every part, for the
// loopback agent. Anything it does not understand is an error with the status to answer.
#include <cstddef>
#include <map>
#include <string>

namespace p2pagent {

struct HttpRequest
{
    std::string method;
    std::string target;  // as sent, query included
    std::string path;    // target without the query
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

class HttpRequestParser
{
public:
    enum class State { NeedMore, Complete, Error };

    static constexpr size_t kMaxHeaderBytes = 8 * 1024;
    static constexpr size_t kMaxBodyBytes = 64 * 1024;

    // Appends received bytes and tries to finish the request.
    State feed(const char *data, size_t size);

    const HttpRequest &request() const { return m_request; }
    int errorStatus() const { return m_errorStatus; }
    const std::string &errorText() const { return m_errorText; }

private:
    State fail(int status, const std::string &text);
    State parseHead(const std::string &head);

    std::string m_buffer;
    HttpRequest m_request;
    bool m_headDone = false;
    size_t m_bodyLength = 0;
    int m_errorStatus = 0;
    std::string m_errorText;
    State m_state = State::NeedMore;
};

}  // namespace p2pagent
