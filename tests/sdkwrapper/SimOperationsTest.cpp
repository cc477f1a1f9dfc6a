// Device operations end to end against the device simulator: PTZ blocks in both encodings as
// the device receives them, refusals for lack of rights, remote tests through the device
// object (event 1038), and page 429's query, set and asynchronous write with its report.
#include "EventSink.h"
#include "SimPlainLogin.h"
#include "net/DevSim.h"
#include "net/SimPorts.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/bvDev.h"
#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/DeviceManager/PtzCommands.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"
#include "BvNet/BvNetOperations.h"
#include "BvNet/NetTesting.h"
#include "BvNet/FirmwareFile.h"
#include "common/FirmwareImage.h"
#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <zlib.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using bvtest::DevSim;
using sdkwtest::waitUntil;

namespace simops_test {

// A device of the wrapper logged in to the simulator.
struct WrapperDevice
{
    // Stays null until login() creates the device, which is how the destructor knows that there is
    // nothing to log out.
    void* dev = nullptr;
    // A member rather than a local of login(), so whatever the login parameters take from this
    // text stays valid as long as the device.
    std::string json;
    // Atomic because the status callback sets it while the test polls it in login().
    std::atomic<bool> success {false};
    // Returns true once the device has both accepted the call and reported success through the
    // callback. An empty loginJson means the default login for this simulator; the HTTP test
    // passes its own text instead.
    bool login(const DevSim& sim, const std::string& loginJson = std::string())
    {
        BvNetInit();
        dev = bv_create_device();
        json = loginJson.empty() ? sdkwtest::simLoginJson(sim) : loginJson;
        device_login_param p = sdkwtest::simLoginParam(dev, json);
        // The callback gets this object's address, so a WrapperDevice has to stay where it is from
        // login() until its destructor has logged the device out.
        p.user = this;
        // The lambda captures nothing, since it has to convert to a plain function pointer; the
        // object reaches it through user.
        p.status_callback = [](const char* text, void* user) {
            if (QJsonDocument::fromJson(text).object().value("status").toString() == BvLoginStatus::Success)
                static_cast<WrapperDevice*>(user)->success = true;
        };
        // The wait is skipped when the call itself fails, so a rejected login returns false at
        // once instead of using up the time limit.
        return bv_device_login_ex(&p) == 0 && waitUntil([&] { return success.load(); });
    }
    // Logs out before destroying the handle. Tests that have already logged out themselves come
    // through here as well, so a second logout on the same handle is part of normal use.
    ~WrapperDevice()
    {
        if (dev) {
            bv_device_logout(dev);
            bv_destroy_device(dev);
        }
    }
};

// The simulator's "EVENT ptz cmd=<code> len=44 block=<hex>" lines, as (code, hex).
std::vector<std::pair<int, QString>> ptzSeen(DevSim& sim)
{
    std::vector<std::pair<int, QString>> out;
    for (const QString& l : sim.lines()) {
        // The space at the end of the prefix keeps out events whose names merely begin with ptz.
        if (!l.startsWith("EVENT ptz "))
            continue;
        // A line without a cmd field keeps -1 and is still added below, so it shows up as a
        // mismatch in the comparison instead of being dropped.
        int code = -1;
        QString block;
        for (const QString& kv : l.split(' ')) {
            if (kv.startsWith("cmd="))
                code = kv.mid(4).toInt();
            else if (kv.startsWith("block="))
                block = kv.mid(6);
        }
        out.emplace_back(code, block);
    }
    return out;
}

// Renders the 44 bytes of the block as 88 lower-case digits, the form in which ptzSeen() takes
// them from the simulator's lines, so both sides can be compared as text.
QString hex(const ptz::Command& c)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(c.block.data()), 44).toHex());
}

// The parse result is ignored: the callers pass fixed, well-formed literals, and bad text is
// tested through bv_ptz_control itself.
Json::Value parsed(const char* text)
{
    Json::Value v;
    bvcommon::json::parse(text, &v);
    return v;
}

// The requests use channels 0, 1 and 2 and both flags, so that a block with the wrong channel or a
// start mixed up with a stop differs from the expected one.
const char* const kPtzRequests[] = {
    R"({"ptz type":"normal","channel":0,"operation":"zoom in","flag":"start","speed":5})",
    R"({"ptz type":"normal","channel":1,"operation":"zoom in","flag":"stop","speed":5})",
    R"({"ptz type":"normal","channel":2,"operation":"auto scan","flag":"start","speed":3})",
    R"({"ptz type":"ptzcruise","channel":1,"flag":"start","PpCount":2,"Ppsarray":[3,4],"time":9})",
};

// The parameter is the PTZ version given to the simulator; zero selects one encoding and nonzero
// the other.
class SimPtz : public ::testing::TestWithParam<int>
{
};

