// Camera events: the notification reader, event times, the pushed-request framing and listener
// over real sockets, and onvifsim's events through the library and the adapter's JSON reports,
// by pull point and by pushed notifications.
#include "BvOnvif/BvOnvif.h"
#include "OnvifEventParse.h"
#include "OnvifEvents.h"
#include "common/TestSupport.h"
#include "onvif/OnvifSim.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <QDateTime>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace bvonvif;

namespace {

// Builds one notification message. topicAttrs goes straight into the Topic start tag, so it must
// bring its own leading blank. Nothing is escaped, so the arguments must already be valid XML
// text. The default source and time are the values the reader test expects back.
std::string notification(const std::string& topicAttrs, const std::string& topic, const std::string& item,
                         const std::string& value, const std::string& source = "VSC_1",
                         const std::string& time = "2024-03-01T23:30:00Z")
{
    return "<wsnt:NotificationMessage><wsnt:Topic" + topicAttrs + ">" + topic +
           "</wsnt:Topic><wsnt:Message><tt:Message UtcTime=\"" + time +
           "\"><tt:Source><tt:SimpleItem Name=\"VideoSourceConfigurationToken\" Value=\"" + source +
           "\"/></tt:Source><tt:Data><tt:SimpleItem Name=\"" + item + "\" Value=\"" + value +
           "\"/></tt:Data></tt:Message></wsnt:Message></wsnt:NotificationMessage>";
}

// Declares tns1, tt and wsnt for the notes inside it. A test that needs tns1 undeclared cannot use
// this helper.
std::string envelope(const std::string& notes)
{
    return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" xmlns:tt=\"http://www.onvif.org/ver10/schema\" "
           "xmlns:tns1=\"http://www.onvif.org/ver10/topics\"><s:Body><wsnt:Notify>" +
           notes + "</wsnt:Notify></s:Body></s:Envelope>";
}

}  // namespace

TEST(OnvifEventReader, TopicsByNamespaceAndPathWithTheirItems)
{
    // The prefix ev is bound here to the real topics namespace and tns9 below to a foreign one. A
    // reader comparing prefix text instead of namespaces would miss the ev topic.
    const std::string other = " xmlns:ev=\"http://www.onvif.org/ver10/topics\"";
    const std::string wrong = " xmlns:tns9=\"http://example.com/topics\"";
    struct Case
    {
        std::string note;
        int kind;  // 0: nothing read
        // Compared only when kind is not 0.
        bool active;
    } cases[] = {
        {notification("", "tns1:RuleEngine/CellMotionDetector/Motion", "IsMotion", "true"), EventMotion, true},
        {notification("", " tns1:RuleEngine/CellMotionDetector/Motion\n", "IsMotion", "false"), EventMotion, false},
        // Another prefix for the same namespace is the same topic; the same prefix for another is not.
        {notification(other, "ev:RuleEngine/CellMotionDetector/Motion", "IsMotion", "true"), EventMotion, true},
        {notification(wrong, "tns9:RuleEngine/CellMotionDetector/Motion", "IsMotion", "true"), 0, false},
        {notification("", "undeclared:RuleEngine/CellMotionDetector/Motion", "IsMotion", "true"), 0, false},
        {notification("", "tns1:VideoSource/MotionAlarm", "State", "true"), EventMotion, true},
        {notification("", "tns1:Device/Trigger/DigitalInput", "LogicalState", "true"), EventInput, true},
        {notification("", "tns1:VideoSource/SignalLoss", "State", "false"), EventVideoLoss, false},
        {notification("", "tns1:VideoSource/GlobalSceneChange/ImagingService", "State", "true"), EventTamper, true},
        {notification(" xmlns:v=\"urn:vendor\"", "tns1:Device/HardwareFailure/v:HardDiskFull", "HardDiskNo", "1"),
         EventDisk, true},
        // The wrong item, an unknown value, an unknown topic.
        {notification("", "tns1:RuleEngine/CellMotionDetector/Motion", "State", "true"), 0, false},
        {notification("", "tns1:RuleEngine/CellMotionDetector/Motion", "IsMotion", "maybe"), 0, false},
        {notification("", "tns1:RuleEngine/CellMotionDetector", "IsMotion", "true"), 0, false},
        {notification("", "tns1:", "IsMotion", "true"), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        std::vector<EventNote> notes;
        const std::string xml = envelope(c.note);
        // A topic, item or value that is not recognised is no error: the call still returns true
        // and leaves notes empty. False is for text that is not well-formed, as in the last check
        // of this test.
        ASSERT_TRUE(readNotificationsXml(xml.data(), xml.size(), notes));
        if (!c.kind) {
            EXPECT_TRUE(notes.empty());
            continue;
        }
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].kind, c.kind);
        EXPECT_EQ(notes[0].active, c.active);
        EXPECT_EQ(notes[0].sourceToken, "VSC_1");
        EXPECT_EQ(notes[0].utcTime, "2024-03-01T23:30:00Z");
        // A full disk is read as state 4 and active, although its item holds a disk number and no
        // true or false. The number stays text.
        if (c.kind == EventDisk) {
            EXPECT_EQ(notes[0].diskState, 4);
            EXPECT_EQ(notes[0].diskNo, "1");
        }
    }
    std::vector<EventNote> notes;
    // Both elements are left open, so the parse fails. The 6 is the exact length of the text.
    EXPECT_FALSE(readNotificationsXml("<a><b>", 6, notes));
}

