/*
 * Builds SOAP 1.2 requests, posts them over HTTP and sorts each answer into one SoapResult. For an
 * authenticated request, call() first makes sure the camera's clock was read, then once() wraps
 * the body with envelope(), posts it and parses the reply into the SoapAnswer. The clock read goes
 * through once() too, without a token, so it never recurses into call(). The shared state is
 * m_clock, which readClock() sets and envelope() reads, and the public timeouts, which readClock()
 * lowers for its own request and then puts back.
 */
#include "SoapCall.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <ctime>

namespace bvonvif {

namespace ns {
const char kSoapEnv[] = "http://www.w3.org/2003/05/soap-envelope";
const char kSoap11Env[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kWsa[] = "http://www.w3.org/2005/08/addressing";
const char kWsse[] = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
const char kWsu[] = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
const char kDevice[] = "http://www.onvif.org/ver10/device/wsdl";
const char kMedia[] = "http://www.onvif.org/ver10/media/wsdl";
const char kMedia2[] = "http://www.onvif.org/ver20/media/wsdl";
const char kSchema[] = "http://www.onvif.org/ver10/schema";
const char kDiscovery[] = "http://schemas.xmlsoap.org/ws/2005/04/discovery";
const char kWsa2004[] = "http://schemas.xmlsoap.org/ws/2004/08/addressing";
}  // namespace ns

namespace {

const char kPasswordDigestType[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
const char kBase64Type[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-soap-message-security-1.0#Base64Binary";

// Accepts one to six decimal digits. A missing node, empty text, a sign or any other character
// gives -1, which the range checks in readClock() then reject. The length limit keeps atoi far
// from overflow.
int toInt(const XmlNode* n)
{
    if (!n)
        return -1;
    const std::string v = n->value();
    if (v.empty() || v.size() > 6)
        return -1;
    for (char c : v)
        if (c < '0' || c > '9')
            return -1;
    return std::atoi(v.c_str());
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 to the date (proleptic Gregorian), without the process's time zone.
long long daysFromCivil(int y, int m, int d)
{
    // The year is counted from March, so that a leap day comes last in it; January and February
    // belong to the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day within the March-based year, 0 for 1 March. For 1 January, m + 9 is 10 and (153 * 10 +
    // 2) / 5 gives 306.
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 itself: era 4, yoe 369, doe 135080, and 584388 + 135080 - 719468 is 0.
    return era * 146097 + (long long)doe - 719468;
}

// The fault is written back to XML and searched as text, so a match in the reason or detail counts
// as much as one in a code.
bool faultIsNotAuthorized(const XmlNode& fault)
{
    // SOAP 1.2: Code/Subcode/Value chains; any level naming NotAuthorized counts.
    std::string all = fault.toXml();
    return all.find("NotAuthorized") != std::string::npos || all.find("FailedAuthentication") != std::string::npos;
}

}  // namespace

std::string newUuidUrn()
{
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1)
        std::memset(b, 0, sizeof b);
    // Marks the UUID as version 4 with the standard variant: 0xff in byte 6 becomes 0x4f, and 0xff
    // in byte 8 becomes 0xbf.
    b[6] = (b[6] & 0x0f) | 0x40;
    b[8] = (b[8] & 0x3f) | 0x80;
    char out[64];
    std::snprintf(out, sizeof out,
                  "urn:uuid:%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                  b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

std::string base64Encode(const std::string& bytes)
{
    // EVP_EncodeBlock also writes a terminating NUL, hence the extra byte: 20 bytes of SHA-1 need
    // 4 * 7 = 28 characters in a buffer of 29. The resize below cuts the NUL off again.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    out.resize(size_t(n > 0 ? n : 0));
    return out;
}

std::string passwordDigest(const std::string& nonce, const std::string& created, const std::string& password)
{
    // The nonce enters as raw bytes, not in the Base64 form that the envelope carries.
    const std::string all = nonce + created + password;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(all.data(), all.size(), md, &len, EVP_sha1(), nullptr) != 1)
        return std::string();
    return base64Encode(std::string(reinterpret_cast<const char*>(md), len));
}

std::string utcText(std::time_t t)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string servicePath(const std::string& xaddr)
{
    // Only the first address of a list counts.
    std::string first = xaddr.substr(0, xaddr.find_first_of(" \t\r\n"));
    size_t start = 0;
    if (first.size() >= 7 && strncasecmp(first.c_str(), "http://", 7) == 0)
        start = 7;
    else if (first.size() >= 8 && strncasecmp(first.c_str(), "https://", 8) == 0)
        start = 8;
    else
        return "/";
    const size_t slash = first.find('/', start);
    if (slash == std::string::npos)
        return "/";
    return first.substr(slash);
}

std::time_t CameraClock::now() const
{
    // Whole seconds on the monotonic clock, so setting the computer's clock does not shift the
    // result. It has meaning only once `valid` is set.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - mark);
    return utcAtMark + std::time_t(elapsed.count());
}

// The cancel flag is kept as a plain pointer and passed to each post, so it must outlive the
// client.
SoapClient::SoapClient(std::string host, uint16_t port, std::string user, std::string password,
                       const std::atomic<bool>* cancel)
    : m_host(std::move(host)), m_port(port), m_user(std::move(user)), m_password(std::move(password)), m_cancel(cancel)
{
}

// `bodyXml` is inserted as it stands: it must be well-formed and declare its own prefixes.
std::string SoapClient::envelope(const std::string& bodyXml, bool auth) const
{
    std::string e = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<s:Envelope xmlns:s=\"";
    e += ns::kSoapEnv;
    e += "\" xmlns:a=\"";
    e += ns::kWsa;
    e += "\"><s:Header><a:MessageID>" + newUuidUrn() + "</a:MessageID>";
    // Without a known clock no token is written even when `auth` is set, and the camera decides
    // about the bare request.
    if (auth && m_clock.valid) {
        // The nonce comes from the system's random source: one built of the time, a counter and
        // random() can be foretold, which is what a nonce is there to prevent.
        unsigned char raw[16];
        if (RAND_bytes(raw, sizeof raw) == 1) {
            const std::string nonce(reinterpret_cast<const char*>(raw), sizeof raw);
            // One text serves both the digest and the Created element. Two readings of the clock
            // could fall in different seconds, and the digest would no longer match.
            const std::string created = utcText(m_clock.now());
            e += "<wsse:Security s:mustUnderstand=\"1\" xmlns:wsse=\"";
            e += ns::kWsse;
            e += "\" xmlns:wsu=\"";
            e += ns::kWsu;
            e += "\"><wsse:UsernameToken><wsse:Username>" + xmlEscape(m_user) + "</wsse:Username>";
            e += "<wsse:Password Type=\"";
            e += kPasswordDigestType;
            e += "\">" + passwordDigest(nonce, created, m_password) + "</wsse:Password>";
            // The Nonce names its encoding, as the Basic Security Profile asks of every Nonce
            // (servers that check it refuse one without). The token carries no wsu:Id: nothing
            // in the message refers to it.
            e += "<wsse:Nonce EncodingType=\"";
            e += kBase64Type;
            e += "\">" + base64Encode(nonce) + "</wsse:Nonce>";
            e += "<wsu:Created>" + created + "</wsu:Created></wsse:UsernameToken></wsse:Security>";
        }
    }
    e += "</s:Header><s:Body>" + bodyXml + "</s:Body></s:Envelope>";
    return e;
}

SoapResult SoapClient::once(const std::string& path, const std::string& bodyXml, bool auth, SoapAnswer& answer,
                             const std::string& action)
{
    // A second try must not show anything left from the first.
    answer = SoapAnswer();
    std::string type = "application/soap+xml; charset=utf-8";
    if (!action.empty())
        type += "; action=\"" + action + "\"";
    const HttpReply r = httpPost(m_host, m_port, path, envelope(bodyXml, auth), type, timeouts, m_cancel);
    answer.httpStatus = r.status;
    if (r.status == 0)
        return SoapResult::Transport;
    if (r.status == 401)
        return SoapResult::Refused;
    answer.doc = parseXml(r.body);
    if (!answer.doc.ok())
        return SoapResult::BadAnswer;
    const XmlNode& env = *answer.doc.root;
    // Answers in the SOAP 1.1 namespace are accepted too, though requests go out as 1.2.
    if (env.name != "Envelope" || (env.ns() != ns::kSoapEnv && env.ns() != ns::kSoap11Env))
        return SoapResult::BadAnswer;
    const XmlNode* body = env.child("Body", env.ns().c_str());
    if (!body)
        return SoapResult::BadAnswer;
    if (!body->children.empty())
        answer.body = body->children.front().get();
    if (answer.body && answer.body->name == "Fault") {
        const XmlNode* reason = answer.body->path("Reason/Text");
        answer.faultText = reason ? reason->value() : std::string();
        const bool refused = faultIsNotAuthorized(*answer.body);
        answer.body = nullptr;
        return refused ? SoapResult::Refused : SoapResult::Fault;
    }
    // Checked only after the fault, because faults usually come with an HTTP error status and
    // would otherwise end as BadAnswer. An empty Body ends here as well.
    if (r.status != 200 || !answer.body)
        return SoapResult::BadAnswer;
    return SoapResult::Ok;
}

SoapResult SoapClient::call(const std::string& path, const std::string& bodyXml, bool auth, SoapAnswer& answer,
                             const std::string& action)
{
    // The result is not checked: if the read fails, the request goes out without a token.
    if (auth && !m_clock.valid)
        readClock();
    SoapResult r = once(path, bodyXml, auth, answer, action);
    // A wrong password therefore costs at most two refused requests, and when the clock cannot be
    // read the first refusal stands.
    if (r == SoapResult::Refused && auth) {
        // The camera's clock may have jumped (or an NTP sync ran): read it again, once.
        if (readClock())
            r = once(path, bodyXml, auth, answer, action);
    }
    return r;
}

bool SoapClient::readClock(SoapAnswer* keep)
{
    // The clock read has 20 s for each step, less when the caller's frame is shorter.
    const HttpTimeouts callers = timeouts;
    // once() takes its limits from the member, so they are lowered in place: 60000 becomes 20000,
    // 5000 stays. They are restored before the first return.
    timeouts.connectMs = std::min(timeouts.connectMs, 20000);
    timeouts.sendMs = std::min(timeouts.sendMs, 20000);
    timeouts.receiveMs = std::min(timeouts.receiveMs, 20000);
    SoapAnswer a;
    const SoapResult r = once("/onvif/device_service",
                              std::string("<GetSystemDateAndTime xmlns=\"") + ns::kDevice + "\"/>", false, a);
    timeouts = callers;
    // On failure an earlier clock stays in force and `keep` is not written.
    if (r != SoapResult::Ok)
        return false;
    const XmlNode* utc = a.body->path("SystemDateAndTime/UTCDateTime");
    bool ok = false;
    if (utc) {
        const int y = toInt(utc->path("Date/Year")), mo = toInt(utc->path("Date/Month")),
                  d = toInt(utc->path("Date/Day"));
        const int h = toInt(utc->path("Time/Hour")), mi = toInt(utc->path("Time/Minute")),
                  s = toInt(utc->path("Time/Second"));
        const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The month is tested before it indexes `mdays`. February gains a day in leap years, and
        // second 60 is let through for a leap second.
        if (y >= 1970 && y < 10000 && mo >= 1 && mo <= 12 && d >= 1 &&
            d <= mdays[mo - 1] + (mo == 2 && isLeap(y) ? 1 : 0) && h >= 0 && h < 24 && mi >= 0 && mi < 60 &&
            s >= 0 && s < 61) {
            m_clock.valid = true;
            m_clock.mark = std::chrono::steady_clock::now();
            // 1970-01-02 00:01:05 gives 1 * 86400 + 0 + 60 + 5 = 86465.
            m_clock.utcAtMark = std::time_t(daysFromCivil(y, mo, d) * 86400LL + h * 3600 + mi * 60 + s);
            ok = true;
        }
    }
    // Moving leaves the body pointer usable, since the nodes themselves stay where they are on the
    // heap.
    if (keep)
        *keep = std::move(a);
    return ok;
}

}  // namespace bvonvif