// The expected blocks come from ptz::plan, the planner itself. What is checked here is therefore
// that the wrapper picks the encoding that fits the device and sends the planned blocks unchanged
// and in order, not that the planner's bytes are right.
TEST_P(SimPtz, DeviceReceivesThePlannedBlocks)
{
    const int version = GetParam();
    DevSim sim;
    ASSERT_TRUE(sim.start({"--ptz-version", QString::number(version)}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    std::vector<std::pair<int, QString>> expected;
    for (const char* r : kPtzRequests) {
        // One request may plan several commands, and the simulator logs a line for each block it
        // receives, so the commands are appended one by one in sending order.
        for (const ptz::Command& c : ptz::plan(parsed(r), version != 0).commands)
            expected.emplace_back(c.code, hex(c));
        EXPECT_EQ(bv_ptz_control(d.dev, r), 0) << r;
    }
    const char* preset = R"({"ptz type":"preset","channel":0,"operation":"call","index":0})";
    if (version == 0) {
        // For version 0 the preset call goes out as code 93, and its block joins the end of the
        // expected list. In the other branch the list stays as it is, so a preset block sent in
        // spite of the -12 would be one too many.
        expected.emplace_back(93, hex(ptz::plan(parsed(preset), false).commands[0]));
        EXPECT_EQ(bv_ptz_control(d.dev, preset), 0);
    } else {
        EXPECT_EQ(bv_ptz_control(d.dev, preset), -12) << "the newer encoding has no presets here";
    }
    // 4294967295 is the largest 32-bit unsigned value; as a channel it is refused. Neither this
    // request nor the malformed one adds to the expected list, so neither may reach the device.
    EXPECT_EQ(bv_ptz_control(d.dev, R"({"ptz type":"normal","channel":4294967295,"operation":"up"})"), -12);
    EXPECT_EQ(bv_ptz_control(d.dev, "{not json"), -3);
    // The wait is needed because the simulator's lines may arrive after bv_ptz_control has
    // returned. The comparison after it covers the whole list, so order and surplus blocks count
    // too.
    ASSERT_TRUE(sim.waitFor("ptz", int(expected.size()), 5000));
    EXPECT_EQ(ptzSeen(sim), expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, SimPtz, ::testing::Values(0, 1));

// Two ways of refusing are used: a control command prepares the answer to the first request, and
// the start option refuses code 53 by itself.
TEST(SimPtzRefusal, NoRightGives18AndARefusedCruiseLineIsNotStarted)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--ptz-refuse", "53"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    ASSERT_TRUE(sim.control("reply 50 main=101"));
    // The refusal comes from the device, so the command was sent: its code 1 is the first in the
    // list checked below.
    EXPECT_EQ(bv_ptz_control(d.dev, R"({"ptz type":"normal","channel":0,"operation":"up","flag":"start"})"), -18);
    // Starting a cruise takes code 53 and then 54. The refusal of 53 has to end the request there
    // and become its result.
    EXPECT_EQ(bv_ptz_control(d.dev, R"({"ptz type":"ptzcruise","channel":0,"flag":"start","Ppsarray":[1]})"), -18);
    // Returns 0 although the start was refused, which also shows that the prepared refusal no
    // longer applies.
    EXPECT_EQ(bv_ptz_control(d.dev, R"({"ptz type":"ptzcruise","channel":0,"flag":"stop"})"), 0);
    ASSERT_TRUE(sim.waitFor("ptz", 3, 5000));
    std::vector<int> codes;
    for (const auto& s : ptzSeen(sim))
        codes.push_back(s.first);
    EXPECT_EQ(codes, (std::vector<int>{1, 53, 51})) << "no 54 after the refused 53";

    // After the logout the handle still exists but has no connection, so the request fails with
    // -12 and not with the -18 of a refusal.
    bv_device_logout(d.dev);
    EXPECT_EQ(bv_ptz_control(d.dev, R"({"ptz type":"normal","channel":0,"operation":"up"})"), -12);
}

// Records the device object's events with their message numbers.
class TestSink : public QObject
{
public:
    struct Got
    {
        int type;
        int msgId;
        QJsonObject json;
    };
    // Qt delivers custom events in the thread the receiver lives in, here the test's own, so this
    // list needs no lock, unlike the callback recorders further down.
    std::vector<Got> got;
    bool loggedIn = false;
    // Counts over everything received so far, so a second answer to the same kind of test gives 2
    // and not 1.
    int count(int type, int msgId) const
    {
        int n = 0;
        // The comparison binds looser than == but tighter than +=, so n grows by one where both
        // type and number match.
        for (const Got& g : got)
            n += g.type == type && g.msgId == msgId;
        return n;
    }
    // Searches from the newest event backwards. Without a match it returns an empty object, which
    // makes the caller's comparison fail instead of reading past the list.
    QJsonObject last(int msgId) const
    {
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if (it->type == DevEvent::RemoteTest && it->msgId == msgId)
                return it->json;
        return {};
    }

protected:
    void customEvent(QEvent* e) override
    {
        auto* d = dynamic_cast<QDevDataEvent*>(e);
        if (!d)
            return;
        // This constructor copies the bytes, which matters because Qt deletes a posted event once
        // it has been delivered. An event without data gives an empty array.
        const QByteArray data = d->m_data ? QByteArray(d->m_data, d->m_len) : QByteArray();
        // Data that are no JSON object become an empty object; the event is recorded all the same,
        // so counting by type and number does not depend on its content.
        const QJsonObject o = QJsonDocument::fromJson(data).object();
        if (int(e->type()) == DevEvent::Connect && o.value("status").toString() == BvLoginStatus::Success)
            loggedIn = true;
        // Events of all types are kept, not just remote tests, since the upgrade test near the end
        // counts its own events in the same list.
        got.push_back({int(e->type()), d->m_msgId, o});
    }
};

// Pairs a device object with the sink that receives its events. The destructor body runs before
// the members go, so the device is destroyed while its receiver still exists.
struct ObjectDevice
{
    TestSink sink;
    devBase* d = nullptr;
    bool login(const DevSim& sim)
    {
        BvNetInit();
        d = devBase::createDev(VendorBrevanto);
        sdkwtest::startObjectLogin(d, sim, &sink);
        // The login result arrives as a Connect event, so the wait ends when the sink has seen
        // that event with the success status.
        return waitUntil([&] { return sink.loggedIn; });
    }
    // Starts a test whose answers go to the sink. The returned pointer is the record that
    // remoteTestStop takes later; null means that the kind or its parameters were refused.
    void* start(unsigned kind, const char* param)
    {
        _BvRemote_Test_ t;
        t.type = kind;
        t.param = QString::fromUtf8(param);
        t.receiver = &sink;
        return d->remoteTestStart(t);
    }
    ~ObjectDevice()
    {
        if (d)
            devBase::destroyDev(&d);
    }
};

// Answers are matched by message number, which equals the kind the test was started with, so
// several tests can run at once and still be told apart.
TEST(SimRemoteTest, AnswersReachTheReceiverAsEvent1038)
{
    DevSim sim;
    // The delay leaves room to stop the e-mail test before its answer is due.
    ASSERT_TRUE(sim.start({"--email-test-delay", "1.5"}));
    ObjectDevice o;
    ASSERT_TRUE(o.login(sim));

    void* format = o.start(309, R"({"HddBitmap":4,"ChBitmap":0})");
    ASSERT_NE(format, nullptr);
    void* scan = o.start(420, "{}");
    ASSERT_NE(scan, nullptr);
    // Both answers are awaited together because nothing here fixes which of the two tests finishes
    // first.
    ASSERT_TRUE(waitUntil([&] { return o.sink.count(DevEvent::RemoteTest, 309) && o.sink.count(DevEvent::RemoteTest, 420); }));
    // The bitmap 4 has bit 2 set, since 1 << 2 is 4, and the answer accordingly names disk number
    // 2.
    EXPECT_EQ(o.sink.last(309), QJsonObject({{"HddNO", 2}, {"Process", 100}, {"State", 2}}));
    const QJsonObject wifi = o.sink.last(420);
    EXPECT_EQ(wifi.value("COUNT").toInt(), 2);
    EXPECT_EQ(wifi.value("DATA").toArray().at(1).toObject().value("ssid").toString(), "sim-net-2");
    EXPECT_TRUE(sim.waitFor("remote-test", 1, 2000, "kind=309 len=20 hdd=4"));

    // An e-mail test stopped before it answers: the stop goes out, the test's answer never comes.
    void* mail = o.start(413, R"({"SMTP":"smtp.example"})");
    ASSERT_NE(mail, nullptr);
    // The stop must not overtake the start, so the test goes on only once the simulator has logged
    // kind 413.
    ASSERT_TRUE(sim.waitFor("remote-test", 1, 5000, "kind=413"));
    void* stop = o.start(412, "{}");
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(sim.waitFor("remote-test", 1, 5000, "kind=412"));
    ASSERT_TRUE(sim.waitFor("remote-test-stopped", 1, 5000, "kind=413"));
    // The condition is never true, so this spends the whole time limit. It gives an unwanted
    // answer the chance to arrive before the count of zero is checked; the same idiom is used in
    // the tests below.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(o.sink.count(DevEvent::RemoteTest, 413), 0);

    // A kind this client does not know is refused and sends nothing.
    EXPECT_EQ(o.start(999, "{}"), nullptr);
    // The parameters can lead to a refusal as well: kind 436 with this subType gives no record.
    EXPECT_EQ(o.start(436, R"({"subType":7})"), nullptr);

    // After its stop a record gets nothing more; another test's answer still comes.
    o.d->remoteTestStop(scan);
    const size_t before = o.sink.got.size();
    void* again = o.start(420, "{}");
    // The sink still holds the answer to the first scan, so the answer to the new one makes the
    // count 2.
    ASSERT_TRUE(waitUntil([&] { return o.sink.count(DevEvent::RemoteTest, 420) == 2; }));
    EXPECT_GT(o.sink.got.size(), before);
    // The scan's record is left out because it was already stopped above; the other four are each
    // handed back once.
    for (void* r : {format, mail, stop, again})
        o.d->remoteTestStop(r);
}

// Page 429 through the wrapper: query, set, and the asynchronous write with its report.
struct CmsReports
{
    // The reports may come from another thread than the test's, so texts is read and written under
    // this lock.
    std::mutex m;
    std::vector<std::string> texts;
    static void callback(int kind, const char* json, void* user)
    {
        auto* r = static_cast<CmsReports*>(user);
        std::lock_guard<std::mutex> lock(r->m);
        // The kind goes in front of the text, as in "35 {...}", so that one string holds both and
        // the test can split them again.
        r->texts.push_back(std::to_string(kind) + " " + json);
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lock(m);
        return texts.size();
    }
};

// Two devices are logged in to the same simulator, but only the first registers for reports. That
// shows both that the hold on the page belongs to one device and that reports do not spread to the
// other.
TEST(SimJsonPage, QuerySetAndOneAsynchronousWritePerDevice)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--control"}));
    WrapperDevice a, b;
    ASSERT_TRUE(a.login(sim));
    ASSERT_TRUE(b.login(sim));
    CmsReports reports;
    cms_register_callback_param cp {&CmsReports::callback, &reports};
    ASSERT_EQ(bv_cms_register_callback(a.dev, &cp), 0);

    char buf[4096] = {};
    EXPECT_EQ(bv_set_param(a.dev, R"({"message":429,"type":2000})", R"({"data":{"Brightness":40}})"), 0);
    // The data of this query are a JSON text inside a JSON string, hence the escaped quotes. The
    // answer has to show the brightness of 40 written just before.
    ASSERT_EQ(bv_query_param(a.dev, R"({"message":429,"type":900,"data":"{\"get\":1}"})", buf, sizeof buf), 0);
    Json::Value answer;
    ASSERT_TRUE(bvcommon::json::parse(buf, &answer)) << buf;
    EXPECT_EQ(answer["data"]["Brightness"].asInt(), 40);
    // The same query with just 8 bytes of the buffer offered: the answer does not fit, and the
    // call says so with -6.
    EXPECT_EQ(bv_query_param(a.dev, R"({"message":429,"type":900,"data":"{\"get\":1}"})", buf, 8), -6);

    // An asynchronous write holds the page for its device until the device answers.
    ASSERT_TRUE(sim.control("hold 429"));
    const char* async = R"({"Async":true,"data":{"Contrast":7}})";
    // For an asynchronous write -1 does not tell whether anything was sent: this call and the
    // blocked one below return the same value. The simulator's count of held requests tells them
    // apart.
    EXPECT_EQ(bv_set_param(a.dev, R"({"message":429,"type":2000})", async), -1);
    ASSERT_TRUE(sim.waitFor("held", 1, 5000));
    EXPECT_EQ(bv_set_param(a.dev, R"({"message":429,"type":2000})", async), -1);
    // The second device has its own hold on the page, so its write goes out while the first
    // device's is still waiting.
    EXPECT_EQ(bv_set_param(b.dev, R"({"message":429,"type":2000})", async), -1) << "another device is not held up";
    ASSERT_TRUE(sim.waitFor("held", 2, 5000));
    // The two held requests are the first device's first write and the second device's write.
    EXPECT_EQ(sim.count("held"), 2) << "the second write of the first device was not sent";
    ASSERT_TRUE(sim.control("release 429"));
    // The release answers both held writes, yet one report is expected, since the second device
    // registered no callback.
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 1; }, 5000));
    {
        // The lock ends with this block, before the next write, because a report arriving during
        // that call would need the same lock.
        std::lock_guard<std::mutex> lock(reports.m);
        // A search from the right limited to position 0 is a test for the beginning of the text:
        // the report must be of kind 35.
        ASSERT_EQ(reports.texts[0].rfind("35 ", 0), 0u);
        Json::Value r;
        // Skips the three characters "35 " that the callback put in front.
        ASSERT_TRUE(bvcommon::json::parse(reports.texts[0].substr(3), &r));
        EXPECT_EQ(r["Page"].asInt(), 429);
        EXPECT_TRUE(r["ParamData"].isObject());
    }
    // Answered: the device may write again.
    EXPECT_EQ(bv_set_param(a.dev, R"({"message":429,"type":2000})", R"({"data":{"Contrast":8}})"), 0);
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(reports.size(), 1u) << "only the device that registered gets reports";
}