// The client reads from the Body of a PullMessages answer: a prefix declared only on the Envelope
// (or on any element between) is still in scope, and an inner declaration still shadows it.
TEST(OnvifEventReader, PrefixesDeclaredAboveTheBodyAreInScope)
{
    // The three declarations run from the outermost element to the innermost, and the nearest one
    // to the topic decides. In the third case Notify rebinds tns1 to another namespace, so the
    // good declaration on the Envelope no longer counts.
    struct Case
    {
        const char* envelopeDecl;
        const char* notifyDecl;
        const char* topicDecl;
        bool read;
    } cases[] = {
        {" xmlns:tns1=\"http://www.onvif.org/ver10/topics\"", "", "", true},
        {"", " xmlns:tns1=\"http://www.onvif.org/ver10/topics\"", "", true},
        {" xmlns:tns1=\"http://www.onvif.org/ver10/topics\"", " xmlns:tns1=\"urn:other\"", "", false},
        {" xmlns:tns1=\"urn:other\"", "", " xmlns:tns1=\"http://www.onvif.org/ver10/topics\"", true},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.envelopeDecl) + "|" + c.notifyDecl + "|" + c.topicDecl);
        // Written out here instead of calling envelope(), which would declare tns1 in every case.
        const std::string xml =
            std::string("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                        "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" xmlns:tt=\"http://www.onvif.org/ver10/schema\"") +
            c.envelopeDecl + "><s:Body><wsnt:Notify" + c.notifyDecl + ">" +
            notification(c.topicDecl, "tns1:RuleEngine/CellMotionDetector/Motion", "IsMotion", "true") +
            "</wsnt:Notify></s:Body></s:Envelope>";
        const XmlDoc doc = parseXml(xml);
        ASSERT_TRUE(doc.ok());
        // The root is the Envelope, and child finds s:Body by its name without the prefix.
        const XmlNode* body = doc.root->child("Body");
        ASSERT_NE(body, nullptr);
        // The reader is given the Body alone, so the first case passes only if declarations made
        // above that node are still known to it.
        const std::vector<EventNote> notes = readNotifications(*body);
        EXPECT_EQ(notes.size(), c.read ? 1u : 0u);
    }
}

TEST(OnvifPullPacer, NextPullOnAnInjectedClock)
{
    // Each step: when the pull went and was answered (ms), with events or not, or failed.
    struct Step
    {
        // Times are plain numbers handed to the pacer, so the test needs no sleeping.
        long long sent, answered;
        size_t events;
        bool failed;
        // The earliest time of the next pull. An early empty answer counts from when the pull was
        // sent: 10000 + 1000 = 11000. A failure counts from when it was noticed: 13501 + 1000 =
        // 14501. The sixth failure in a row would wait 32 s by doubling, but is held to 30 s:
        // 44506 + 30000 = 74506.
        long long next;
    } steps[] = {
        {0, 10000, 0, false, 10000},      // held for its Timeout: again at once
        {10000, 10005, 0, false, 11000},  // empty at once: a second after it went
        {11000, 11002, 3, false, 11002},  // events: at once
        {11002, 13500, 0, false, 13500},  // empty, but after more than a second
        {13500, 13501, 0, true, 14501},   // failures: 1 s, 2 s, 4 s ... up to 30 s
        {14501, 14502, 0, true, 16502},
        {16502, 16503, 0, true, 20503},
        {20503, 20504, 0, true, 28504},
        {28504, 28505, 0, true, 44505},
        {44505, 44506, 0, true, 74506},
        {74506, 74507, 0, true, 104507},
        {104507, 104508, 0, false, 105507},  // an answer ends the back-off
    };
    // One pacer goes through all the steps, so their order matters: the delay after a failure
    // depends on the failures just before it.
    PullPacer p;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.sent);
        if (s.failed)
            p.failed(s.answered);
        else
            p.answered(s.sent, s.answered, 10000, s.events);
        EXPECT_EQ(p.nextAtMs(), s.next);
    }
    // The last step was answered, which sets the count of failures back to zero.
    EXPECT_EQ(p.failures(), 0);
}

