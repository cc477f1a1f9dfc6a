#pragma once
// What the device object tests against the simulator share: the tree as the device object sees
// it (records what it is told) and the fixture that logs devices in and out.
#include "common/TestSupport.h"
#include "common/WebLogin.h"
#include "database/DatabaseFixture.h"
#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

// Named, not anonymous: in the unity build this file is included, and gcc refuses test classes
// whose fixture has internal linkage there.
namespace device_object_test {

// The tree as the device object sees it: records what it is told.
class RecordingTree : public DeviceTreePort
{
public:
    void updateChStates(DeviceIteminfo *, int chNo, bool forCh, int) override
    {
        if (chNo == -1)
            (forCh ? online : offline)++;
    }
    void updateChStatesForRealDev(DeviceIteminfo *, int, bool) override {}
    void updateGrpIconStatusForDev(DeviceIteminfo *) override {}
    void openPreviewForChLogin(DeviceIteminfo *) override {}
    // A device sees only its own rows: with two devices, one's channels are not the other's.
    QMap<int, bool> updateChannels(quint64 deviceId, int count) override
    {
        counts.append(count);
        QMap<int, bool> left;
        QMap<int, bvChannelData *> &own = byDevice[deviceId];
        for (auto it = own.begin(); it != own.end();) {
            if (it.key() >= count) {
                if (rows.value(it.key()) == it.value())
                    rows.remove(it.key());
                it = own.erase(it);
            } else {
                left.insert(it.key(), true);
                ++it;
            }
        }
        return left;
    }
    void getChsForDev(quint64 deviceId, QList<bvChannelData *> &out, int, int) override
    {
        for (bvChannelData *c : qAsConst(byDevice[deviceId]))
            out.append(c);
    }
    void addChannelsToTree(const QList<bvChannelData *> &channels) override
    {
        for (bvChannelData *c : channels) {
            rows.insert(int(c->m_chNo), c);
            byDevice[c->m_deviceID].insert(int(c->m_chNo), c);
            owned.append(c);
        }
    }

    int offline = 0;
    int online = 0;
    QList<int> counts;
    QMap<int, bvChannelData *> rows;  // channel number -> channel in the "tree" (one device)
    QMap<quint64, QMap<int, bvChannelData *>> byDevice;  // the same per device ID
    QList<bvChannelData *> owned;     // every channel handed over
};

class DeviceObjectTest : public DatabaseTest
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        bvnet::testing::SetRetryPauseMs(300);
        bvnet::testing::ForgetSrpDevicesInMemory();
        DeviceTreePort::setInstance(&tree);
        bvtest::DeviceTestServices &s = bvtest::resetDeviceServices();
        s.useAll();
        s.channelNameFn = [](int ch, int analog) {
            return ch < analog ? QStringLiteral("CH%1").arg(ch + 1) : QStringLiteral("IP_CH%1").arg(ch - analog + 1);
        };
        s.distributeAlarmFn = [this](DeviceIteminfo *, int msg, quint64, int state, const DateTime &) {
            alarms.append(qMakePair(msg, state));
        };
    }
    void TearDown() override
    {
        for (DeviceIteminfo *d : devices) {
            d->logout(false);
            delete d;
        }
        qDeleteAll(tree.owned);
        DeviceTreePort::setInstance(nullptr);
        bvtest::resetDeviceServices();
        bvnet::testing::SetRetryPauseMs(5000);
        DatabaseTest::TearDown();
    }
    // A device of the simulator's admin account on loopback, not logged in; the caller owns it.
    static DeviceIteminfo *simDevice(quint16 port, qint64 id, const QString &name, int channels,
                                     const QString &password = QStringLiteral("123456"))
    {
        auto *d = new DeviceIteminfo(true, nullptr);
        d->ID = id;
        d->GroupID = 70;
        d->Name = name;
        d->Address = QStringLiteral("127.000.000.001");
        d->Port = port;
        d->User = QStringLiteral("admin");
        d->Password = password;
        d->ChannelNum = quint32(channels);
        d->EnableHttpCheck = false;  // a private-protocol device at its last login
        return d;
    }
    DeviceIteminfo *device(quint16 port, const QString &password, int channels = 0, int analog = 0)
    {
        DeviceIteminfo *d = simDevice(port, 7, QStringLiteral("front"), channels, password);
        d->AnalogNum = quint32(analog);
        devices.append(d);
        return d;
    }
    static bool waitFor(const std::function<bool()> &cond, int ms = 20000) { return bvtest::waitUntil(cond, ms); }
    // The port of the simulator's plain HTTP side (started with --http-port 0); 0 when none.
    static quint16 httpPort(bvtest::DevSim &sim)
    {
        static const QRegularExpression re(QStringLiteral("devsim http on 127\\.0\\.0\\.1:(\\d+)"));
        for (const QString &l : sim.lines()) {
            const QRegularExpressionMatch m = re.match(l);
            if (m.hasMatch())
                return quint16(m.captured(1).toUInt());
        }
        return 0;
    }
    // Waits for the device's own login, points it at the simulator's plain HTTP side and opens the
    // web session its HTTP API requests travel in.
    static bool webSession(DeviceIteminfo *d, bvtest::DevSim &sim)
    {
        if (!waitFor([&] { return d->m_nLoginStatus == 1 && d->http(); }))
            return false;
        d->m_HttpPort = httpPort(sim);
        d->m_strHttpIp = QStringLiteral("127.0.0.1");
        d->m_IsHttps = 0;
        return bvtest::webLogin(d->getUrl(), d->m_strCookie, d->m_Httptoken);
    }
    // Logs a device in to a simulator started with args; null when the login did not succeed.
    DeviceIteminfo *loggedIn(bvtest::DevSim &sim, const QStringList &args, int channels = 2)
    {
        if (!sim.start(QStringList(args) << QStringLiteral("--channels") << QString::number(channels)))
            return nullptr;
        DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"), channels);
        d->login(false, true);
        return waitFor([&] { return d->m_nLoginStatus == 1; }) ? d : nullptr;
    }

    RecordingTree tree;
    QList<QPair<int, int>> alarms;  // (alarm code, 1 start / 0 end)
    QList<DeviceIteminfo *> devices;
};

}  // namespace device_object_test