// The "sha1=" of the simulator's last EVENT line of that name.
QString simSha1(DevSim& sim, const QString& name)
{
    // Later lines overwrite earlier ones. It stays empty when no such line has been logged, which
    // is why the tests wait for the event before they compare.
    QString sha;
    for (const QString& l : sim.lines())
        if (l.startsWith("EVENT " + name + " "))
            for (const QString& kv : l.split(' '))
                if (kv.startsWith("sha1="))
                    sha = kv.mid(5);
    return sha;
}

// Gives lower-case hexadecimal text, so that it can be compared directly with what simSha1()
// returns.
QString fileSha1(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
}

// Built through Qt's JSON classes so that characters in the path that need escaping cannot break
// the request.
std::string captureJson(int channel, const QString& path)
{
    return QJsonDocument(QJsonObject{{"channel", channel}, {"picture name", path}}).toJson(QJsonDocument::Compact).toStdString();
}

TEST(SimCapture, PrivateProtocolPictureEqualsTheDevicesAndAFailedOneLeavesNothing)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "4"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    const QString path = dir.filePath("ch2.jpg");
    ASSERT_EQ(bv_capture_picture_from_device(d.dev, captureJson(2, path).c_str()), 0);
    // Waiting here makes sure that the simulator's line, with the hash of the picture it sent,
    // exists before simSha1() looks for it.
    ASSERT_TRUE(sim.waitFor("capture", 1, 5000, "ch=2 len=20"));
    EXPECT_EQ(fileSha1(path), simSha1(sim, "capture"));
    // Comparing the complete list of files, not just asking for the picture, is what would reveal
    // a leftover beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ch2.jpg"}) << "no temporary file stays";

    EXPECT_EQ(bv_capture_picture_from_device(d.dev, "{bad"), -3);
    // The directory does not exist, so the picture cannot be stored; the device has already been
    // asked for it by then, as the count at the end shows.
    EXPECT_EQ(bv_capture_picture_from_device(d.dev, captureJson(0, dir.filePath("missing/x.jpg")).c_str()), -1);
    bv_device_logout(d.dev);
    EXPECT_EQ(bv_capture_picture_from_device(d.dev, captureJson(0, dir.filePath("out.jpg")).c_str()), -13);
    // Two requests reached the device: the good one and the one whose file could not be written.
    // The malformed request and the one after the logout were turned away before sending.
    EXPECT_EQ(sim.count("capture"), 2);
}