TEST(OnvifEventReader, TimesInTheCamerasZoneWhateverTheComputersZone)
{
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the text getenv returned. After that, old serves
    // only to tell whether TZ was set at all.
    const std::string saved = old ? old : "";
    // A zone 5 h 30 min from UTC, so a conversion that slipped through the computer's local time
    // would show in the results.
    setenv("TZ", "Asia/Kolkata", 1);
    // Makes the C library take up the changed TZ.
    tzset();
    struct Case
    {
        const char* utc;
        // A POSIX zone text, whose sign is the reverse of the usual one: CST-8 is UTC+8, so 23:30
        // on 1 March becomes 07:30 on 2 March. M3.2.0,M11.1.0 puts daylight saving between the
        // second Sunday of March and the first Sunday of November.
        const char* zone;
        int y, mo, d, h, mi, s;
    } cases[] = {
        {"2024-03-01T23:30:00Z", "CST-8", 2024, 3, 2, 7, 30, 0},
        {"2024-03-01T23:30:00Z", "", 2024, 3, 1, 23, 30, 0},
        {"2024-03-01T23:30:00.250Z", "EST5", 2024, 3, 1, 18, 30, 0},
        // Daylight saving: July is EDT (UTC-4), January EST (UTC-5).
        {"2024-07-01T12:00:00Z", "EST5EDT,M3.2.0,M11.1.0", 2024, 7, 1, 8, 0, 0},
        {"2024-01-01T12:00:00Z", "EST5EDT,M3.2.0,M11.1.0", 2024, 1, 1, 7, 0, 0},
        {"2024-03-01T23:30:00Z", "<+0530>-5:30", 2024, 3, 2, 5, 0, 0},
        // A zone or date that cannot be read keeps the time as sent.
        {"2024-03-01T23:30:00Z", "not a zone !", 2024, 3, 1, 23, 30, 0},
        {"2024-02-30T23:30:00Z", "CST-8", 2024, 2, 30, 23, 30, 0},
        {"garbage", "CST-8", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.utc) + " " + c.zone);
        // 30 February comes back with its own digits, neither shifted by the zone nor turned into
        // a March date. Text that is no time at all gives zero in every field checked.
        const BvNetDateTime t = eventTime(c.utc, c.zone);
        EXPECT_EQ(t.year, c.y);
        EXPECT_EQ(t.month, c.mo);
        EXPECT_EQ(t.day, c.d);
        EXPECT_EQ(t.hour, c.h);
        EXPECT_EQ(t.minute, c.mi);
        EXPECT_EQ(t.second, c.s);
    }
    // TZ is removed again if it was not set before, since an empty TZ does not mean the same as
    // none.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(OnvifEventReader, ChannelsOfSourceTokensAndRecords)
{
    // The position in the outer list is the channel, counted from 0, and the inner list holds the
    // tokens that belong to it.
    const std::vector<std::vector<std::string>> chans{{"VideoSource_0", "VSC_1"}, {"VideoSource_1", "VSC_2"}};
    EXPECT_EQ(channelOfToken("VSC_2", chans), 1);
    EXPECT_EQ(channelOfToken("VideoSource_0", chans), 0);
    // A token not in the list falls back on the number it ends with, here 3. The empty token, x
    // without a number and in_99 all give channel 0.
    EXPECT_EQ(channelOfToken("DigitalInput_3", chans), 3);
    EXPECT_EQ(channelOfToken("", chans), 0);
    EXPECT_EQ(channelOfToken("x", chans), 0);
    EXPECT_EQ(channelOfToken("in_99", chans), 0);

    const BvNetDateTime when{2024, 3, 2, 7, 30, 0, 0};
    const std::vector<uint8_t> a = alarmRecord(EventMotion, 2, true, when);
    // The size is asserted before the copy below, which takes its length from the record and not
    // from rpt.
    ASSERT_EQ(a.size(), 552u);
    BvNetAlarmRpt rpt{};
    std::memcpy(&rpt, a.data(), a.size());
    // Channel 2, counted from 0, sets bit 2 of the mask: 1 << 2 = 4.
    EXPECT_EQ(rpt.channelMask, 4u);
    EXPECT_EQ(rpt.status, 4);
    EXPECT_EQ(rpt.alarmType, 191u);
    EXPECT_EQ(rpt.alarmTime.day, 2);
    // The disk number is 40 characters long on purpose, to show that it is cut to the 32 bytes of
    // its field.
    const std::vector<uint8_t> d = diskRecord(4, std::string(40, '7'), when);
    ASSERT_EQ(d.size(), 44u);
    EXPECT_EQ(d[0], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data() + 4), 32), std::string(32, '7'));
    // The text fills bytes 4 to 35, so the time begins at byte 36 with the low byte of the year:
    // 2024 is 0x7E8, which gives 0xE8.
    EXPECT_EQ(d[36], 2024 & 0xff);
}

