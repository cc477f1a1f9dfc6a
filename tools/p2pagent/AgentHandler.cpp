#include "AgentHandler.h"

#include <json/json.h>

#include <memory>
#include <sstream>

namespace p2pagent {

namespace {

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

std::string toJson(const Json::Value &v)
{
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    return Json::writeString(w, v);
}

// Parses a JSON object body; an empty body counts as an empty object where `allowEmpty`.
bool parseObject(const std::string &body, bool allowEmpty, Json::Value &out, std::string &error)
{
    if (body.empty()) {
        out = Json::Value(Json::objectValue);
        if (!allowEmpty)
            error = "a JSON object body is required";
        return allowEmpty;
    }
    Json::CharReaderBuilder b;
    b["collectComments"] = false;
    b["stackLimit"] = 32;
    b["rejectDupKeys"] = true;
    b["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    std::string errs;
    if (!reader->parse(body.data(), body.data() + body.size(), &out, &errs) || !out.isObject()) {
        error = "the body is not a JSON object";
        return false;
    }
    return true;
}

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

HttpResponse noRelay()
{
    Json::Value v(Json::objectValue);
    v["result"] = "fail";
    v["error"] = "no relay reachable";
    v["p2p_seq"] = 0;
    v["port"] = 0;
    return {503, toJson(v), false};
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
    if (type.empty() || type == "ip")
        return ok();
    return noRelay();
}

}  // namespace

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
    const bool known = path == "/Check" || path == "/Stop" || path == "/StartP2P" || path == "/StopP2P";
    if (!known)
        return errorResponse(404, "unknown path");
    if (request.method != "POST")
        return errorResponse(405, "use POST");

    Json::Value body;
    std::string error;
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
        return noRelay();
    // "/StopP2P": no path was ever opened, so there is nothing to release.
    return ok();
}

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
