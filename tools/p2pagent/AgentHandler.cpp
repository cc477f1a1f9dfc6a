/*
 * Turns one parsed HTTP request into one JSON response for the local P2P agent, with no socket
 * work of its own. handleRequest checks the path, then the method, then the body, and passes the
 * parsed object to a handler; serialize makes the bytes to send. The handlers read two
 * process-wide tables, which parseRoute with addRoute and parseMediaPort with addMediaPort fill
 * beforehand. Nothing here locks those tables, so requests and table changes have to run one at a
 * time.
 */
#include "AgentHandler.h"

#include <json/json.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace p2pagent {

namespace {

// Also names statuses that the handlers here do not return, because errorResponse accepts any
// status from its caller.
const char *reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
    }
}

// An empty indentation makes the writer put the whole value on one line.
std::string toJson(const Json::Value &v)
{
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, v);
}

// Parses a JSON object body; an empty body counts as an empty object where `allowEmpty`.
bool parseObject(const std::string &body, bool allowEmpty, Json::Value &out, std::string &error)
{
    // Handled before the parser, which would reject empty text. out becomes an empty object either
    // way; only the return value and the error depend on allowEmpty.
    if (body.empty()) {
        out = Json::Value(Json::objectValue);
        if (!allowEmpty)
            error = "a JSON object body is required";
        return allowEmpty;
    }
    Json::CharReaderBuilder b;
    b["collectComments"] = false;
    b["stackLimit"] = 32;
    // A repeated key is refused instead of one value silently winning, and so is text after the
    // object, such as "{} x".
    b["rejectDupKeys"] = true;
    b["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errs;
    // Valid JSON of another type, such as [1], is refused too, since the handlers look values up
    // by key. The caller gets a fixed message, not the parser's own text.
    if (!reader->parse(body.data(), body.data() + body.size(), &out, &errs) || !out.isObject()) {
        error = "the body is not a JSON object";
        return false;
    }
    return true;
}

// False only for a value of the wrong type. A missing or null key returns true and leaves out
// untouched, so the caller's initial value serves as the default.
bool optionalString(const Json::Value &obj, const char *key, std::string &out)
{
    if (!obj.isMember(key) || obj[key].isNull())
        return true;
    if (!obj[key].isString())
        return false;
    out = obj[key].asString();
    return true;
}

HttpResponse ok()
{
    Json::Value v(Json::objectValue);
    v["result"] = "success";
    return {200, toJson(v), false};
}

// The zeros tell the client that no path was opened; handleStart never hands out sequence number
// 0.
HttpResponse noRelay()
{
    Json::Value v(Json::objectValue);
    v["result"] = "fail";
    v["error"] = "no relay reachable";
    v["p2p_seq"] = 0;
    v["port"] = 0;
    return {503, toJson(v), false};
}

// The routes and the paths opened over them, by the sequence number the agent gave.
struct RouteTable
{
    // Keyed by the route's ID, which clients send as "ip or id".
    std::map<std::string, Route> routes;
    // Several numbers may stand for the same ID; each is removed by its own stop request.
    std::map<int, std::string> open;
    // The last number handed out. It is raised before use, so the first path gets 1.
    int nextSeq = 0;
};

// Built on first use, so routes can be added at any point of the start-up, whatever the order of
// static initialisation.
RouteTable &table()
{
    static RouteTable t;
    return t;
}

// Maps an address and its web port to the media port that /Check reports for them.
std::map<std::pair<std::string, unsigned>, unsigned> &mediaPorts()
{
    static std::map<std::pair<std::string, unsigned>, unsigned> m;
    return m;
}

// Accepts only text that is a port number to its last character: "80x" stops at the x and is
// refused. Empty text needs its own test because strtol leaves end at the terminator there. A
// number too large for long is clamped by strtol and then fails the range test.
bool portOf(const std::string &text, unsigned &port)
{
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 1 || v > 65535)
        return false;
    port = unsigned(v);
    return true;
}

// The result points into the route table and stays valid until that route is removed, so it must
// not be kept across clearRoutes(). Looking up a missing key in a const value yields null and adds
// nothing to the body.
const Route *findRoute(const Json::Value &body)
{
    const Json::Value &id = body["ip or id"];
    if (!id.isString())
        return nullptr;
    auto it = table().routes.find(id.asString());
    return it == table().routes.end() ? nullptr : &it->second;
}