namespace {

// Connects to the listener from a chosen local address, which is how a test plays the camera or a
// stranger. Returns -1 on failure; otherwise the caller closes the descriptor.
int connectFrom(const char* from, uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &a.sin_addr);
    // Binding before connecting fixes the source address. The port is still 0 here, so the system
    // picks a free one.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    // The same structure is now filled again with the destination.
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the peer read until the listener closed (the answer), bounded by the receive time-out.
std::string readAll(int fd)
{
    // The limit applies to each receive, not to the whole answer.
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string out;
    char buf[4096];
    ssize_t n;
    // Ends at 0, when the peer has closed, and at -1, on an error or after five seconds without
    // data. Either way the bytes read so far are returned.
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        out.append(buf, size_t(n));
    return out;
}

}  // namespace

namespace {

// A listener for the camera at 127.0.0.1, served on a thread of its own, keeping what it hands on.
struct ServedListener
{
    // Served from thread t once open has succeeded.
    PushListener l;
    std::mutex m;
    std::vector<std::string> bodies;
    // Read by the loop of the thread and also passed into serve.
    std::atomic<bool> stop{false};
    std::thread t;
    bool open()
    {
        // The thread starts only after the listener is open, so after a failed open there is
        // nothing to join.
        if (!l.open("127.0.0.1", "127.0.0.1"))
            return false;
        // The thread uses this object through its pointer, so the object must stay in place until
        // the thread has been joined.
        t = std::thread([this] {
            while (!stop.load())
                l.serve(50, [this](const std::string& b) {
                    // Runs on the serving thread, while handed() reads the same list from the
                    // test's thread.
                    std::lock_guard<std::mutex> lock(m);
                    bodies.push_back(b);
                }, &stop);
        });
        return true;
    }
    // Returns a copy, so the caller can look at it without holding the lock while more bodies
    // arrive.
    std::vector<std::string> handed()
    {
        std::lock_guard<std::mutex> lock(m);
        return bodies;
    }
    ~ServedListener()
    {
        // The flag has to be set before the join, or the loop would never end. The join has to
        // come before the members go, because the thread uses them and destroying a joinable
        // std::thread ends the process.
        stop.store(true);
        if (t.joinable())
            t.join();
    }
};

}  // namespace