// The device stops in the middle of a 200000-byte picture. The call must fail, and the part that
// did arrive must not stay behind under the final name or any other.
TEST(SimCapture, TransferBrokenHalfWayLeavesNoFile)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--capture-fault", "short", "--capture-size", "200000"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    EXPECT_EQ(bv_capture_picture_from_device(d.dev, captureJson(1, dir.filePath("half.jpg")).c_str()), -1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(SimCapture, HttpApiPictureEqualsTheDevices)
{
    QTemporaryDir dir;
    DevSim sim;
    // Port 0 lets the system choose a free port, so the number actually used has to be asked for
    // on the next line.
    ASSERT_TRUE(sim.start({"--channels", "2", "--http-port", "0", "--http-api", "on"}));
    const int port = bvtest::simSidePort(sim, "http");
    ASSERT_GT(port, 0);
    // The HTTP port goes into the "media port" field; the protocol field is what makes the login
    // take the HTTP way.
    const std::string login = QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"}, {"media port", port},
                                                        {"user", "admin"}, {"password", "123456"},
                                                        {"protocol", "http"}, {"oem type", "default"}})
                                  .toJson(QJsonDocument::Compact)
                                  .toStdString();
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim, login));
    const QString path = dir.filePath("http.jpg");
    ASSERT_EQ(bv_capture_picture_from_device(d.dev, captureJson(1, path).c_str()), 0);
    // The simulator logs this picture under another event name than the private protocol's, which
    // proves which way it took.
    ASSERT_TRUE(sim.waitFor("http-capture", 1, 5000, "ch=1"));
    EXPECT_EQ(fileSha1(path), simSha1(sim, "http-capture"));
}

// The exported parameter files of one call.
struct Exported
{
    std::vector<QByteArray> files;
    static void callback(const void* data, unsigned int length, void* user)
    {
        // Copies the bytes, so they can be examined after the call that delivered them has
        // returned.
        static_cast<Exported*>(user)->files.emplace_back(static_cast<const char*>(data), int(length));
    }
};

// Runs one export and collects what the callback is given. The tests read the files right after it
// returns, without waiting, so the callback has to have run by then.
int exportTo(void* dev, Exported* out)
{
    remote_export_param p {dev, &Exported::callback, out};
    return bv_remote_export(&p);
}

// The length is separate from the data so that a test can claim a size that differs from the
// array's, such as -1.
int importFrom(void* dev, const QByteArray& data, int length)
{
    remote_import_param p {dev, data.constData(), length};
    return bv_remote_import(&p);
}

// Exports the configuration, changes it, imports it and exports it again; the simulator returns
// what it was last given, so equality at the end covers both directions. After that the limits on
// the length are tried from both sides.
TEST(SimTransfer, ExportThenImportRoundTripAndOversizedImportsAreNotSent)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    Exported first;
    ASSERT_EQ(exportTo(d.dev, &first), 0);
    ASSERT_EQ(first.files.size(), 1u);
    ASSERT_TRUE(sim.waitFor("export", 1, 5000));
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(first.files[0], QCryptographicHash::Sha1).toHex()),
              simSha1(sim, "export"));

    QByteArray changed = first.files[0];
    // One byte is replaced and four are appended, so both altered content and a new length have to
    // survive the round trip.
    changed[10] = 'X';
    changed.append("tail");
    ASSERT_EQ(importFrom(d.dev, changed, changed.size()), 0);
    ASSERT_TRUE(sim.waitFor("import", 1, 5000, "len=" + QString::number(changed.size())));
    Exported second;
    ASSERT_EQ(exportTo(d.dev, &second), 0);
    ASSERT_EQ(second.files.size(), 1u);
    EXPECT_EQ(second.files[0], changed);

    // One byte more than 393216, which is 384 times 1024 and the largest length accepted further
    // down.
    const QByteArray big(393217, 'b');
    EXPECT_EQ(importFrom(d.dev, big, big.size()), -14);
    // A negative length must be caught as such and not turn into a huge unsigned size.
    EXPECT_EQ(importFrom(d.dev, big, -1), -14);
    // The length of 10 is acceptable by itself, so the -14 is due to the null data.
    remote_import_param none {d.dev, nullptr, 10};
    EXPECT_EQ(bv_remote_import(&none), -14);
    EXPECT_EQ(importFrom(d.dev, big, 393216), 0) << "the largest file the block holds";
    ASSERT_TRUE(sim.waitFor("import", 2, 5000));
    // The changed file and the one of 393216 bytes; the three imports refused with -14 never
    // reached the device.
    EXPECT_EQ(sim.count("import"), 2);
    // Data and length are valid here, so the null device is the sole reason for the refusal, and
    // it has its own result, -4.
    remote_import_param noDevice {nullptr, big.constData(), 1};
    EXPECT_EQ(bv_remote_import(&noDevice), -4);
}

TEST(SimTransfer, RefusalForLackOfRightsIsNotSuccess)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--transfer-refuse"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    Exported none;
    EXPECT_EQ(exportTo(d.dev, &none), -18);
    // A refused export must not call the callback at all, not even with an empty file.
    EXPECT_TRUE(none.files.empty());
    EXPECT_EQ(importFrom(d.dev, QByteArray("cfg"), 3), -18);
}

// This one calls the network library directly, whose results read the other way round: 1 is
// success and 0 is failure, while the wrapper's functions return 0 for success.
TEST(SimTransfer, QueryLogHandsTheReplyToItsCallbackOnce)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--control"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    // The handle belongs to the wrapper device's login, so it is of use only while d stays logged
    // in.
    void* h = CBvDevice::get_device(d.dev)->conn().handle();
    Exported got;
    BvNetQueryLogParam q;
    std::memset(&q, 0, sizeof q);
    // Exactly 24 characters are copied, without the terminating zero: the field is treated as
    // plain bytes, and the reply is expected to begin with the same 24.
    std::memcpy(q.conditions, "0123456789abcdefghijklmn", 24);
    q.callback = [](const void* data, uint32_t length, void* user) {
        static_cast<Exported*>(user)->files.emplace_back(static_cast<const char*>(data), int(length));
    };
    q.userData = &got;
    ASSERT_EQ(BvNetQueryLog(h, &q), 1);
    // The reply is checked without waiting, so the callback must have been called before
    // BvNetQueryLog returned.
    ASSERT_EQ(got.files.size(), 1u);
    EXPECT_TRUE(got.files[0].startsWith("0123456789abcdefghijklmn"));
    EXPECT_TRUE(sim.waitFor("query-log", 1, 5000, "len=32"));

    ASSERT_TRUE(sim.control("reply 50 main=328"));
    EXPECT_EQ(BvNetQueryLog(h, &q), 0);
    EXPECT_EQ(got.files.size(), 1u) << "a refusal calls nothing";
}

using bvtest::sectionedFirmware;

// Collects the reports of one upgrade. Entry i of statuses belongs to entry i of texts, because
// both are appended under the same lock; the progress test relies on that. An object must outlive
// its session, so the tests call bv_stop_upgrade before it goes out of scope.
struct UpgradeTexts
{
    std::mutex m;
    std::vector<std::string> statuses;
    std::vector<std::string> texts;
    static void callback(const char* json, void*, void* user)
    {
        auto* u = static_cast<UpgradeTexts*>(user);
        Json::Value v;
        bvcommon::json::parse(json, &v);
        std::lock_guard<std::mutex> lock(u->m);
        u->statuses.push_back(bvcommon::json::textMember(v, "status"));
        u->texts.push_back(json);
    }
    // Looks through the whole history, not just the latest report, so a status is still found
    // after others have followed it.
    bool has(const std::string& status)
    {
        std::lock_guard<std::mutex> lock(m);
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lock(m);
        return statuses.size();
    }
};

