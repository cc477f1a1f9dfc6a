// A renamed channel reaches its device (the simulator's HTTP API sees the channel names set)
// only while the channel is online, in alarm or asleep, not while it is offline or previewed.
#include "common/WebLogin.h"
#include "TreeFixture.h"
#include "common/NodeTestServices.h"
#include "database/DatabaseFixture.h"

#include "common/TestSupport.h"
#include "common/DeviceTestServices.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "net/DevSim.h"
#include "tree/bvTreeServices.h"
#include "tree/widget_channel_modify.h"
#include "widgets/inputs/bvBaseLineEdit.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace channelrenamesim {


class ChannelRenameSimTest : public TreeDbTest
{
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        bvTreeServices::setTreeModel(model.get());
        ASSERT_TRUE(sim.start({"--web-channels", "2", "--http-api", "on", "--http-port", "0"}));
        static const QRegularExpression re("devsim http on 127\\.0\\.0\\.1:(\\d+)");
        for (const QString &l : sim.lines())
            if (re.match(l).hasMatch())
                device.m_HttpPort = re.match(l).captured(1).toInt();
        ASSERT_NE(device.m_HttpPort, 0);
        device.ID = 100;
        device.m_strHttpIp = device.Address = QStringLiteral("127.0.0.1");
        device.m_IsHttps = 0;
        device.DevType = 3;
        device.CreateConnection();
        ASSERT_TRUE(bvtest::webLogin(device.getUrl(), device.m_strCookie, device.m_Httptoken));
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) { return id == 100 ? &device : nullptr; };
        bvtest::deviceServices().loginTypeFn = [] { return 0; };
        a0 = insertChannel(QStringLiteral("Camera 1"), insertGroup(QStringLiteral("dvr"), 1), 100, 0);
        buildFromDatabase();
    }
    void TearDown() override
    {
        bvtest::deviceServices().loginTypeFn = nullptr;
        bvTreeServices::setTreeModel(nullptr);
        TreeDbTest::TearDown();
    }
    void rename(const QString &name, int status)
    {
        ch(a0)->m_nPreviewStatus = status;
        widget_channel_modify w(ch(a0));
        w.nameEdit()->setText(name);
        w.saveButton()->click();
    }
    bvtest::DevSim sim;
    DeviceIteminfo device;
    quint64 a0 = 0;
};

TEST_F(ChannelRenameSimTest, ReachesTheDeviceOnlyWhenOnlineInAlarmOrAsleep)
{
    const struct
    {
        const char *name;
        int status;
        bool sent;
    } cases[] = {
        {"Off", 0, false}, {"Live", 2, false}, {"On", 1, true},    {"LiveOff", 3, false},
        {"Alarm", 4, true}, {"LiveAlarm", 5, false}, {"Asleep", 6, true},
    };
    int sent = 0;
    for (const auto &c : cases) {
        rename(QString::fromLatin1(c.name), c.status);
        EXPECT_EQ(ch(a0)->itemName(), QString::fromLatin1(c.name));
        if (!c.sent)
            continue;
        ++sent;
        // Requests of one device go out in order, so a name set for a status that must not
        // reach the device would show up before this one.
        // The client's HTTP work runs on this thread's event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim.count("web-osd-set") >= sent; }, 10000)) << c.name;
        EXPECT_EQ(sim.count("web-osd-set", QStringLiteral("names=CH1=%1,").arg(QString::fromLatin1(c.name))), 1)
            << c.name;
    }
    EXPECT_EQ(sim.count("web-osd-set"), 3);
}

// Renamed in place in a tree view (the edit role): the same rule, the name written to the row.
TEST_F(ChannelRenameSimTest, RenamedInTheTreeReachesTheDeviceOnlyWhileItShowsTheChannel)
{
    useDeviceObjects();
    const struct
    {
        const char *name;
        int status;
        bool sent;
    } cases[] = {{"Yard", 0, false}, {"Gate", 1, true}, {"Porch", 3, false}, {"Door", 6, true}};
    int sent = 0;
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        ch(a0)->m_nPreviewStatus = c.status;
        ASSERT_TRUE(model->setData(idx(ch(a0)), name, Qt::EditRole)) << c.name;
        EXPECT_EQ(ch(a0)->itemName(), name);
        EXPECT_EQ(baseScalar(QStringLiteral("SELECT Name FROM TGroupChannel WHERE ID = %1").arg(a0)), name);
        if (!c.sent)
            continue;
        ++sent;
        ASSERT_TRUE(QTest::qWaitFor([&] { return sim.count("web-osd-set") >= sent; }, 10000)) << c.name;
        EXPECT_EQ(sim.count("web-osd-set", QStringLiteral("names=CH1=%1,").arg(name)), 1) << c.name;
    }
    EXPECT_EQ(sim.count("web-osd-set"), 2);
}

}  // namespace channelrenamesim