// A message is complete by its Content-Length line: once the body holds the length, at once
// for a length of 102400 or more or of more than ten digits, never without one. Each case is a
// camera's connection: its segments (with a pause between, so that the listener reads them
// apart), perhaps the end of its sending, then the status it reads back and what was handed on.
TEST(OnvifPushListener, CompleteByContentLength)
{
    // One listener serves all the cases in turn, so each case compares the number of bodies with
    // the number before it.
    ServedListener s;
    ASSERT_TRUE(s.open());
    const std::string body(250, 'x');
    // Ends after the Host line without the blank line that closes the header. Each case adds its
    // own length line, if it has one, and then the blank line.
    const std::string head = "POST /onvif_notify_server HTTP/1.1\r\nHost: a\r\n";
    // A marker compared by its text, so no case may send this as a real body.
    const std::string none = "(nothing)";
    struct Case
    {
        const char* what;
        // In the second case the first segment carries 249 bytes of the promised 250, and the
        // single x completes them. In the last case the padding is kMaxMessage less the head and
        // the two bytes of the blank line, so the message is exactly kMaxMessage long.
        std::vector<std::string> segments;
        // Whether the camera closes its sending side after the last segment. Without a usable
        // length, that end is what brings the 400.
        bool endSending;
        const char* status;
        std::string handed;  // `none`: nothing handed on
    } cases[] = {
        {"whole", {head + "Content-Length: 250\r\n\r\n" + body}, false, "200", body},
        {"one byte short waits for it", {head + "Content-Length: 250\r\n\r\n" + body.substr(1), "x"}, false, "200",
         body},
        {"head and body apart", {head + "Content-Length: 250\r\n\r\n", body.substr(0, 100), body.substr(100)}, false,
         "200", body},
        {"cut inside the length line", {head + "Content-Length: 2", "50\r", "\n\r\n" + body}, false, "200", body},
        {"no blank after the colon", {head + "Content-Length:250\r\n\r\n" + body}, false, "200", body},
        {"name in lower case", {head + "content-length: 250\r\n\r\n" + body}, false, "200", body},
        {"bytes past the length", {head + "Content-Length: 5\r\n\r\nhelloworld"}, false, "200", "hello"},
        {"the first of two lengths", {head + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab"}, false, "200", "a"},
        {"102400 or more: what came so far", {head + "Content-Length: 102400\r\n\r\n" + body}, false, "200", body},
        {"more than ten digits: what came so far", {head + "Content-Length: 12345678901\r\n\r\nabc"}, false, "200",
         "abc"},
        {"no length: dropped at the end", {head + "\r\n" + body}, true, "400", none},
        {"chunked: dropped at the end", {head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"}, true,
         "400", none},
        {"ended before the length", {head + "Content-Length: 250\r\n\r\nabc"}, true, "400", none},
        {"a whole buffer without a length is dropped", {head + "\r\n" + std::string(PushListener::kMaxMessage - head.size() - 2, 'b')},
         false, "413", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = s.handed().size();
        const int fd = connectFrom("127.0.0.1", s.l.port());
        ASSERT_GE(fd, 0);
        for (size_t i = 0; i < c.segments.size(); ++i) {
            if (i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ::send(fd, c.segments[i].data(), c.segments[i].size(), MSG_NOSIGNAL);
        }
        // Closes the sending direction only, so the answer can still be read.
        if (c.endSending)
            ::shutdown(fd, SHUT_WR);
        // Reading goes on until the listener closes the connection, and the list of bodies is
        // looked at only after that.
        const std::string answer = readAll(fd);
        ::close(fd);
        // "HTTP/1.1 " has nine characters, and the three digits of the status make twelve.
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status);
        const std::vector<std::string> got = s.handed();
        if (c.handed == none) {
            EXPECT_EQ(got.size(), before);
        } else {
            EXPECT_EQ(got.size(), before + 1);
            // EXPECT_EQ does not stop the test, so this keeps back() from being called on an empty
            // list.
            if (got.size() > before) {
                EXPECT_EQ(got.back(), c.handed);
            }
        }
    }
}

TEST(OnvifPushListener, AnswersTheCameraOnlyWithinItsLimits)
{
    PushListener l;
    ASSERT_TRUE(l.open("127.0.0.1", "127.0.0.1"));
    ASSERT_NE(l.port(), 0);
    std::mutex m;
    std::vector<std::string> bodies;
    std::atomic<bool> stop{false};
    // The thread works on l, m, bodies and stop by reference, so it has to be joined before they
    // go out of scope.
    std::thread t([&] {
        while (!stop.load())
            l.serve(50, [&](const std::string& b) {
                std::lock_guard<std::mutex> lock(m);
                bodies.push_back(b);
            }, &stop);
    });
    // Takes a copy under the lock, since the serving thread may be adding to the list.
    auto bodiesNow = [&] {
        std::lock_guard<std::mutex> lock(m);
        return bodies;
    };

    // Header and body in separate segments: one body, answered 200.
    int fd = connectFrom("127.0.0.1", l.port());
    ASSERT_GE(fd, 0);
    // Promises five bytes, which then arrive as "he" and "llo" and must be joined into one body.
    const std::string head = "POST /onvif_notify_server HTTP/1.1\r\nContent-Length: 5\r\n\r\n";
    ::send(fd, head.data(), head.size(), 0);
    std::this_thread::yield();
    ::send(fd, "he", 2, 0);
    ::send(fd, "llo", 3, 0);
    EXPECT_EQ(readAll(fd).substr(0, 15), "HTTP/1.1 200 OK");
    ::close(fd);
    ASSERT_EQ(bodiesNow().size(), 1u);
    EXPECT_EQ(bodiesNow()[0], "hello");

    // Another address of this machine is not the camera: closed unread.
    fd = connectFrom("127.0.0.2", l.port());
    // Skipped where the second loopback address cannot be used. MSG_NOSIGNAL matters because the
    // listener may already have closed the connection, and writing to it would otherwise raise
    // SIGPIPE and end the test process.
    if (fd >= 0) {
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        ::send(fd, "hello", 5, MSG_NOSIGNAL);
        // Not a single byte comes back, not even an error status.
        EXPECT_EQ(readAll(fd), "");
        ::close(fd);
    }

    // Four connections at once are held; a fifth is closed at once.
    std::vector<int> held;
    // These connections send nothing yet, so they stay open and use up the listener's places.
    for (int i = 0; i < 4; ++i) {
        held.push_back(connectFrom("127.0.0.1", l.port()));
        ASSERT_GE(held.back(), 0);
    }
    // connect returns as soon as the system has completed the handshake, which can be before the
    // listener has accepted. Waiting for the count of four makes sure that the next connection
    // really is the fifth.
    ASSERT_TRUE(bvtest::waitUntil([&] { return l.connections() == 4; }, 5000));
    fd = connectFrom("127.0.0.1", l.port());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(readAll(fd), "");
    ::close(fd);
    // The held ones still deliver.
    for (int h : held) {
        ::send(h, head.data(), head.size(), 0);
        ::send(h, "world", 5, 0);
        EXPECT_EQ(readAll(h).substr(0, 15), "HTTP/1.1 200 OK");
        ::close(h);
    }
    // One body from the first connection and one from each of the four held ones. The stranger and
    // the fifth connection add none.
    EXPECT_EQ(bodiesNow().size(), 5u);

    // Without the flag the serving loop would go on and the join would not return.
    stop.store(true);
    t.join();
}

// ---- onvifsim's events through the library and the adapter

struct EventReports
{
    // Guards texts, which the callbacks fill, perhaps on a library thread, while the test reads
    // it.
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> texts;
    static void status(const char* text, void* user)
    {
        auto* r = static_cast<EventReports*>(user);
        std::lock_guard<std::mutex> lock(r->m);
        // Status texts go into the same list without a type in front. A null becomes an empty
        // string, because a std::string cannot be built from null.
        r->texts.push_back(text ? text : "");
        r->cv.notify_all();
    }
    static void report(const char* type, const char* json, void* user)
    {
        auto* r = static_cast<EventReports*>(user);
        std::lock_guard<std::mutex> lock(r->m);
        // The type, one blank, then the JSON: of() relies on this form to pick out a type and cut
        // it off again.
        r->texts.push_back(std::string(type) + " " + json);
        r->cv.notify_all();
    }
    // The alarm reports of one type: (channel, status) pairs, or the disk objects.
    std::vector<Json::Value> of(const std::string& type)
    {
        std::lock_guard<std::mutex> lock(m);
        std::vector<Json::Value> out;
        for (const std::string& t : texts)
            if (t.compare(0, type.size() + 1, type + " ") == 0) {
                // The comparison included the blank after the type, so a type that is merely the
                // beginning of a longer one does not match.
                Json::Value v;
                Json::Reader().parse(t.substr(type.size() + 1), v);
                // Of an array only the first element is kept. An object, or an empty array, is
                // taken as it is.
                out.push_back(v.isArray() && v.size() ? v[0] : v);
            }
        return out;
    }
    bool waitCount(const std::string& type, size_t n, int ms = 10000)
    {
        // Fixed once before the loop, so reports of other types can wake the wait without making
        // it longer.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bvtest::scaledMs(ms));
        for (;;) {
            // of() locks m itself, so it must be called before the lock below is taken.
            if (of(type).size() >= n)
                return true;
            std::unique_lock<std::mutex> lock(m);
            if (cv.wait_until(lock, deadline) == std::cv_status::timeout)
                return false;
        }
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lock(m);
        return texts.size();
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m);
        texts.clear();
    }
};

// The parameter chooses how events travel: true uses the pull point, false starts the simulator
// without one so that the camera pushes them.
class OnvifEventsSim : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite()
    {
        BvOnvifInit();
        // Short intervals keep the tests quick. They are set for the library and not for one
        // device, so the teardown of the suite sets them to 0 again.
        BvOnvifSetPassIntervalMs(300);
        setEventRepeatMs(600);
    }
    static void TearDownTestSuite()
    {
        setEventRepeatMs(0);
        setEventTermSeconds(0);
        BvOnvifSetPassIntervalMs(0);
        BvOnvifRelease();
    }
    void TearDown() override
    {
        // dev is null if the test ended before login. The simulator is local to the test body and
        // already gone here, while rec is a member and still there for callbacks during the
        // destruction.
        if (dev)
            e.destroy_device(dev);
    }

    // Returns true only when the login succeeded and the simulator has logged both a subscription
    // and a synchronisation, so events sent afterwards have a subscriber.
    bool login(bvtest::OnvifSim& sim)
    {
        dev = e.create_device();
        // The simulator's port goes in as the media port. The text is kept in a named variable
        // because p.json only points into it.
        const std::string json = "{\"ip or id\":\"127.0.0.1\",\"media port\":" + std::to_string(sim.port()) +
                                 ",\"user\":\"admin\",\"password\":\"admin123\"}";
        device_login_param p{};
        p.device = dev;
        p.json = json.c_str();
        p.status_callback = &EventReports::status;
        p.report_callback = &EventReports::report;
        p.user = &rec;
        if (e.device_login(&p) != 0)
            return false;
        // Subscribed, and the synchronisation point's states have come.
        return sim.waitFor("subscribe", 1, bvtest::scaledMs(10000)) && sim.waitFor("sync", 1, bvtest::scaledMs(10000));
    }
    QStringList mode() const
    {
        return GetParam() ? QStringList() : QStringList{"--no-pullpoint"};
    }

    OnvifEntries e = onvifSupportEntries();
    void* dev = nullptr;
    EventReports rec;
};

// The pull point only.
class OnvifEventsSimPull : public OnvifEventsSim
{
};

TEST_P(OnvifEventsSim, StatesStartRepeatAndEndPerChannel)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start(QStringList{"--control", "--sources", "2", "--time-zone", "CST-8"} << mode()));
    ASSERT_TRUE(login(sim));
    // Drops what the login and the first synchronisation reported, so the counts below start from
    // zero.
    rec.clear();

    ASSERT_TRUE(sim.control("event motion ch=2 on"));
    ASSERT_TRUE(rec.waitCount("MsgMotionAlarm", 1));
    Json::Value first = rec.of("MsgMotionAlarm")[0];
    // The control line counts channels from 1 and the reports count from 0, so ch=2 arrives as
    // channel 1.
    EXPECT_EQ(first["Channel"].asInt(), 1);
    EXPECT_EQ(first["Status"].asInt(), 1);
    // The camera's clock in its zone (UTC+8), month first.
    QDateTime t = QDateTime::fromString(QString::fromStdString(first["AlarmTime"].asString()), "MM-dd-yyyy HH:mm:ss");
    // The text carries no zone, so it was parsed as local time. This relabels the same digits as
    // UTC, and they can then be compared with the current UTC time plus eight hours on a computer
    // in any zone.
    t.setTimeSpec(Qt::UTC);
    EXPECT_LT(std::abs(t.secsTo(QDateTime::currentDateTimeUtc().addSecs(8 * 3600))), 30);

    // While active the start repeats with its first time; the end comes once.
    ASSERT_TRUE(rec.waitCount("MsgMotionAlarm", 2));
    // The whole object is compared, so the repeat must also carry the AlarmTime of the first
    // report.
    EXPECT_EQ(rec.of("MsgMotionAlarm")[1], first);
    ASSERT_TRUE(sim.control("event motion ch=2 off"));
    // More repeats may come before the end does, so the last report is examined and not one at a
    // fixed position.
    ASSERT_TRUE(bvtest::waitUntil([&] {
        const auto v = rec.of("MsgMotionAlarm");
        return !v.empty() && v.back()["Status"].asInt() == 0;
    }, 10000));
    // Counted after the end has arrived. The count is compared again once the input alarm is in,
    // to show that neither the second off nor a repeat added a motion report.
    const size_t n = rec.of("MsgMotionAlarm").size();
    EXPECT_EQ(rec.of("MsgMotionAlarm").back()["Channel"].asInt(), 1);
    // A second "off" is no end of anything, and nothing repeats after the end.
    ASSERT_TRUE(sim.control("event motion ch=2 off"));
    // Sent after the second off, so its report gives the test a point to wait for instead of a
    // fixed pause.
    ASSERT_TRUE(sim.control("event input ch=2 on"));
    ASSERT_TRUE(rec.waitCount("MsgIOAlarm", 1));
    EXPECT_EQ(rec.of("MsgIOAlarm")[0]["Channel"].asInt(), 1);
    EXPECT_EQ(rec.of("MsgMotionAlarm").size(), n);

    ASSERT_TRUE(sim.control("event vloss ch=1 on"));
    ASSERT_TRUE(sim.control("event tamper ch=1 on"));
    ASSERT_TRUE(sim.control("event disk full no=1"));
    ASSERT_TRUE(rec.waitCount("MsgVLossAlarm", 1));
    ASSERT_TRUE(rec.waitCount("MsgVideoHideAlarm", 1));
    ASSERT_TRUE(rec.waitCount("MsgHddStatusReport", 1));
    EXPECT_EQ(rec.of("MsgVLossAlarm")[0]["Channel"].asInt(), 0);
    const Json::Value disk = rec.of("MsgHddStatusReport")[0];
    // The reader's state 4 for a full disk becomes 2 in the report, and the disk error further
    // down becomes 3.
    EXPECT_EQ(disk["HddStatus"].asInt(), 2) << "the family's full disk";
    EXPECT_EQ(disk["HddSN"].asString(), "1");
    ASSERT_TRUE(sim.control("event disk error no=2"));
    ASSERT_TRUE(rec.waitCount("MsgHddStatusReport", 2));
    EXPECT_EQ(rec.of("MsgHddStatusReport")[1]["HddStatus"].asInt(), 3);

    // Logout unsubscribes; nothing arrives after it.
    EXPECT_EQ(e.device_logout(dev), 0);
    EXPECT_TRUE(sim.waitFor("unsubscribe", 1, bvtest::scaledMs(5000)));
    // Taken after the unsubscription was waited for, so reports that came during the logout are
    // not held against the check.
    const size_t all = rec.size();
    ASSERT_TRUE(sim.control("event motion ch=1 on"));
    ASSERT_TRUE(sim.control("event motion ch=1 off"));
    EXPECT_EQ(rec.size(), all);
}

