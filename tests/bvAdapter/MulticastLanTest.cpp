// The multicast transport and the discovery driver end to end, inside the private network
// namespace (InNetns.cpp): loopback holds 127.0.0.1 and 127.0.0.2, the worker binds 127.0.0.2
// and the simulator's devices listen on the group there.
#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "bvAdapter/SearchWork.h"
#include "bvAdapter/bvMulticastDriver.h"
#include "bvAdapter/bvMulticastSearch.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QSignalSpy>
#include <QUdpSocket>

#include <gtest/gtest.h>

using bvtest::DevSim;
using bvtest::waitUntil;

namespace {

struct ReadyWorker
{
    bvMulticastSearch front;
    QStringList addresses;
    quint16 port = 0;
    bool ready = false;
    ReadyWorker()
    {
        QObject::connect(&front, &bvMulticastSearch::ready, [this](QStringList a, quint16 p) {
            addresses = a;
            port = p;
            ready = true;
        });
        EXPECT_TRUE(waitUntil([this] { return ready; }, 5000));
    }
};

TEST(MulticastWorker, OneSocketOn127002AndSendsToTheGroup)
{
    QUdpSocket member;
    ASSERT_TRUE(member.bind(QHostAddress::AnyIPv4, SearchWork::kGroupPort, QUdpSocket::ShareAddress));
    ASSERT_TRUE(member.joinMulticastGroup(QHostAddress(SearchWork::kGroup),
                                          QNetworkInterface::interfaceFromName("lo")));
    ReadyWorker w;
    EXPECT_EQ(w.addresses, QStringList{"127.0.0.2"});
    EXPECT_GE(w.port, 10000);
    EXPECT_LE(w.port, 49999);
    w.front.sendSearchWork(QByteArray("\x11\xaa hello", 8));
    ASSERT_TRUE(waitUntil([&] { return member.hasPendingDatagrams(); }, 5000));
    QHostAddress from;
    quint16 fromPort = 0;
    QByteArray got(int(member.pendingDatagramSize()), 0);
    member.readDatagram(got.data(), got.size(), &from, &fromPort);
    EXPECT_EQ(got, QByteArray("\x11\xaa hello", 8));
    EXPECT_EQ(from.toString(), "127.0.0.2");
    EXPECT_EQ(fromPort, w.port);
}

TEST(MulticastWorker, RepeatsDroppedUntilTheNextSendAndNothingAfterStop)
{
    ReadyWorker w;
    QList<QByteArray> got;
    QObject::connect(&w.front, &bvMulticastSearch::resvData, [&](QByteArray d) { got << d; });
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress("127.0.0.1"), 0));
    const QHostAddress worker("127.0.0.2");
    auto sendTwice = [&](const QByteArray &d) {
        peer.writeDatagram(d, worker, w.port);
        peer.writeDatagram(d, worker, w.port);
    };

    w.front.sendSearchWork(QByteArray("search 1"));
    sendTwice("answer A");
    sendTwice("answer B");
    ASSERT_TRUE(waitUntil([&] { return got.size() >= 2; }, 5000));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(got, (QList<QByteArray>{"answer A", "answer B"}));

    // After a stop nothing is forwarded, but what arrives still counts as received.
    w.front.stopResv();
    sendTwice("answer C");
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(got.size(), 2);

    // An empty send re-enables forwarding but keeps the received list.
    w.front.sendSearchWork(QByteArray());
    sendTwice("answer A");
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(got.size(), 2);

    // A real send starts a new window: the same answers come again.
    w.front.sendSearchWork(QByteArray("search 2"));
    waitUntil([] { return false; }, 100);
    sendTwice("answer C");
    sendTwice("answer A");
    ASSERT_TRUE(waitUntil([&] { return got.size() >= 4; }, 5000));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(got.mid(2), (QList<QByteArray>{"answer C", "answer A"}));
}

