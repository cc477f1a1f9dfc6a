#pragma once
// What the event client reads out of camera notifications, as pure functions over the bounded
// DOM so that a fuzzer can drive them with the raw bytes: the notification messages of a
// PullMessages answer or a pushed Notify, their topics matched by namespace URI and path (the
// camera's prefixes mean nothing), the event time in the camera's zone, and the framing of one
// pushed HTTP request.
#include "BvNet/BvNet.h"
#include "XmlDom.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bvonvif {

namespace ns {
extern const char kEvents[];   // the event service's WSDL namespace
extern const char kWsnt[];     // WS-BaseNotification
extern const char kTopics[];   // the root of the ONVIF topic set
}  // namespace ns

// The alarm kinds the client reports (the network SDK's report kinds).
enum EventKind : uint16_t {
    EventVideoLoss = 189,
    EventMotion = 191,
    EventInput = 192,
    EventTamper = 207,
    EventDisk = 213,
};

struct EventNote
{
    uint16_t kind = 0;
    bool active = false;     // true / false of the state item
    uint8_t diskState = 0;   // for EventDisk: 4 full, 3 error
    std::string diskNo;      // for EventDisk
    std::string sourceToken; // the message's source item (video source, its configuration or input)
    std::string utcTime;     // the message's UtcTime as sent
    bool initialized = false;  // PropertyOperation "Initialized": the state at a synchronisation point
};

// Every NotificationMessage below `root` whose topic is in the table and whose data item is the
// topic's own, in document order. Anything else is skipped.
std::vector<EventNote> readNotifications(const XmlNode& root);
// The same from raw XML (a SOAP envelope); false when the reader refused it.
bool readNotificationsXml(const char* data, size_t size, std::vector<EventNote>& out);

// UtcTime ("2024-03-01T23:30:00Z", fractions and "Z" optional) as a date and time in the
// camera's POSIX zone ("CST-8", with or without daylight-saving rules). A zone that cannot be
// read keeps UTC; a date that cannot be read keeps the fields as sent (zero when absent).
BvNetDateTime eventTime(const std::string& utcTime, const std::string& posixZone);

// A camera's POSIX zone text (offsets west of UTC, an unsigned offset west too: "EST5EDT") in
// the east-positive form of the zone reader, names in plain letters; empty when unreadable.
std::string posixToEastZone(const std::string& posixZone);

// The daylight-saving rules of a zone text (",M3.2.0,M11.1.0"), checked and each given its time
// of day; empty when they cannot be read.
std::string zoneRules(const std::string& rules);

// The channel of a source token: its position among the channels' tokens, else the number at
// its end (inputs are named "..._0", "..._1"), else 0. At most `channels` - 1 (0 when none).
int channelOfToken(const std::string& token, const std::vector<std::vector<std::string>>& channelTokens);

// The records the connection's message callback receives.
std::vector<uint8_t> alarmRecord(uint16_t kind, int channel, bool active, const BvNetDateTime& when);  // 552 bytes
std::vector<uint8_t> diskRecord(uint8_t state, const std::string& diskNo, const BvNetDateTime& when);  // 44 bytes

// One pushed HTTP message being read, complete by its Content-Length line: once the body
// holds the length; at once when the length is 102400 or more, or has more than ten digits;
// never without a length (chunked or not), nor when it reaches `maxBytes` in all.
class PushRequestReader
{
public:
    enum State { NeedMore, Complete, Refused };
    static constexpr size_t kWaitedLength = 102400;
    static constexpr size_t kMaxLengthDigits = 10;
    explicit PushRequestReader(size_t maxBytes) : m_max(maxBytes) {}
    // Appends what arrived; the state after it.
    State feed(const char* data, size_t size);
    // The peer closed: a message not complete now is dropped.
    State closed();
    State state() const { return m_state; }
    // What follows the blank line, up to the length (all of it when the length is not waited
    // for); empty when the blank line has not come.
    const std::string& body() const { return m_body; }
    // HTTP status to answer: 200 when complete, 413 when too large, 400 otherwise.
    int answerStatus() const { return m_status; }

private:
    State step();
    size_t m_max;
    std::string m_buf;
    std::string m_body;
    State m_state = NeedMore;
    int m_status = 400;
};

}  // namespace bvonvif