TEST_P(OnvifEventsSim, ALostSubscriptionIsMadeAgainAndItsLostEndArrives)
{
    // Set before the login, so that it applies to the first subscription. With a term of 2 s a
    // renewal is due about every second, and two of them fit well into the 6 s wait below.
    setEventTermSeconds(2);
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start(QStringList{"--control"} << mode()));
    ASSERT_TRUE(login(sim));
    // Renewed at half the term.
    EXPECT_TRUE(sim.waitFor("renew", 2, bvtest::scaledMs(6000)));
    ASSERT_TRUE(sim.control("event motion ch=1 on"));
    ASSERT_TRUE(rec.waitCount("MsgMotionAlarm", 1));
    // The camera forgets us; the motion ends while no one listens.
    ASSERT_TRUE(sim.control("drop-subscriptions"));
    ASSERT_TRUE(sim.control("event motion ch=1 off"));
    // The count includes the subscription made at login, so 2 means one new subscription.
    EXPECT_TRUE(sim.waitFor("subscribe", 2, bvtest::scaledMs(10000)));
    // The new subscription's synchronisation point tells the end.
    ASSERT_TRUE(bvtest::waitUntil([&] {
        const auto v = rec.of("MsgMotionAlarm");
        return !v.empty() && v.back()["Status"].asInt() == 0;
    }, 10000));
    setEventTermSeconds(0);
}

