// The adapter's LAN search and network change: result records to JSON, change JSON to the
// network SDK's record, and the device object's search objects (event 1001) end to end against
// simulators, inside the private network namespace of scripts/netns-run.sh.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetSearch.h"
#include "net/DevSim.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/brevanto/DeviceManager/search_modify.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/searchBase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstring>

using bvtest::DevSim;

namespace {

QJsonObject Json(const std::string& text) { return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object(); }

SearchDevRsp Record()
{
    SearchDevRsp r{};
    std::strcpy(r.ip, "192.168.1.20");
    std::strcpy(r.devName, "Front door");
    std::strcpy(r.mac, "00:11:22:33:44:55");
    r.netMode = 2;
    r.year = 2024;
    r.month = 5;
    r.day = 7;
    r.hour = 13;
    r.minute = 4;
    r.second = 59;
    r.firstLogin = 1;
    r.alarmInputs = 4;
    r.devTypeNumber = 0xFFFFFFFFFFFFFFFFull;
    return r;
}

TEST(LanSearchJson, RecordTextsAndNumbers)
{
    SearchDevRsp r = Record();
    QJsonObject o = Json(search_modify::record_json(r, 0));
    EXPECT_EQ(o["ip"].toString(), "192.168.1.20");
    EXPECT_EQ(o["device name"].toString(), "Front door");
    EXPECT_EQ(o["network mode"].toString(), "static");
    EXPECT_EQ(o["system time"].toString(), "2024-05-07 13:04:59");
    EXPECT_FALSE(o.contains("is first login"));
    // Unsigned 64 bits survive as text of the JSON writer (read back here through Qt's double).
    EXPECT_NE(search_modify::record_json(r, 0).find("18446744073709551615"), std::string::npos);

    // A name beginning with a space, a mode out of range, an impossible month.
    std::strcpy(r.devName, " Front");
    r.netMode = 3;
    r.month = 13;
    o = Json(search_modify::record_json(r, 0));
    EXPECT_EQ(o["device name"].toString(), "");
    EXPECT_EQ(o["network mode"].toString(), "unknown");
    EXPECT_FALSE(o.contains("system time"));

    // OEM 9 adds its four keys.
    o = Json(search_modify::record_json(r, 9));
    EXPECT_EQ(o["is first login"].toInt(), 1);
    EXPECT_EQ(o["input pin count"].toInt(), 4);
    EXPECT_TRUE(o.contains("output pin count"));
    EXPECT_TRUE(o.contains("support two way talk"));
}

TEST(LanSearchJson, TextsStayInTheirFieldsAndBecomeValidUtf8)
{
    SearchDevRsp r = Record();
    // The host name fills its field with no end; the next field begins right after it.
    std::memset(r.hostName, 'H', sizeof r.hostName);
    std::strcpy(r.netmask, "255.255.255.0");
    std::memcpy(r.devName, "Cam\xff\xfe\xc3", 7);   // bytes that are no UTF-8, and a cut sequence
    r.devName[7] = 0;
    const std::string text = search_modify::record_json(r, 0);
    const QJsonObject o = Json(text);
    ASSERT_FALSE(o.isEmpty()) << text;
    EXPECT_EQ(o["host name"].toString(), QString(36, 'H'));
    EXPECT_EQ(o["netmask"].toString(), "255.255.255.0");
    EXPECT_EQ(o["device name"].toString(), QString::fromUtf8("Cam\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"));
}

TEST(LanChangeJson, AddressTexts)
{
    const struct { const char* text; bool ok; uint8_t b[4]; } cases[] = {
        {"192.168.1.20", true, {192, 168, 1, 20}}, {"010.001.0.1", true, {10, 1, 0, 1}},
        {"1.2.3.256", false, {}}, {"1.2.3", false, {}}, {"1.2.3.4.5", false, {}}, {"1.2..4", false, {}},
        {" 1.2.3.4", false, {}}, {"1.2.3.4 ", false, {}}, {"", false, {}}, {"1.2.3.0004", true, {1, 2, 3, 4}},
        {"192.168.0001.00000254", true, {192, 168, 1, 254}}, {"1.2.3.0000000000000000000256", false, {}},
        {"1.2.3.4294967297", false, {}}, {"1.2.3.-1", false, {}}, {"1.2.3.4.", false, {}},
    };
    for (const auto& c : cases) {
        uint8_t out[4] = {9, 9, 9, 9};
        EXPECT_EQ(search_modify::parse_ipv4(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::memcmp(out, c.b, 4), 0) << c.text;
        }
    }
}

// Receives the search objects' events on the GUI thread.
class Owner : public QObject
{
public:
    QStringList results;
    int ends = 0;

protected:
    void customEvent(QEvent* e) override
    {
        if (int(e->type()) != DevEvent::LanSearch)
            return;
        auto* d = static_cast<QDevDataEvent*>(e);
        if (d->m_data)
            results << QString::fromUtf8(d->m_data);
        else
            ++ends;
    }
};

bool Pump(const std::function<bool()>& cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

class LanSearchObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BvNetInit();
        ASSERT_TRUE(sim.start({"--search", "127.0.0.3"}));
    }
    void TearDown() override
    {
        sim.stop();
        BvNetRelease();
    }
    void* start(Owner& owner, const char* json)
    {
        _Search_Params_ p;
        p.owner = &owner;
        p.json = json;
        return devBase::searchDev(&p);
    }
    DevSim sim;
};