// Oversized datagrams are dropped unread, and only so many distinct ones are kept per send.
TEST(MulticastWorker, OversizedDroppedAndDistinctOnesBounded)
{
    ReadyWorker w;
    QList<QByteArray> got;
    QObject::connect(&w.front, &bvMulticastSearch::resvData, [&](QByteArray d) { got << d; });
    QUdpSocket peer;
    ASSERT_TRUE(peer.bind(QHostAddress("127.0.0.1"), 0));
    const QHostAddress worker("127.0.0.2");
    w.front.sendSearchWork(QByteArray("search 1"));
    peer.writeDatagram(QByteArray(int(SearchWork::kMaxDatagram) + 1, 'x'), worker, w.port);
    peer.writeDatagram(QByteArray(int(SearchWork::kMaxDatagram), 'y'), worker, w.port);
    ASSERT_TRUE(waitUntil([&] { return got.size() >= 1; }, 5000));
    EXPECT_EQ(got.first(), QByteArray(int(SearchWork::kMaxDatagram), 'y'));
    // One more than the bound. The last one may still wait in the socket when the next send
    // opens a new window (the worker reads it after that send), so the new window gets it
    // again with a marker, sent until the marker is taken: a window that kept the one over the
    // bound would show it twice.
    const QByteArray over = QByteArray::number(SearchWork::kMaxDistinct);
    for (int i = 1; i <= SearchWork::kMaxDistinct; ++i) {
        peer.writeDatagram(QByteArray::number(i), worker, w.port);
        if (i % 256 == 0)
            waitUntil([&] { return got.size() > i - 64; }, 5000);  // keep the socket buffer small
    }
    ASSERT_TRUE(waitUntil([&] { return got.size() >= SearchWork::kMaxDistinct; }, 10000));
    w.front.sendSearchWork(QByteArray("search 2"));
    ASSERT_TRUE(waitUntil(
        [&] {
            peer.writeDatagram(over, worker, w.port);
            peer.writeDatagram("marker", worker, w.port);
            return waitUntil([&] { return got.contains("marker"); }, 50);
        },
        10000));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(got.count(over), 1);
    EXPECT_EQ(got.size(), SearchWork::kMaxDistinct + 2);
}

// The driver beside the simulator's multicast devices.
class MulticastDriverTest : public ::testing::Test
{
protected:
    void startSim(const QJsonArray &devices, const QString &fault = QString())
    {
        QStringList args{"--mcast-devices", QString::fromUtf8(QJsonDocument(devices).toJson(QJsonDocument::Compact))};
        if (!fault.isEmpty())
            args << "--mcast-fault" << fault;
        simp.reset(new DevSim);
        ASSERT_TRUE(sim().start(args));
        ASSERT_TRUE(sim().waitFor("mcast-listening", 1, 10000));
        ASSERT_TRUE(waitUntil([this] { return transportReady; }, 5000));
    }
    QList<DevinceInfo> search()
    {
        QSignalSpy done(&driver, &bvMulticastDriver::searchFinished);
        EXPECT_TRUE(driver.startSearch());
        EXPECT_TRUE(done.wait(5000));
        return driver.devices();
    }
    DevinceInfo find(const QByteArray &devId)
    {
        for (const DevinceInfo &d : driver.devices())
            if (d.devId == devId)
                return d;
        ADD_FAILURE() << "no device " << devId.toStdString();
        return DevinceInfo();
    }

    // A fresh simulator per start: its event lines begin empty.
    std::unique_ptr<DevSim> simp;
    DevSim &sim() { return *simp; }
    bvMulticastDriver driver;
    bool transportReady = false;
    void SetUp() override
    {
        driver.setTimeouts(1500, 3000);
        QObject::connect(driver.transport(), &bvMulticastSearch::ready, [this] { transportReady = true; });
    }
};

QJsonObject dev(const char *id, QJsonObject more = {})
{
    more["dev_id"] = id;
    return more;
}