// The channels are one string of numbers separated by spaces, and sleepMs is the pause after each
// block, which the tests use to slow a transfer down enough to watch or interrupt it.
std::string upgradeJson(const QString& path, const char* type, const char* channels = "", int sleepMs = 0)
{
    return QJsonDocument(QJsonObject{{"file name", path}, {"file type", type}, {"channel", channels}, {"sleep time", sleepMs}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

using bvtest::writeFile;

// The check word is zlib's CRC-32 without its inversions, whatever the length (under, at and
// over the sizes where the wide loop takes over or leaves bytes over), the start's alignment and
// the register it starts from.
TEST(FirmwareFile, CheckWordEqualsZlibsAtEveryLengthStartAndRegister)
{
    // The 600 spare bytes cover the worst case below: the longest length, 1 MiB + 3, from the
    // latest start, 511, ends at 1 MiB + 514.
    std::vector<uint8_t> b((size_t(1) << 20) + 600);
    // The start of a xorshift generator: it must not be zero, or the sequence would stay zero.
    // Being fixed, it gives the same bytes on each run, so a failure can be repeated.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (uint8_t& v : b) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        v = uint8_t(x >> 32);
    }
    const size_t lengths[] = {0, 1, 4, 255, 256, 1023, 1024, 1025, 1279, 1280, 4113, 65791, (size_t(1) << 20) + 3};
    const size_t starts[] = {0, 1, 7, 31, 511};
    const uint32_t registers[] = {0, 0xFFFFFFFFu, 0x12345678u};
    for (size_t length : lengths)
        for (size_t start : starts)
            for (uint32_t reg : registers) {
                // zlib's crc32 inverts the register on entry and again on exit, so inverting it on
                // both sides here cancels that out. A register of 0, for example, is passed as
                // 0xFFFFFFFF, which zlib turns back into 0 before the first byte.
                const uint32_t zlibs =
                    uint32_t(crc32(reg ^ 0xFFFFFFFFu, b.data() + start, uInt(length))) ^ 0xFFFFFFFFu;
                EXPECT_EQ(bvnet::UpgradeCrc(reg, b.data() + start, length), zlibs)
                    << "length " << length << ", start " << start << ", register " << reg;
            }
}

// The sections' check words come from the file's one pass: each equals that of its own bytes,
// for sections that overlap, touch, repeat, are empty or end the file; a wrong file word fails.
TEST(FirmwareFile, SectionCheckWordsFromTheFilesOnePass)
{
    std::vector<uint8_t> f(bvnet::kFirmwareHead + 5 * bvnet::kFirmwareEntry + 70000);
    // The multiplication comes before the shift, so this scatters the index into varied bytes;
    // with uniform content, a section read from a wrong offset could go unnoticed.
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = uint8_t(i * 2654435761u >> 13);
    // The first byte after the head and the five table entries. Offsets in the table count from
    // the beginning of the file, not from here.
    const uint32_t start = uint32_t(bvnet::kFirmwareHead + 5 * bvnet::kFirmwareEntry);
    // Relative to start, the sections cover 0 to 5000, 4000 to 13000, nothing at 13000, 0 to 5000
    // again, and 1000 to the end of the file.
    const uint32_t table[5][2] = {{start, 5000}, {start + 4000, 9000}, {start + 13000, 0}, {start, 5000},
                                  {start + 1000, uint32_t(f.size()) - start - 1000}};
    const uint32_t count = 5;
    // The number of sections is stored at byte 12 of the head.
    std::memcpy(f.data() + 12, &count, 4);
    for (uint32_t i = 0; i < 5; ++i) {
        uint8_t* e = f.data() + bvnet::kFirmwareHead + i * bvnet::kFirmwareEntry;
        // In an entry the section's offset is stored at byte 8, its length at byte 12 and its
        // index at byte 16.
        std::memcpy(e + 8, &table[i][0], 4);
        std::memcpy(e + 12, &table[i][1], 4);
        std::memcpy(e + 16, &i, 4);
    }
    // The file's word covers everything but its own four bytes at 4 to 7, so the sum runs over
    // bytes 0 to 3 and continues from byte 8. It has to be computed after the table and the count
    // are in place, as they are part of it.
    uint32_t word = bvnet::UpgradeCrc(bvnet::UpgradeCrc(0, f.data(), 4), f.data() + 8, f.size() - 8);
    std::memcpy(f.data() + 4, &word, 4);
    std::vector<bvnet::FirmwareSection> sections;
    std::vector<uint32_t> crcs;
    ASSERT_TRUE(bvnet::ReadFirmwareSections(f, &sections, &crcs));
    ASSERT_EQ(crcs.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(crcs[i], bvnet::UpgradeCrc(0, f.data() + table[i][0], table[i][1])) << i;
    // Joining parts gives the word of the whole, from any start and over an empty part.
    const uint32_t a = bvnet::UpgradeCrc(77, f.data(), 1234);
    // The second part is summed from 0 and not from the first part's word; the join needs just its
    // length to combine them. Here 1234 and 60000 bytes have to give the word of 61234 bytes,
    // including the start value 77 that only the first part knew.
    EXPECT_EQ(bvnet::UpgradeCrcJoin(a, bvnet::UpgradeCrc(0, f.data() + 1234, 60000), 60000),
              bvnet::UpgradeCrc(77, f.data(), 61234));
    // An empty part has the word 0 and the length 0, and joining it must leave the first word as
    // it was.
    EXPECT_EQ(bvnet::UpgradeCrcJoin(a, 0, 0), a);
    // Ranges checked by the caller (here in two uneven pieces each) give the same words; a
    // range that cannot be read fails the file.
    const auto bytes = [&](size_t offset, size_t) { return f.data() + offset; };
    std::vector<uint32_t> joined;
    const auto pieces = [&](size_t begin, size_t end, uint32_t* crc) {
        // Splits at a third, so the pieces differ in length and an exchange of the two would show:
        // a range from 0 to 9 is cut at 3.
        const size_t mid = begin + (end - begin) / 3;
        *crc = bvnet::UpgradeCrcJoin(bvnet::UpgradeCrc(0, f.data() + begin, mid - begin),
                                     bvnet::UpgradeCrc(0, f.data() + mid, end - mid), end - mid);
        return true;
    };
    // The same file goes through a reader function and a caller's own range check instead of a
    // vector; the words must not depend on how the ranges were summed.
    ASSERT_TRUE(bvnet::ReadFirmwareSections(bytes, f.size(), nullptr, &sections, &joined, pieces));
    EXPECT_EQ(joined, crcs);
    EXPECT_FALSE(bvnet::ReadFirmwareSections(bytes, f.size(), nullptr, &sections, &joined,
                                             [](size_t, size_t, uint32_t*) { return false; }));
    // Flips one bit of the stored word alone. The content is unchanged, so the failure comes from
    // comparing the word.
    word ^= 1;
    std::memcpy(f.data() + 4, &word, 4);
    EXPECT_FALSE(bvnet::ReadFirmwareSections(f, &sections, &crcs));
}

// The check reads the file's mapping in place: pages lost to the file cut short meanwhile fail
// it instead of faulting the process, and the pages still there read as before.
TEST(FirmwareFile, MappedCheckOfAFileCutShortFails)
{
    QTemporaryDir dir;
    QByteArray bytes(1 << 20, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(uint32_t(i) * 2654435761u >> 24);
    const QByteArray path = QFile::encodeName(writeFile(dir, "cut.bin", bytes));
    const int fd = ::open(path.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The mapping keeps its full length after the file is cut. Touching a page that lies wholly
    // beyond the file's new end raises SIGBUS, which would normally end the process.
    void* m = ::mmap(nullptr, size_t(bytes.size()), PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(m, MAP_FAILED);
    const auto* p = static_cast<const uint8_t*>(m);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    uint32_t crc = 0;
    ASSERT_TRUE(bvnet::MappedUpgradeCrc(5, p, size_t(bytes.size()), &crc));
    EXPECT_EQ(crc, bvnet::UpgradeCrc(5, b, size_t(bytes.size())));
    // With pages of 4096 bytes this leaves exactly two, so the mapping has no partly filled page
    // at the cut.
    ASSERT_EQ(::truncate(path.constData(), 8192), 0);
    // The second round shows that a fault caught once leaves things in order for catching the
    // next.
    for (int round = 0; round < 2; ++round) {
        // An arbitrary mark: it must still be there after the failed check.
        uint32_t cut = 7;
        EXPECT_FALSE(bvnet::MappedUpgradeCrc(0, p, size_t(bytes.size()), &cut)) << round;
        EXPECT_EQ(cut, 7u) << "nothing given for a failed check";
        EXPECT_TRUE(bvnet::MappedUpgradeCrc(0, p, 8192, &cut));
        EXPECT_EQ(cut, bvnet::UpgradeCrc(0, b, 8192));
    }
    ::munmap(m, size_t(bytes.size()));
    ::close(fd);
}

// The mask 0x5 is binary 101, so the device asks for sections 0 and 2. Their 5000 and 9000 bytes
// make the 14000 that the simulator must count, while the 3000 of section 1 stay out.
TEST(SimUpgrade, SectionedFileSendsTheMaskedSectionsAndFollowsTheFlash)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--upgrade-mask", "0x5"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    const QString path = writeFile(dir, "fw.bin", sectionedFirmware({5000, 3000, 9000}));
    UpgradeTexts u;
    void* s = bv_start_upgrade(d.dev, upgradeJson(path, "normal", "9 9").c_str(), &UpgradeTexts::callback, &u);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return u.has("upgrade ok"); }, 10000));
    EXPECT_TRUE(sim.waitFor("upgrade-data", 1, 2000, "bytes=14000 crc=ok")) << "sections 0 and 2";
    EXPECT_TRUE(sim.waitFor("upgrade-announce", 1, 2000, "type=3 sections=3 file=fw.bin"));
    EXPECT_TRUE(u.has("write flash progress"));
    {
        std::lock_guard<std::mutex> lock(u.m);
        // Compares the complete text with its line breaks and tabs, so the layout of the report is
        // fixed here as well as its values.
        EXPECT_NE(std::find(u.texts.begin(), u.texts.end(), std::string("{\n\t\"percent\" : 100,\n\t\"status\" : \"percent\"\n}")),
                  u.texts.end());
        EXPECT_EQ(u.statuses.back(), "upgrade ok");
    }
    EXPECT_EQ(bv_stop_upgrade(s), 0);
    // The first stop ended the session, so the same pointer is now an unknown one and must be
    // recognised as such.
    EXPECT_EQ(bv_stop_upgrade(s), -5);
}

// A device that wants no bytes, whatever sections its mask names, gets the end mark and the
// check straight after its answer: a data block there would be read as the end mark.
TEST(SimUpgrade, SectionedDeviceWantingNothingGetsNoSection)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--upgrade-mask", "0x5", "--upgrade-want", "0"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    const QString path = writeFile(dir, "fw.bin", sectionedFirmware({5000, 3000, 9000}));
    UpgradeTexts u;
    void* s = bv_start_upgrade(d.dev, upgradeJson(path, "normal", "9 9").c_str(), &UpgradeTexts::callback, &u);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(sim.waitFor("upgrade-end", 1, 10000, "sub=763"));
    EXPECT_TRUE(sim.waitFor("upgrade-data", 1, 5000, "bytes=0 crc=ok"));
    // An upgrade without any data still counts as complete and ends with the usual final status.
    EXPECT_TRUE(waitUntil([&] { return u.has("upgrade ok"); }, 10000));
    EXPECT_EQ(bv_stop_upgrade(s), 0);
}

// Whether this process still holds the file open or mapped.
bool fileHeld(const QString& path)
{
    // The entries under /proc show resolved paths, so links in the test's own path have to be
    // resolved before comparing.
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir fds("/proc/self/fd");
    // The System filter is needed because descriptors of sockets and pipes appear as links without
    // an existing target, which Qt lists just with that flag.
    for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == target)
            return true;
    QFile maps("/proc/self/maps");
    // A mapping outlives the closing of its descriptor, so a file may be absent from the first
    // list and still be held here.
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(target));
}