constexpr const char* kRange = R"({"oem type":"default","start ip":"127.0.0.3","stop ip":"127.0.0.3"})";

TEST_F(LanSearchObjects, ResultsReachTheOwnerThenTheEnd)
{
    Owner a, b;
    void* sa = start(a, kRange);
    void* sb = start(b, kRange);
    ASSERT_TRUE(Pump([&] { return a.ends && b.ends; }, 20000));
    ASSERT_EQ(a.results.size(), 1);
    EXPECT_EQ(b.results.size(), 1);
    EXPECT_EQ(Json(a.results[0].toStdString())["ip"].toString(), "127.0.0.3");
    devBase::searchDevStop(&sa);
    devBase::searchDevStop(&sb);
    EXPECT_EQ(sa, nullptr);
    devBase::searchDevStop(nullptr);
    devBase::searchDevStop(&sa);   // pointer to null
}

// A sweep of more than 65,536 addresses is refused with -3 before anything is sent: no result
// and no end come for it. Ranges up to that size, reversed or unreadable ones start as before.
TEST(LanSearchJson, OversizedRangesAreRefused)
{
    const struct { const char* start; const char* stop; bool refused; } cases[] = {
        {"10.0.0.0", "10.1.0.0", true},          // 65,537
        {"0.0.0.0", "255.255.255.255", true},
        {"10.0.0.1", "10.1.0.0", false},         // 65,536
        {"10.0.0.9", "10.0.0.1", false},         // reversed: the library ends it at once
        {"10.0.0.1", "not an address", false},
        {"", "10.1.0.0", false},                 // no range: a broadcast
    };
    for (const auto& c : cases)
        EXPECT_EQ(search_modify::range_too_large(c.start, c.stop), c.refused) << c.start << " " << c.stop;
}

TEST_F(LanSearchObjects, OversizedRangeAnswersMinusThreeAndNothingComes)
{
    Owner a;
    void* s = start(a, R"({"oem type":"default","start ip":"127.0.0.0","stop ip":"127.1.0.0"})");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(static_cast<searchBase*>(s)->startResult(), -3);
    // A range search of one address beside it still ends: its end is the last event to come.
    Owner b;
    void* t = start(b, kRange);
    EXPECT_EQ(static_cast<searchBase*>(t)->startResult(), 0);
    ASSERT_TRUE(Pump([&] { return b.ends > 0; }, 20000));
    EXPECT_TRUE(a.results.isEmpty());
    EXPECT_EQ(a.ends, 0);
    devBase::searchDevStop(&s);
    devBase::searchDevStop(&t);
}

