/*
 * Collects bytes until the blank line that ends the head, checks the head in one go, then waits
 * for exactly Content-Length body bytes. feed() takes pieces of any size; m_buffer holds the
 * unfinished head first and only body bytes after that. parseHead() returns NeedMore on success so
 * that feed() carries on to the body. Complete and Error are final: later feed() calls ignore
 * their data, and request() holds a whole request only after Complete.
 */
#include "HttpRequestParser.h"

#include <algorithm>
#include <cctype>

namespace p2pagent {

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string trim(const std::string &s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool isToken(const std::string &s)
{
    if (s.empty())
        return false;
    for (unsigned char c : s) {
        if (!(std::isalnum(c) || std::string("!#$%&'*+-.^_`|~").find(char(c)) != std::string::npos))
            return false;
    }
    return true;
}

// Accepts only a leading slash followed by bytes 0x21 to 0x7E, so "*", absolute URLs and raw UTF-8
// are refused.
bool isPrintableTarget(const std::string &s)
{
    if (s.empty() || s[0] != '/')
        return false;
    for (unsigned char c : s) {
        if (c <= 0x20 || c >= 0x7F)
            return false;
    }
    return true;
}

}  // namespace

HttpRequestParser::State HttpRequestParser::fail(int status, const std::string &text)
{
    m_errorStatus = status;
    m_errorText = text;
    m_state = State::Error;
    return m_state;
}

HttpRequestParser::State HttpRequestParser::parseHead(const std::string &head)
{
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    // For "GET /a?x=1 HTTP/1.1" sp1 is 3 and sp2 is 10, which gives the target "/a?x=1" and the
    // path "/a".
    const size_t sp1 = requestLine.find(' ');
    const size_t sp2 = sp1 == std::string::npos ? std::string::npos : requestLine.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos || requestLine.find(' ', sp2 + 1) != std::string::npos)
        return fail(400, "malformed request line");
    m_request.method = requestLine.substr(0, sp1);
    m_request.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string version = requestLine.substr(sp2 + 1);
    if (!isToken(m_request.method))
        return fail(400, "malformed method");
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return fail(505, "unsupported HTTP version");
    if (!isPrintableTarget(m_request.target))
        return fail(400, "malformed target");
    m_request.path = m_request.target.substr(0, m_request.target.find('?'));

    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos)
            end = head.size();
        const std::string line = head.substr(pos, end - pos);
        // After the last line, which has no line break of its own, this goes past head.size() and
        // ends the loop.
        pos = end + 2;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            return fail(400, "malformed header");
        const std::string name = line.substr(0, colon);
        if (!isToken(name))
            return fail(400, "malformed header name");
        const std::string key = lower(name);
        const std::string value = trim(line.substr(colon + 1));
        // A repeated header overwrites the earlier value, but two different lengths would leave
        // the end of the body ambiguous. The values are compared as text, so "5" and "05"
        // conflict.
        if (key == "content-length" && m_request.headers.count(key) && m_request.headers[key] != value)
            return fail(400, "conflicting Content-Length");
        m_request.headers[key] = value;
        if (m_request.headers.size() > 64)
            return fail(431, "too many headers");
    }

    if (m_request.headers.count("transfer-encoding"))
        return fail(411, "chunked bodies are not accepted; send Content-Length");
    m_bodyLength = 0;
    const auto cl = m_request.headers.find("content-length");
    if (cl != m_request.headers.end()) {
        const std::string &v = cl->second;
        // Nine digits give at most 999999999, which fits even a 32-bit unsigned long, so
        // std::stoul cannot throw.
        if (v.empty() || v.size() > 9 || !std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c); }))
            return fail(400, "malformed Content-Length");
        m_bodyLength = size_t(std::stoul(v));
        if (m_bodyLength > kMaxBodyBytes)
            return fail(413, "body too large");
    }
    m_headDone = true;
    return State::NeedMore;
}

HttpRequestParser::State HttpRequestParser::feed(const char *data, size_t size)
{
    if (m_state != State::NeedMore)
        return m_state;
    m_buffer.append(data, size);
    if (!m_headDone) {
        const size_t headEnd = m_buffer.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            if (m_buffer.size() > kMaxHeaderBytes)
                return fail(431, "request head too large");
            return State::NeedMore;
        }
        // The terminator can arrive in the piece that crosses the limit: 8192 bytes without it
        // still give NeedMore, and the next piece may put it at 10000.
        if (headEnd > kMaxHeaderBytes)
            return fail(431, "request head too large");
        const std::string head = m_buffer.substr(0, headEnd);
        m_buffer.erase(0, headEnd + 4);
        if (parseHead(head) == State::Error)
            return m_state;
    }
    // Without Content-Length m_bodyLength is 0, so a bare GET completes at once, while a second
    // request sent in the same piece is an error.
    if (m_buffer.size() > m_bodyLength)
        return fail(400, "more bytes than Content-Length");
    if (m_buffer.size() < m_bodyLength)
        return State::NeedMore;
    m_request.body = m_buffer;
    m_buffer.clear();
    m_state = State::Complete;
    return m_state;
}

}  // namespace p2pagent
