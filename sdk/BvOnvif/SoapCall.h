#pragma once
// The call frame of every ONVIF request: a SOAP 1.2 envelope with a WS-Addressing MessageID,
// and for authenticated calls a WS-Security UsernameToken with a password digest whose Created
// time is the camera's own UTC clock (read once per login pass, then advanced with the
// monotonic clock), so that a camera hours off the computer's clock still accepts it.
#include "HttpPost.h"
#include "XmlDom.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace bvonvif {

namespace ns {
extern const char kSoapEnv[];
extern const char kSoap11Env[];
extern const char kWsa[];
extern const char kWsse[];
extern const char kWsu[];
extern const char kDevice[];
extern const char kMedia[];
extern const char kMedia2[];
extern const char kSchema[];
extern const char kDiscovery[];
extern const char kWsa2004[];
}  // namespace ns

enum class SoapResult {
    Ok = 0,
    Refused,    // HTTP 401 or a NotAuthorized fault: the credentials
    Fault,      // any other SOAP fault
    Transport,  // no answer (unreachable, time-out, closed, limits of the HTTP reader)
    BadAnswer,  // an answer that is not a SOAP envelope the reader accepts
};

// A fresh "urn:uuid:" identifier from the system's random source.
std::string newUuidUrn();
// Base64 of SHA-1 over nonce, created and password, as the UsernameToken profile defines it.
std::string passwordDigest(const std::string& nonce, const std::string& created, const std::string& password);
std::string base64Encode(const std::string& bytes);
// "YYYY-MM-DDThh:mm:ssZ" of a UTC time.
std::string utcText(std::time_t t);
// The path of a service address with its case kept ("/onvif/Media"); "/" when it has none.
std::string servicePath(const std::string& xaddr);

// The camera's clock: its UTC at a monotonic mark.
struct CameraClock
{
    bool valid = false;
    std::time_t utcAtMark = 0;
    std::chrono::steady_clock::time_point mark;
    std::time_t now() const;
};

// An answer kept alive with the body's first element.
struct SoapAnswer
{
    XmlDoc doc;
    const XmlNode* body = nullptr;  // first element inside Body (null on failure)
    int httpStatus = 0;
    std::string faultText;
};

class SoapClient
{
public:
    SoapClient(std::string host, uint16_t port, std::string user, std::string password,
               const std::atomic<bool>* cancel = nullptr);

    // GetSystemDateAndTime without a token; on success the clock is set from its UTCDateTime.
    // `answer` keeps the whole answer for callers that read the mode and zone.
    bool readClock(SoapAnswer* answer = nullptr);
    const CameraClock& clock() const { return m_clock; }
    void setClock(const CameraClock& c) { m_clock = c; }

    // One request to the login address and port with the given path. With auth, a token is
    // added (when the clock is known), and one refusal re-reads the clock and tries again.
    // A non-empty action goes as the action parameter of the content type (SOAP 1.2), for the
    // operations that cameras dispatch by it.
    SoapResult call(const std::string& path, const std::string& bodyXml, bool auth, SoapAnswer& answer,
                    const std::string& action = std::string());

    const std::string& host() const { return m_host; }
    uint16_t port() const { return m_port; }
    HttpTimeouts timeouts;

private:
    SoapResult once(const std::string& path, const std::string& bodyXml, bool auth, SoapAnswer& answer,
                    const std::string& action = std::string());
    std::string envelope(const std::string& bodyXml, bool auth) const;

    std::string m_host;
    uint16_t m_port;
    std::string m_user;
    std::string m_password;
    const std::atomic<bool>* m_cancel;
    CameraClock m_clock;
};

}  // namespace bvonvif