// The camera process ends while a motion is active and comes back on its address knowing no
// subscription: the client subscribes anew, the lost end arrives, and new events are heard.
TEST_P(OnvifEventsSim, ARestartedCameraIsSubscribedAgainAndItsLostEndArrives)
{
    setEventTermSeconds(2);
    // Sets the term to 0 even when an ASSERT leaves the test early. Declared before the
    // simulators, it is destroyed after them.
    struct TermGuard
    {
        ~TermGuard() { setEventTermSeconds(0); }
    } term;
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start(QStringList{"--control"} << mode()));
    ASSERT_TRUE(login(sim));
    // Kept for the second simulator, which must take the same port because the device goes on
    // using the address it logged in with.
    const uint16_t port = sim.port();
    ASSERT_TRUE(sim.control("event motion ch=1 on"));
    ASSERT_TRUE(rec.waitCount("MsgMotionAlarm", 1));
    // The motion is still on at this point, so this camera never sends its end.
    sim.stop();

    bvtest::OnvifSim again;
    ASSERT_TRUE(again.start(QStringList{"--control", "--port", QString::number(port)} << mode()));
    // This is a new simulator with counts of its own, so the first subscription it sees is already
    // the renewed one.
    EXPECT_TRUE(again.waitFor("subscribe", 1, bvtest::scaledMs(15000)));
    // Gives -1 when there is no motion report yet, to keep that apart from 0, an ended motion.
    const auto lastStatus = [&] {
        const auto v = rec.of("MsgMotionAlarm");
        return v.empty() ? -1 : v.back()["Status"].asInt();
    };
    ASSERT_TRUE(bvtest::waitUntil([&] { return lastStatus() == 0; }, 15000));
    ASSERT_TRUE(again.control("event motion ch=1 on"));
    // The last status was 0 just before, so a 1 can only come from a report made after the
    // restart.
    ASSERT_TRUE(bvtest::waitUntil([&] { return lastStatus() == 1; }, 10000));
}