TEST_F(LanSearchObjects, NothingArrivesAfterTheStop)
{
    Owner a;
    void* s = start(a, kRange);
    devBase::searchDevStop(&s);
    // The search runs on and ends; its results are dropped.
    QThread::msleep(2000);
    Pump([] { return false; }, 500);
    EXPECT_TRUE(a.results.isEmpty());
    EXPECT_EQ(a.ends, 0);
    EXPECT_EQ(devBase::modifyDev(s, "{}"), -1);
}

TEST_F(LanSearchObjects, ChangeThroughTheSearchObject)
{
    Owner a;
    void* s = start(a, kRange);
    ASSERT_TRUE(Pump([&] { return a.ends > 0; }, 20000));
    QJsonObject change{{"user", "admin"},          {"password", "123456"},  {"original ip", "127.0.0.3"},
                       {"change ip", "127.0.0.31"}, {"netmask", "255.0.0.0"}, {"mac addr", "00:1a:2b:00:00:03"},
                       {"network mode", "STATIC"},  {"point to point", true}};
    const auto run = [&](const QJsonObject& o) {
        return devBase::modifyDev(s, QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    };
    // An address that is not one is refused before anything is sent.
    QJsonObject bad = change;
    bad["change ip"] = "127.0.0.300";
    EXPECT_EQ(run(bad), -3);
    EXPECT_EQ(devBase::modifyDev(s, "not json"), -3);
    EXPECT_EQ(sim.count("lan-modify"), 0);
    // Wrong credentials: the device refuses.
    QJsonObject wrong = change;
    wrong["password"] = "nope";
    EXPECT_EQ(run(wrong), -1);
    // Leading zeros are the number's own: the gateway goes out as 127.0.0.254.
    change["gateway"] = "127.000.0000.0254";
    EXPECT_EQ(run(change), 0);
    EXPECT_TRUE(sim.waitFor("lan-modify", 1, 5000, "new=127.0.0.31 mask=255.0.0.0 gw=127.0.0.254"));

    // A static address needs its mask. Without one the device does not use the new address,
    // mask and gateway: empty or unreadable, they go as 0.0.0.0 and the change of mode is sent;
    // the device's own address and the name servers are still checked. Each case has a new
    // address of its own, by which its messages are told apart.
    QJsonObject noMask = change;
    noMask["change ip"] = "127.0.0.40";
    noMask["netmask"] = "";
    EXPECT_EQ(run(noMask), -3);
    const struct { const char *ip, *mask, *gateway, *dns1, *original; int result; const char* sent; } cases[] = {
        {"127.0.0.41", "", "", "", "127.0.0.3", 0, "new=127.0.0.41 mask=0.0.0.0 gw=0.0.0.0 mode=0"},
        {"127.0.0.42", "255.255", "127.0.0.300", "", "127.0.0.3", 0, "new=127.0.0.42 mask=0.0.0.0 gw=0.0.0.0 mode=0"},
        {"127.0.0.1.1", "", "", "", "127.0.0.3", 0, "new=0.0.0.0 mask=0.0.0.0 gw=0.0.0.0 mode=0"},
        {"127.0.0.43", "255.0.0.0", "", "8.8.8", "127.0.0.3", -3, nullptr},
        {"127.0.0.44", "", "", "", "", -3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " " + c.mask + " " + c.gateway + " " + c.dns1 + " " + c.original);
        QJsonObject o = change;
        o["network mode"] = "dhcp";
        o["change ip"] = c.ip;
        o["netmask"] = c.mask;
        o["gateway"] = c.gateway;
        o["dns1"] = c.dns1;
        o["original ip"] = c.original;
        EXPECT_EQ(run(o), c.result);
        if (c.sent) {
            EXPECT_TRUE(sim.waitFor("lan-modify", 1, 5000, c.sent));
        }
    }
    // A change that went out is answered after its message was seen: none of the refused did.
    for (const char* refused : {"new=127.0.0.40", "new=127.0.0.43", "new=127.0.0.44"})
        EXPECT_EQ(sim.count("lan-modify", refused), 0) << refused;
    devBase::searchDevStop(&s);
}

}  // namespace
