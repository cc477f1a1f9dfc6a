// Login through the device object against the device simulator: the status texts of right
// and wrong credentials, refusals, a lost connection and its reconnect, each as event 1000;
// and no connection report after logout.
#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "EventSink.h"
#include "BvNet/NetTesting.h"

#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/bvDev.h"

#include "BvNet/BvNet.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

using bvtest::DevSim;
using sdkwtest::EventSink;
using sdkwtest::waitUntil;
namespace st = BvLoginStatus;

namespace simlogin_test {

class SimLogin : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    void SetUp() override
    {
        bvnet::testing::SetRetryPauseMs(300);
        bvnet::testing::ForgetSrpDevicesInMemory();
    }
    void TearDown() override { bvnet::testing::SetRetryPauseMs(5000); }
};

QByteArray loginJson(uint16_t port, const char* password)
{
    QJsonObject o{{"ip or id", "127.0.0.1"}, {"media port", int(port)}, {"user", "admin"},
                  {"password", password},   {"p2p type", "ip"},         {"remote_terminal_info", "VMS"},
                  {"oem type", "default"}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

devBase* loginDevice(EventSink& sink, const QByteArray& json)
{
    devBase* d = devBase::createDev(VendorBrevanto);
    _Connect_Params_ p;
    p.owner = &sink;
    p.json = json.constData();
    d->startConnect(p);
    return d;
}

bool hasInOrder(const QStringList& got, const QStringList& want)
{
    int at = 0;
    for (const QString& s : got)
        if (at < want.size() && s == want[at])
            ++at;
    return at == want.size();
}

}  // namespace simlogin_test
using namespace simlogin_test;

TEST_F(SimLogin, RightPasswordLogsInAndReadsTheDevice)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "6"}));
    EventSink sink;
    devBase* d = loginDevice(sink, loginJson(sim.port(), "123456"));
    ASSERT_TRUE(waitUntil([&] { return sink.statuses(DevEvent::Connect).contains(st::Success); }))
        << sink.statuses(DevEvent::Connect).join(",").toStdString();
    const QStringList s = sink.statuses(DevEvent::Connect);
    EXPECT_EQ(s.mid(0, 2).join(","), QString("%1,%2").arg(st::Connecting, st::Success));
    int channels = 0, analog = -1;
    EXPECT_TRUE(d->getchNums(channels, analog));
    EXPECT_EQ(channels, 6);
    EXPECT_EQ(analog, 0);
    EXPECT_EQ(d->getDevType(), 1);
    QJsonObject reply;
    ASSERT_TRUE(d->getDevRsp(reply));
    EXPECT_EQ(reply.value("MacAddr").toString(), QString("02:00:00:00:00:01"));
    // A private-protocol login reports no "info", so the family's JSON reports stay held back.
    EXPECT_EQ(sink.count(DevEvent::JsonReport), 0);

    d->stopConnect();
    QCoreApplication::sendPostedEvents();
    const size_t after = sink.events.size();
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(sink.events.size(), after) << "a report arrived after logout";
    devBase::destroyDev(&d);
}

TEST_F(SimLogin, RefusalsEndAsTheirStatusText)
{
    const struct { QStringList args; const char* password; const char* status; } cases[] = {
        {{"--mode", "4"}, "wrong", st::UserOrPasswordError},
        {{"--no-srp"}, "wrong", st::UserOrPasswordError},
        {{"--no-srp", "--refuse-login", "66"}, "123456", st::MaxUser},
        {{"--mode", "2", "--refuse-login", "14"}, "123456", st::UserDisabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(" ").toStdString());
        DevSim sim;
        ASSERT_TRUE(sim.start(c.args));
        EventSink sink;
        devBase* d = loginDevice(sink, loginJson(sim.port(), c.password));
        ASSERT_TRUE(waitUntil([&] { return sink.statuses(DevEvent::Connect).contains(c.status); }))
            << sink.statuses(DevEvent::Connect).join(",").toStdString();
        // An older device may first be tried with the newer login, which starts a second attempt.
        const QStringList got = sink.statuses(DevEvent::Connect);
        EXPECT_EQ(got.first(), QString(st::Connecting));
        EXPECT_TRUE(hasInOrder(got, {st::Connecting, c.status})) << got.join(",").toStdString();
        EXPECT_FALSE(got.contains(st::Success));
        devBase::destroyDev(&d);
    }
}

TEST_F(SimLogin, LostConnectionClosesAndReconnectsByItself)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--mode", "2", "--drop-after", "1.0"}));
    EventSink sink;
    devBase* d = loginDevice(sink, loginJson(sim.port(), "123456"));
    ASSERT_TRUE(waitUntil([&] { return sink.statuses(DevEvent::Connect).count(st::Success) >= 2; }))
        << sink.statuses(DevEvent::Connect).join(",").toStdString();
    EXPECT_TRUE(hasInOrder(sink.statuses(DevEvent::Connect),
                           {st::Connecting, st::Success, st::Close, st::Connecting, st::Success}))
        << sink.statuses(DevEvent::Connect).join(",").toStdString();
    devBase::destroyDev(&d);
}

TEST_F(SimLogin, NoDeviceListeningReportsClose)
{
    const bvtest::ClosedLoopbackPort closed;
    const quint16 port = closed.port();
    EventSink sink;
    devBase* d = loginDevice(sink, loginJson(port, "123456"));
    ASSERT_TRUE(waitUntil([&] { return sink.statuses(DevEvent::Connect).contains(st::Close); }));
    EXPECT_EQ(sink.statuses(DevEvent::Connect).first(), QString(st::Connecting));
    devBase::destroyDev(&d);
}