TEST_F(MulticastDriverTest, SearchListsEveryDeviceOnce)
{
    startSim({dev("CAM1", {{"category", 0}, {"repeat", 2}}),
              dev("NVR1", {{"category", 1}, {"channels", 16}, {"activated", true}}),
              dev("BAD1", {{"bad_utf8", true}}),
              dev("SW1", {{"category", 2}, {"wired", false}})},
             "unpacked");
    const auto found = search();
    QStringList ids;
    for (const auto &d : found)
        ids << QString::fromLatin1(d.devId);
    ids.sort();
    EXPECT_EQ(ids, QStringList({"CAM1", "NVR1", "SW1"}));
    const DevinceInfo cam = find("CAM1");
    EXPECT_EQ(cam.kind, DevinceInfo::KindCamera);
    EXPECT_FALSE(cam.activated);
    EXPECT_EQ(cam.ip, "192.168.1.100");
    EXPECT_EQ(cam.pwdClasses, QStringList({"alpha", "digit"}));
    EXPECT_EQ(cam.pwdMinLength, 8u);
    EXPECT_EQ(cam.devKey.size(), 45);
    EXPECT_EQ(find("NVR1").kind, DevinceInfo::KindNvr);
    EXPECT_TRUE(find("NVR1").activated);
    EXPECT_FALSE(find("SW1").wiredConnected);
}

TEST_F(MulticastDriverTest, ActivationCodes)
{
    startSim({dev("OK"), dev("ACT", {{"activated", true}}), dev("SAVE", {{"save_fail", true}})});
    search();
    struct Case
    {
        QByteArray devId;
        QString password;
        int code;
    } cases[] = {
        {"OK", "short1", 4},        // against the device's own rule
        {"OK", "password1", 5},     // in its dictionary of weak passwords
        {"SAVE", "abcd12345", 7},
        {"OK", "abcd12345", 0},
        {"OK", "abcd12345", 6},     // already activated by the case before
    };
    for (const auto &c : cases) {
        DevinceInfo target = find(c.devId);
        target.activated = false;  // as found; the driver asks whatever the device state is
        QSignalSpy result(&driver, &bvMulticastDriver::activationResult);
        ASSERT_TRUE(driver.modifyPassword("admin", c.password, target, false));
        ASSERT_TRUE(result.wait(5000)) << c.devId.toStdString() << " " << c.password.toStdString();
        EXPECT_EQ(result.at(0).at(1).toInt(), c.code) << c.password.toStdString();
    }
    EXPECT_TRUE(find("OK").activated);
}

TEST_F(MulticastDriverTest, ActivationThenAddressChangeAndANewSearchShowsIt)
{
    startSim({dev("NEW")});
    search();
    DevinceInfo target = find("NEW");
    target.ip = "10.1.2.3";
    target.netmask = "255.255.0.0";
    target.gateway = "10.1.0.1";
    QSignalSpy act(&driver, &bvMulticastDriver::activationResult);
    QSignalSpy change(&driver, &bvMulticastDriver::networkChangeResult);
    ASSERT_TRUE(driver.modifyPassword("admin", "abcd12345", target, true));
    ASSERT_TRUE(change.wait(8000));
    ASSERT_EQ(act.count(), 1);
    EXPECT_EQ(act.at(0).at(1).toInt(), 0);
    EXPECT_EQ(change.at(0).at(1).toInt(), 0);
    EXPECT_TRUE(sim().waitFor("mcast-update", 1, 1000, "step=2 code=0 ip=10.1.2.3"));
    EXPECT_EQ(find("NEW").ip, "10.1.2.3");

    search();
    EXPECT_EQ(find("NEW").ip, "10.1.2.3");
    EXPECT_EQ(find("NEW").netmask, "255.255.0.0");
    EXPECT_TRUE(find("NEW").activated);
}

TEST_F(MulticastDriverTest, AddressChangeOfAnActivatedDevice)
{
    startSim({dev("NVR", {{"activated", true}, {"password", "Admin1234"}})});
    search();
    struct Case
    {
        QString password;
        QString ip;
        int code;
    } cases[] = {
        {"wrong-pass", "10.0.0.5", 3},
        {"Admin1234", "not-an-address", 4},
        {"Admin1234", "10.0.0.5", 0},
    };
    for (const auto &c : cases) {
        DevinceInfo target = find("NVR");
        target.ip = c.ip;
        QSignalSpy change(&driver, &bvMulticastDriver::networkChangeResult);
        ASSERT_TRUE(driver.modifyPassword("admin", c.password, target, true));
        ASSERT_TRUE(change.wait(5000)) << c.password.toStdString();
        EXPECT_EQ(change.at(0).at(1).toInt(), c.code) << c.password.toStdString();
    }
    EXPECT_EQ(sim().count("mcast-update", "step=1"), 3);
    search();
    EXPECT_EQ(find("NVR").ip, "10.0.0.5");
}