// Once the upgrade has ended (accepted, or refused for its file) the file is let go, before the
// caller's stop: a sectioned image's mapping too.
TEST(SimUpgrade, TheFileIsLetGoWhenTheUpgradeEnds)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--upgrade-flash-delay", "0"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    // The three cases cover a file sent by sections, one sent as a plain stream and one rejected
    // for its content, each with the status that marks its end.
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* type;
        const char* final;
    } cases[] = {{"fw.bin", sectionedFirmware({5000, 3000, 9000}), "normal", "upgrade ok"},
                 {"raw.bin", QByteArray(9000, 'r'), "srp6", "upgrade ok"},
                 {"bad.bin", sectionedFirmware({100, 200}, true), "normal", "invalid file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, c.name, c.bytes);
        UpgradeTexts u;
        void* s = bv_start_upgrade(d.dev, upgradeJson(path, c.type).c_str(), &UpgradeTexts::callback, &u);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(waitUntil([&] { return u.has(c.final); }, 10000));
        // Waits once more because the file may be released shortly after the last report was made.
        // The session is deliberately still open at this point.
        EXPECT_TRUE(waitUntil([&] { return !fileHeld(path); }, 5000));
        EXPECT_EQ(bv_stop_upgrade(s), 0);
    }
}

// The progress of a transfer of two sections grows to 100 once, at the end of the last one:
// with a pause after each block every block is reported.
TEST(SimUpgrade, ProgressOfTwoSectionsReachesAHundredOnlyAtTheEnd)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--upgrade-mask", "0x5"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    const QString path = writeFile(dir, "fw.bin", sectionedFirmware({5000, 3000, 9000}));
    UpgradeTexts u;
    void* s = bv_start_upgrade(d.dev, upgradeJson(path, "normal", "9 9", 350).c_str(), &UpgradeTexts::callback, &u);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return u.has("upgrade ok"); }, 20000));
    std::vector<int> percents;
    {
        std::lock_guard<std::mutex> lock(u.m);
        // Stops at the first flash report, so that just the progress of the transfer is collected.
        for (size_t i = 0; i < u.statuses.size() && u.statuses[i] != "write flash progress"; ++i) {
            if (u.statuses[i] != "percent")
                continue;
            Json::Value v;
            bvcommon::json::parse(u.texts[i].c_str(), &v);
            percents.push_back(v["percent"].asInt());
        }
    }
    // At 4096 bytes a block, the two sections make five blocks, 4096 + 904 and 4096 + 4096 + 808,
    // so three reports is a cautious lower limit.
    ASSERT_GE(percents.size(), 3u) << "one report a block";
    // Equal neighbours are allowed, but a fall is not: progress counted anew for the second
    // section would be caught here.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(std::count(percents.begin(), percents.end(), 100), 1);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_EQ(bv_stop_upgrade(s), 0);
}