HttpResponse handleStart(const Json::Value &body)
{
    std::string type;
    // The type is only checked for being text; the route is chosen by ID alone. A missing or null
    // ID passes here and ends as "no relay reachable", not as a bad request.
    if (!optionalString(body, "p2p type", type) || !(body["ip or id"].isString() || body["ip or id"].isNull()))
        return errorResponse(400, "\"p2p type\" and \"ip or id\" must be texts");
    const Route *r = findRoute(body);
    if (!r)
        return noRelay();
    RouteTable &t = table();
    // Sequence numbers start at 1 and skip 0 (0 means "no path" to the client).
    if (++t.nextSeq <= 0)
        t.nextSeq = 1;
    t.open[t.nextSeq] = r->id;
    Json::Value v(Json::objectValue);
    v["result"] = "success";
    v["p2p_seq"] = t.nextSeq;
    v["port"] = r->port;
    v["p2p_mode"] = r->mode;
    v["protocol"] = r->protocol;
    v["vid"] = 1;
    v["pid"] = 2;
    v["gid"] = 3;
    return {200, toJson(v), false};
}

// Stopping succeeds even without a number or with one that is not open, because erasing an absent
// key does nothing. A client may therefore repeat a stop.
HttpResponse handleStop(const Json::Value &body)
{
    const Json::Value &seq = body["p2p_seq"];
    if (!seq.isNull() && !seq.isIntegral())
        return errorResponse(400, "\"p2p_seq\" must be an integer");
    if (seq.isIntegral())
        table().open.erase(seq.asInt());
    return ok();
}

HttpResponse handleCheck(const Json::Value &body)
{
    std::string type, target;
    if (!optionalString(body, "p2p type", type) || !optionalString(body, "ip or id", target))
        return errorResponse(400, "\"p2p type\" and \"ip or id\" must be texts");
    if (body.isMember("web port") && !body["web port"].isNull() && !body["web port"].isIntegral())
        return errorResponse(400, "\"web port\" must be an integer");
    // An address needs no path through a relay: the check succeeds and reports no media port,
    // so the caller goes on with the port it already has. A P2P ID cannot be reached here.
    if (type.empty() || type == "ip") {
        const Json::Value &web = body["web port"];
        // The range is tested on the 64-bit value before it is narrowed, so 4294967376 is not
        // taken for port 80. A missing or unusable port counts as "no entry".
        const auto it = web.isIntegral() && web.asInt64() > 0 && web.asInt64() <= 65535
                            ? mediaPorts().find({target, unsigned(web.asInt64())})
                            : mediaPorts().end();
        if (it == mediaPorts().end())
            return ok();
        Json::Value v(Json::objectValue);
        v["result"] = "success";
        v["media_port"] = it->second;
        return {200, toJson(v), false};
    }
    // Other types succeed only for an ID that has a route, and report that route's port. A check
    // opens no path and uses up no sequence number.
    if (const Route *r = findRoute(body)) {
        HttpResponse res = ok();
        Json::Value v(Json::objectValue);
        v["result"] = "success";
        v["media_port"] = r->port;
        res.body = toJson(v);
        return res;
    }
    return noRelay();
}

}  // namespace