// A camera that declares its topic prefixes once, on the Envelope.
TEST_P(OnvifEventsSim, TopicPrefixesDeclaredOnTheEnvelopeReachTheClient)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start(QStringList{"--control", "--envelope-ns"} << mode()));
    ASSERT_TRUE(login(sim));
    rec.clear();
    ASSERT_TRUE(sim.control("event motion ch=1 on"));
    // Waits 2 s, before scaling, instead of the default 10 s.
    ASSERT_TRUE(rec.waitCount("MsgMotionAlarm", 1, 2000));
    EXPECT_EQ(rec.of("MsgMotionAlarm")[0]["Status"].asInt(), 1);
    ASSERT_TRUE(sim.control("event disk full no=1"));
    ASSERT_TRUE(rec.waitCount("MsgHddStatusReport", 1));
}

// A camera that answers every pull at once, empty, is asked about once a second, and its motion
// still arrives.
TEST_F(OnvifEventsSimPull, AnImmediateEmptyAnswerIsNotAskedAgainAtOnce)
{
    bvtest::OnvifSim sim;
    // The options are given without mode(), because GetParam() has no value in a test written with
    // TEST_F.
    ASSERT_TRUE(sim.start(QStringList{"--control", "--pull-immediate"}));
    // Taken before the login, so the time covers every pull that is counted at the end.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(login(sim));
    ASSERT_TRUE(sim.waitFor("pull", 3, bvtest::scaledMs(10000)));
    rec.clear();
    ASSERT_TRUE(sim.control("event motion ch=1 on"));
    ASSERT_TRUE(rec.waitCount("MsgMotionAlarm", 1, 3000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One pull for each full second and three to spare: a run of 4.2 s may show at most 4 + 3 = 7
    // pulls.
    EXPECT_LE(sim.count("pull"), int(seconds) + 3) << seconds << " s";
}

// Runs each TEST_P test twice and names the runs Pull for true and Push for false.
INSTANTIATE_TEST_SUITE_P(PullAndPush, OnvifEventsSim, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Pull" : "Push"; });