// A section long enough to be checked in two halves on two threads and sent from the file's
// mapping arrives whole and checked; so does the next one asked for, after a short last block
// in the middle of the simulator's large reads.
TEST(SimUpgrade, LongSectionCheckedInHalvesArrivesWhole)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--upgrade-flash-delay", "0"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    // The total of the first and third sections, 9438088 + 1049384 = 10487472 bytes. The middle
    // section of 3000 is not asked for and therefore not counted.
    const int size = (9 << 20) + 904 + (1 << 20) + 808;
    const QString path = writeFile(dir, "long.bin", sectionedFirmware({(9 << 20) + 904, 3000, (1 << 20) + 808}));
    UpgradeTexts u;
    void* s = bv_start_upgrade(d.dev, upgradeJson(path, "normal", "9 9").c_str(), &UpgradeTexts::callback, &u);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return u.has("upgrade ok"); }, 30000));
    EXPECT_TRUE(sim.waitFor("upgrade-data", 1, 2000, QStringLiteral("bytes=%1 crc=ok").arg(size)));
    EXPECT_EQ(bv_stop_upgrade(s), 0);
}

TEST(SimUpgrade, CamerasOfTwoChannelsEndWithoutAFinalStatus)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "64"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    const QString path = writeFile(dir, "ipc.bin", QByteArray(10000, 'c'));
    UpgradeTexts u;
    // Channel 300 does not exist on a device of 64 channels. It is dropped without failing the
    // start, and the announcement names just 1 and 40.
    void* s = bv_start_upgrade(d.dev, upgradeJson(path, "bv ipc", "1 40 300").c_str(), &UpgradeTexts::callback, &u);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sim.waitFor("upgrade-cameras-done", 1, 10000, "n=2"));
    EXPECT_TRUE(sim.waitFor("upgrade-announce", 1, 2000, "channels=1,40"));
    ASSERT_TRUE(waitUntil([&] { return u.has("ipc upgrade success"); }, 5000));
    // The wait before this ends with the first camera's success; the pause lets the second one's
    // arrive, and a final status too if one were wrongly sent.
    waitUntil([] { return false; }, 300);
    {
        // Not held across the stop: the session reports under its own lock.
        std::lock_guard<std::mutex> lock(u.m);
        EXPECT_EQ(std::count(u.statuses.begin(), u.statuses.end(), std::string("ipc upgrade success")), 2);
        EXPECT_EQ(std::count(u.statuses.begin(), u.statuses.end(), std::string("upgrade ok")), 0);
        EXPECT_NE(std::find(u.texts.begin(), u.texts.end(),
                            std::string("{\n\t\"channel\" : 40,\n\t\"status\" : \"ipc upgrade success\"\n}")),
                  u.texts.end());
    }
    bv_stop_upgrade(s);
}

// Camera records shorter than the fields read (size, channel, result, percent) are no records.
TEST(SimUpgrade, CameraRecordsCutShortAreNotRead)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "64", "--upgrade-camera-record", "9"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    const QString path = writeFile(dir, "ipc.bin", QByteArray(10000, 'c'));
    UpgradeTexts u;
    void* s = bv_start_upgrade(d.dev, upgradeJson(path, "bv ipc", "1 40").c_str(), &UpgradeTexts::callback, &u);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sim.waitFor("upgrade-cameras-done", 1, 10000, "n=2"));
    waitUntil([] { return false; }, 300);
    // Stopped before the lock is taken, as a report in progress may need that lock, and so that
    // the list no longer changes while it is read.
    bv_stop_upgrade(s);
    std::lock_guard<std::mutex> lock(u.m);
    // Other statuses may appear; what must be absent is any text beginning with "ipc upgrade",
    // which could come only from a camera record.
    for (const std::string& status : u.statuses)
        EXPECT_EQ(status.rfind("ipc upgrade", 0), std::string::npos) << status;
}

TEST(SimUpgrade, RawStreamRefusalsAndABadFileBeforeAnyConnection)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--control"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    // Also used for the refused starts at the end: the file is known to be good, so their refusal
    // is due to the type or the channels.
    const QString raw = writeFile(dir, "raw.bin", QByteArray(9000, 'r'));
    {
        UpgradeTexts u;
        void* s = bv_start_upgrade(d.dev, upgradeJson(raw, "srp6").c_str(), &UpgradeTexts::callback, &u);
        ASSERT_TRUE(waitUntil([&] { return u.has("upgrade ok"); }, 10000));
        EXPECT_TRUE(sim.waitFor("upgrade-data", 1, 2000, "bytes=9000"));
        bv_stop_upgrade(s);
    }
    {
        ASSERT_TRUE(sim.control("upgrade-answer 60"));
        UpgradeTexts u;
        const QString fw = writeFile(dir, "fw.bin", sectionedFirmware({4096}));
        void* s = bv_start_upgrade(d.dev, upgradeJson(fw, "98c").c_str(), &UpgradeTexts::callback, &u);
        // After this answer the session reports "upgrading" and sends nothing; the single transfer
        // counted below is that of the block before.
        ASSERT_TRUE(waitUntil([&] { return u.has("upgrading"); }, 10000));
        waitUntil([] { return false; }, 300);
        EXPECT_EQ(sim.count("upgrade-data"), 1) << "no data after an answer of 60";
        bv_stop_upgrade(s);
    }
    {
        // Taken just before the start, so that connections made by the login and the earlier
        // upgrades do not disturb the comparison.
        const int connects = sim.count("connect");
        UpgradeTexts u;
        const QString bad = writeFile(dir, "bad.bin", sectionedFirmware({100, 200}, true));
        void* s = bv_start_upgrade(d.dev, upgradeJson(bad, "normal").c_str(), &UpgradeTexts::callback, &u);
        ASSERT_TRUE(waitUntil([&] { return u.has("invalid file"); }, 5000));
        EXPECT_EQ(sim.count("connect"), connects) << "no connection for a bad file";
        bv_stop_upgrade(s);
    }
    {
        // A pipe by the file's name is refused at once rather than waited on for a writer.
        const int connects = sim.count("connect");
        UpgradeTexts u;
        const QString pipe = dir.filePath("pipe.bin");
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        void* s = bv_start_upgrade(d.dev, upgradeJson(pipe, "normal").c_str(), &UpgradeTexts::callback, &u);
        // A file that cannot be read has a different status from one whose content is wrong, which
        // ends in "invalid file" above.
        ASSERT_TRUE(waitUntil([&] { return u.has("read file error"); }, 5000));
        EXPECT_EQ(sim.count("connect"), connects);
        bv_stop_upgrade(s);
    }
    UpgradeTexts none;
    // These starts fail before a session exists: "all" is not accepted as the cameras' channels,
    // "firmware" is no known type, and the last has no file name. There is nothing to stop
    // afterwards.
    EXPECT_EQ(bv_start_upgrade(d.dev, upgradeJson(raw, "bv ipc", "all").c_str(), &UpgradeTexts::callback, &none), nullptr);
    EXPECT_EQ(bv_start_upgrade(d.dev, upgradeJson(raw, "firmware").c_str(), &UpgradeTexts::callback, &none), nullptr);
    EXPECT_EQ(bv_start_upgrade(d.dev, upgradeJson("", "normal").c_str(), &UpgradeTexts::callback, &none), nullptr);
}