// Reads ID=PORT with an optional mode and protocol. The work is done on a local copy, so route
// changes only on success and error is set only on failure.
bool parseRoute(const std::string &text, Route &route, std::string &error)
{
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "a route is ID=PORT[,lan|p2p|relay[,media|http|https]]";
        return false;
    }
    // Parts left out of the text keep Route's own defaults, and these go through the same mode and
    // protocol check as given ones.
    Route r;
    r.id = text.substr(0, eq);
    std::vector<std::string> parts;
    std::string rest = text.substr(eq + 1);
    size_t at = 0;
    // "8000,relay,http" gives three parts. At least one part is stored in every case, so parts[0]
    // exists. A trailing comma, as in "8000,", adds an empty mode, which the check below refuses.
    while (true) {
        const size_t comma = rest.find(',', at);
        parts.push_back(rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    char *end = nullptr;
    const long port = std::strtol(parts[0].c_str(), &end, 10);
    if (parts[0].empty() || *end != '\0' || port < 1 || port > 65535 || parts.size() > 3) {
        error = "bad route \"" + text + "\"";
        return false;
    }
    r.port = unsigned(port);
    if (parts.size() > 1)
        r.mode = parts[1];
    if (parts.size() > 2)
        r.protocol = parts[2];
    if ((r.mode != "lan" && r.mode != "p2p" && r.mode != "relay") ||
        (r.protocol != "media" && r.protocol != "http" && r.protocol != "https")) {
        error = "bad route mode or protocol in \"" + text + "\"";
        return false;
    }
    route = r;
    return true;
}

bool parseMediaPort(const std::string &text, MediaPort &entry, std::string &error)
{
    // The last colon separates the web port, so the address may contain colons itself. In
    // "cam:80=9000" the colon is at 3 and the equals sign at 6, which gives web port 80 and media
    // port 9000.
    const size_t colon = text.rfind(':');
    const size_t eq = text.find('=');
    MediaPort m;
    // The position tests have to come first: they keep the length eq - colon - 1 from wrapping
    // round before substr uses it.
    if (colon == std::string::npos || eq == std::string::npos || colon == 0 || eq < colon ||
        !portOf(text.substr(colon + 1, eq - colon - 1), m.webPort) || !portOf(text.substr(eq + 1), m.mediaPort)) {
        error = "a media port is IP:WEBPORT=MEDIAPORT, not \"" + text + "\"";
        return false;
    }
    m.ip = text.substr(0, colon);
    entry = m;
    return true;
}

// A second entry for the same address and web port replaces the first.
void addMediaPort(const MediaPort &entry) { mediaPorts()[{entry.ip, entry.webPort}] = entry.mediaPort; }

void clearMediaPorts() { mediaPorts().clear(); }

// Adding an ID again replaces its route; numbers already open keep the ID and are not touched.
void addRoute(const Route &route) { table().routes[route.id] = route; }

// nextSeq is left as it is, so a path opened after clearing does not reuse the number of one
// opened before.
void clearRoutes()
{
    table().routes.clear();
    table().open.clear();
}

HttpResponse errorResponse(int status, const std::string &text)
{
    Json::Value v(Json::objectValue);
    v["result"] = "fail";
    v["error"] = text;
    return {status, toJson(v), false};
}

HttpResponse handleRequest(const HttpRequest &request)
{
    const std::string &path = request.path;
    // An unknown path is answered with 404 whatever its method; a known one gets 405 unless it is
    // a POST.
    const bool known = path == "/Check" || path == "/Stop" || path == "/StartP2P" || path == "/StopP2P";
    if (!known)
        return errorResponse(404, "unknown path");
    if (request.method != "POST")
        return errorResponse(405, "use POST");

    Json::Value body;
    std::string error;
    // Answered before the body is parsed, so /Stop works with an empty body. It only sets the
    // flag; ending the agent is left to the caller, which still has this reply to send.
    if (path == "/Stop") {
        HttpResponse r = ok();
        r.stopAgent = true;
        return r;
    }
    if (!parseObject(request.body, false, body, error))
        return errorResponse(400, error);
    if (path == "/Check")
        return handleCheck(body);
    if (path == "/StartP2P")
        return handleStart(body);
    // Only /StopP2P gets this far. A path added to the list above needs its own branch before this
    // line, or it would be handled as a stop.
    return handleStop(body);
}

// Content-Length is the body's size in bytes, which the client needs to find its end. HTTP
// requires the Allow header with a 405, and the empty line after Connection ends the headers.
std::string serialize(const HttpResponse &response)
{
    std::ostringstream s;
    s << "HTTP/1.1 " << response.status << ' ' << reasonPhrase(response.status) << "\r\n"
      << "Content-Type: application/json\r\n"
      << "Content-Length: " << response.body.size() << "\r\n";
    if (response.status == 405)
        s << "Allow: POST\r\n";
    s << "Connection: close\r\n\r\n" << response.body;
    return s.str();
}

}  // namespace p2pagent