TEST_F(MulticastDriverTest, AnswersNotBoundToThePendingRequestEndAtTheAnswerTimeout)
{
    struct Case
    {
        const char *fault;
        const char *event;  // the simulator's line for the answer it sent, or none
    } cases[] = {
        {"no-reply", nullptr},
        {"foreign", "mcast-foreign"},              // another key and another dev_id
        {"wrong-dev-id", "mcast-wrong-dev-id"},    // the target's key, another dev_id
        {"wrong-request", "mcast-wrong-request"},  // the target's key and dev_id, another request id
        {"replay", "mcast-replay"},                // the previous request's answer again
        // The previous request's sealed answer under this request's id and the target's key:
        // sealed for the previous request's key pair, it no longer opens.
        {"replay-sealed", "mcast-replay-sealed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        driver.setTimeouts(1500, 3000);
        startSim({dev("TGT")}, QString::fromLatin1(c.fault));
        search();
        if (QByteArray(c.fault).startsWith("replay")) {
            // The first request is answered as it should be: its answer is what comes back later.
            QSignalSpy first(&driver, &bvMulticastDriver::activationResult);
            ASSERT_TRUE(driver.modifyPassword("admin", "abcd12345", find("TGT"), false));
            ASSERT_TRUE(first.wait(5000));
            EXPECT_EQ(first.at(0).at(1).toInt(), 0);
        }
        QSignalSpy act(&driver, &bvMulticastDriver::activationResult);
        QSignalSpy timeout(&driver, &bvMulticastDriver::answerTimeout);
        DevinceInfo target = find("TGT");
        target.activated = false;
        // No answer that counts comes, so the time-out is all this request waits for: a short one.
        driver.setTimeouts(1500, 1000);
        ASSERT_TRUE(driver.modifyPassword("admin", "abcd12345", target, false));
        EXPECT_TRUE(driver.requestPending());
        ASSERT_TRUE(timeout.wait(8000));
        EXPECT_EQ(act.count(), 0);
        EXPECT_FALSE(driver.requestPending());
        if (c.event) {
            EXPECT_EQ(sim().count(c.event), 1);
        }
    }
}

// A refused activation is reported and stays open: the device's later success for that very
// request still completes it (and the address change that was to follow).
TEST_F(MulticastDriverTest, RefusedActivationIsCompletedByALaterSuccess)
{
    for (bool changeNet : {false, true}) {
        SCOPED_TRACE(changeNet ? "with address change" : "activation only");
        startSim({dev("LATE")}, "late-success");
        search();
        DevinceInfo target = find("LATE");
        target.ip = "10.9.8.7";
        QSignalSpy act(&driver, &bvMulticastDriver::activationResult);
        QSignalSpy change(&driver, &bvMulticastDriver::networkChangeResult);
        ASSERT_TRUE(driver.modifyPassword("admin", "abcd12345", target, changeNet));
        ASSERT_TRUE(act.wait(5000));
        EXPECT_EQ(act.at(0).at(1).toInt(), 7) << "the refusal comes first";
        EXPECT_FALSE(driver.requestPending()) << "a new request may be sent meanwhile";
        ASSERT_TRUE(act.count() > 1 || act.wait(5000));
        EXPECT_EQ(act.at(1).at(1).toInt(), 0);
        EXPECT_TRUE(find("LATE").activated);
        if (changeNet) {
            ASSERT_TRUE(change.count() > 0 || change.wait(5000));
            EXPECT_EQ(change.at(0).at(1).toInt(), 0);
            EXPECT_EQ(find("LATE").ip, "10.9.8.7");
        }
        EXPECT_EQ(sim().count("mcast-refused-first"), 1);
    }
}

TEST_F(MulticastDriverTest, NothingSentWithoutAUsableDeviceKey)
{
    startSim({dev("K")});
    search();
    DevinceInfo target = find("K");
    target.devKey = "0AAAA";
    EXPECT_FALSE(driver.modifyPassword("admin", "abcd12345", target, false));
    EXPECT_FALSE(driver.requestPending());
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(sim().count("mcast-set-pwd"), 0);
    EXPECT_EQ(sim().count("mcast-request"), 0);
}

}  // namespace