// A device that drops the connection while the data come: the upgrade ends "upgrade close" at
// once, not after the rest of the file (200 blocks, 20 ms apart) was sent into the void.
TEST(SimUpgrade, ADropWhileTheDataComeEndsTheUpgradeAtOnce)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({"--control"}));
    WrapperDevice d;
    ASSERT_TRUE(d.login(sim));
    const QString raw = writeFile(dir, "slow.bin", QByteArray(4096 * 200, 's'));
    UpgradeTexts u;
    void* s = bv_start_upgrade(d.dev, upgradeJson(raw, "srp6", "", 20).c_str(), &UpgradeTexts::callback, &u);
    ASSERT_NE(s, nullptr);
    // The first percentage proves that the transfer is under way, so the drop falls into the data
    // and not into the connecting.
    ASSERT_TRUE(waitUntil([&] { return u.has("percent"); }, 10000));
    ASSERT_TRUE(sim.control("drop"));
    // The pauses alone of the whole file would take 200 times 20 ms, or 4 seconds, so ending
    // within this limit shows that the rest was not sent.
    EXPECT_TRUE(waitUntil([&] { return u.has("upgrade close"); }, 2000));
    EXPECT_FALSE(u.has("upgrade ok"));
    EXPECT_EQ(sim.count("upgrade-data"), 0);
    bv_stop_upgrade(s);
}

// The file is large and slow enough that the upgrade is still running when it is stopped;
// otherwise silence afterwards would prove nothing.
TEST(SimUpgrade, NothingIsReportedAfterTheStopReturns)
{
    QTemporaryDir dir;
    DevSim sim;
    ASSERT_TRUE(sim.start({}));
    ObjectDevice o;
    ASSERT_TRUE(o.login(sim));
    const QString raw = writeFile(dir, "slow.bin", QByteArray(4096 * 200, 's'));
    // Kept in a variable because the start parameters hold a pointer into the text; a temporary
    // would be gone before upgradeStart runs.
    const std::string json = upgradeJson(raw, "srp6", "", 20);
    _BvUpgrade_Test_ t;
    t.json = json.c_str();
    t.receiver = &o.sink;
    void* h = o.d->upgradeStart(t);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(waitUntil([&] { return o.sink.count(DevEvent::Upgrade, 0) > 0; }, 10000)) << "a first percent as event 1008";
    o.d->upgradeStop(h);
    const size_t seen = o.sink.got.size();
    // Time for some 30 further blocks at 20 ms each, so a transfer still running would have
    // reported again.
    waitUntil([] { return false; }, 600);
    EXPECT_EQ(o.sink.got.size(), seen);
}

// The face-parameter channel through the wrapper's plain functions: texts both ways, the
// channel's states as status texts, and a stop after which nothing is called any more.
struct FaceParamRecorder
{
    std::mutex m;
    std::vector<std::string> texts, statuses;
    static void onData(const char* data, int length, void* user)
    {
        auto* r = static_cast<FaceParamRecorder*>(user);
        std::lock_guard<std::mutex> lk(r->m);
        // Uses the length it is given and does not rely on a terminating zero.
        r->texts.emplace_back(data, size_t(length));
    }
    static void onStatus(const char* json, void* user)
    {
        auto* r = static_cast<FaceParamRecorder*>(user);
        std::lock_guard<std::mutex> lk(r->m);
        r->statuses.emplace_back(json);
    }
    // Takes one of the recorder's own two lists, so that a single function can read the size of
    // either under the lock.
    size_t count(const std::vector<std::string>& v)
    {
        std::lock_guard<std::mutex> lk(m);
        return v.size();
    }
};

TEST(SimFaceParam, TextsBothWaysStatusesAndAStopThatClearsTheCallbacks)
{
    // The period is not tied to a session or device, so the end of the test sets it again, to 0.
    bvnet::testing::SetAlarmParamPeriodMs(200);
    DevSim sim;
    ASSERT_TRUE(sim.start({"--mode", "0", "--control"}));
    WrapperDevice w;
    ASSERT_TRUE(w.login(sim));
    FaceParamRecorder rec;
    human_face_param p;
    // Cleared first so that members not set below do not hold random values.
    std::memset(&p, 0, sizeof p);
    p.device = w.dev;
    p.data_callback = &FaceParamRecorder::onData;
    p.status_callback = &FaceParamRecorder::onStatus;
    p.user = &rec;
    void* s = bv_start_human_face_param(&p);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return rec.count(rec.statuses) == 1; }));

    const std::string text = "{\"MsgId\":\"FD_x\"}";
    // The unknown session is an error, but a null or an empty text is accepted with 0 and quietly
    // ignored; just the last row sends something.
    const struct
    {
        void* session;
        const char* data;
        int length;
        int result;
    } sends[] = {
        {nullptr, text.c_str(), int(text.size()), -5},
        {s, nullptr, 5, 0},
        {s, text.c_str(), 0, 0},
        {s, text.c_str(), int(text.size()), 0},
    };
    for (const auto& c : sends)
        EXPECT_EQ(bv_send_human_face_param(c.session, c.data, c.length), c.result);
    ASSERT_TRUE(waitUntil([&] { return rec.count(rec.texts) == 1; }));
    EXPECT_EQ(sim.count("alarm-param-json"), 1) << "a null or empty text is not sent";
    // A silent device: the channel goes down and comes up again.
    ASSERT_TRUE(sim.control("alarm-param mute=1"));
    // At least three and not exactly three, since a device that stays silent may bring the channel
    // down again before the check.
    ASSERT_TRUE(waitUntil([&] { return rec.count(rec.statuses) >= 3; }));
    {
        std::lock_guard<std::mutex> lk(rec.m);
        // The simulator answers with the text it received plus a result member, so this proves
        // both directions at once.
        EXPECT_EQ(rec.texts[0], "{\"MsgId\":\"FD_x\",\"result\":\"success\"}");
        EXPECT_EQ(rec.statuses[0], "{\"status\":\"success\"}");
        EXPECT_EQ(rec.statuses[1], "{\"status\":\"fail\"}");
        EXPECT_EQ(rec.statuses[2], "{\"status\":\"success\"}");
    }

    EXPECT_EQ(bv_stop_human_face_param(s), 0);
    // Taken after the stop has returned; from here on neither list may grow.
    const size_t seen = rec.count(rec.texts) + rec.count(rec.statuses);
    EXPECT_EQ(bv_stop_human_face_param(s), -5) << "the stop deleted the session";
    EXPECT_EQ(bv_send_human_face_param(s, text.c_str(), int(text.size())), -5);
    // The channel has been closed twice: once for the silence and once by the stop. Waiting for
    // the second makes sure that the late text below is sent after the end.
    ASSERT_TRUE(sim.waitFor("alarm-param-closed", 2, 10000));
    ASSERT_TRUE(sim.control("alarm-param {\"late\":1}"));
    EXPECT_EQ(rec.count(rec.texts) + rec.count(rec.statuses), seen);
    bvnet::testing::SetAlarmParamPeriodMs(0);
}

}  // namespace simops_test
