// Nine simulated devices in switch mode (three switches of eight ports, a recorder, cameras)
// asked for their switch broadcast over HTTPS, each on its own HTTP side; the answers come
// back through the device objects' routing and the face client to the topology, which builds
// the tree. A recorder's IP channels are read the same way.
#include "TopologyFixture.h"

#include "base/MacText.h"

#include "devices/DeviceHttpClient.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "face/FaceOperateObj.h"
#include "topology/BvNetTopology.h"
#include "topology/bvRectItem.h"
#include "topology/bvShowPath.h"
#include "topology/bvUnknownDevList.h"
#include "tree/BvEquipmentModel.h"
#include "widgets/inputs/BvXPComboBox.h"

#include "net/DevSim.h"

#include <QApplication>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kDevices = 9;
constexpr int kSwitches = 3;

QString macOf(int index) { return QStringLiteral("02-00-00-00-00-%1").arg(index + 1, 2, 16, QLatin1Char('0')); }

// The simulator's answer to a request of the test's own web login.
QJsonObject post(int port, const QString &path, QString *cookie = nullptr, QString *token = nullptr,
                 const QString &useCookie = {}, const QString &useToken = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);  // the test's own requests, not the client's
    req.setSslConfiguration(tls);
    if (!useCookie.isEmpty()) {
        req.setRawHeader("Cookie", useCookie.toLatin1());
        req.setRawHeader("X-csrftoken", useToken.toLatin1());
    }
    QNetworkReply *reply = nam.post(req, "{}");
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
        return {};
    if (cookie)
        *cookie = QString::fromLatin1(reply->rawHeader("Set-Cookie")).section(';', 0, 0);
    if (token)
        *token = QString::fromLatin1(reply->rawHeader("X-csrftoken"));
    const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return out;
}

}  // namespace

class SwitchSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FaceOperateObj::installDeviceHooks();
        ASSERT_TRUE(sim.start({"--devices", QString::number(kDevices), "--switch", "--topology", "gen:3x8",
                               "--http-api", "on", "--https-port", "0"}));
        ASSERT_TRUE(sim.waitFor("device-http", kDevices - 1, 10000));
        QMap<int, int> ports;
        static const QRegularExpression first("devsim https on 127\\.0\\.0\\.1:(\\d+)");
        static const QRegularExpression extra("EVENT device-http index=(\\d+) port=(\\d+) tls=1");
        for (const QString &l : sim.lines()) {
            if (first.match(l).hasMatch())
                ports[0] = first.match(l).captured(1).toInt();
            const QRegularExpressionMatch m = extra.match(l);
            if (m.hasMatch())
                ports[m.captured(1).toInt()] = m.captured(2).toInt();
        }
        ASSERT_EQ(ports.size(), kDevices);
        for (int i = 0; i < kDevices; ++i) {
            auto d = std::make_unique<DeviceIteminfo>();
            d->ID = quint64(100 + i);
            d->m_HttpPort = ports[i];
            d->m_strHttpIp = d->Address = QStringLiteral("127.0.0.1");
            d->m_IsHttps = 1;
            d->CreateConnection();
            post(ports[i], "/API/Web/Login", &d->m_strCookie, &d->m_Httptoken);
            ASSERT_FALSE(d->m_Httptoken.isEmpty());
            // What the login reads of the device: its MAC and its ports.
            const QJsonObject info =
                post(ports[i], "/API/Login/DeviceInfo/Get", nullptr, nullptr, d->m_strCookie, d->m_Httptoken)
                    .value("data").toObject();
            d->m_strMac = bvMacText(info.value("mac_addr").toString());
            d->ChannelNum = info.value("channel_num").toInt();
            d->Name = QStringLiteral("dev %1").arg(i);
            devices.push_back(std::move(d));
        }
    }
    void TearDown() override
    {
        for (auto &d : devices)
            DeviceCertPins::instance().forget(QStringLiteral("127.0.0.1:%1").arg(d->m_HttpPort));
    }

    // Every device asked, as the page's refresh asks them; true when every answer came.
    bool refresh(BvSwitchTopology &t)
    {
        t.clear();
        int answers = 0;
        QMetaObject::Connection c = QObject::connect(
            FaceOperateObj::shared(), &FaceOperateObj::SwitchBroadcastInfo_Req,
            [&](QJsonObject reply, DeviceIteminfo *dev, int result) {
                ++answers;
                BvSwitchSource s;
                s.deviceId = quint64(dev->ID);
                s.name = dev->Name;
                s.address = dev->Address;
                s.mac = dev->m_strMac;
                s.ports = dev->ChannelNum;
                t.addAnswer(s, reply, result == 0 && reply.value("result").toString() == "success");
            });
        for (auto &d : devices)
            d->http()->postAPI(QStringLiteral("/API/switch/broadcast/Get"), QJsonObject{{"version", "1.0"}}, 145, 20, -1);
        const bool all = QTest::qWaitFor([&] { return answers == kDevices; }, 20000);
        QObject::disconnect(c);
        return all;
    }

    bvtest::DevSim sim;
    std::vector<std::unique_ptr<DeviceIteminfo>> devices;
};

TEST_F(SwitchSim, NineDevicesAnswerTheirOwnTablesAndMakeOneTree)
{
    BvSwitchTopology t;
    ASSERT_TRUE(refresh(t)) << sim.lines().filter("EVENT").join("\n").toStdString();
    EXPECT_EQ(sim.count("switch-broadcast"), kSwitches);  // the recorder and cameras refuse
    ASSERT_TRUE(t.build());
    // The top is the switch that answered first; the core is made the top for a fixed picture.
    EXPECT_EQ(t.node(t.top()).type, kTopoSwitch);
    EXPECT_LT(t.node(t.top()).deviceId, quint64(100 + kSwitches));
    t.setRoot(macOf(0));
    const auto level = [&](const QString &mac) { return t.placedNode(mac) < 0 ? -1 : t.levelOf(t.placedNode(mac)); };
    EXPECT_EQ(level(macOf(0)), 1);
    EXPECT_EQ(level(macOf(1)), 2);
    EXPECT_EQ(level(macOf(2)), 2);
    EXPECT_EQ(level(macOf(3)), 2);  // the recorder on the core's port 3
    EXPECT_EQ(t.node(t.placedNode(macOf(3))).type, kTopoNvr);
    EXPECT_EQ(level(macOf(4)), 3);  // a camera on switch 1
    // The camera that two switches report is drawn once, on the core.
    const int gate = t.placedNode("0a-00-00-ee-00-01");
    ASSERT_GT(gate, 0);
    EXPECT_EQ(t.levelOf(gate), 2);
    int gates = 0;
    for (int i = 1; i < t.nodeCount(); ++i)
        gates += t.node(i).mac == "0a-00-00-ee-00-01" && t.node(i).parent >= 0;
    EXPECT_EQ(gates, 1);
    // The unmanaged switch on the core's port 5, the other maker's box on switch 1.
    const int u = t.placedNode(BvSwitchTopology::unknownName(macOf(0), 5));
    ASSERT_GT(u, 0);
    EXPECT_EQ(t.node(u).children.size(), 3);
    EXPECT_EQ(t.node(t.placedNode("0a-00-00-01-06-09")).type, kTopoOther);
    // Names arrive as plain text; the camera at 192.168.1.10 is found by its padded address.
    const int lobby = t.find("192.168.001.010");
    ASSERT_GT(lobby, 0);
    EXPECT_EQ(t.node(lobby).name, "Lobby <b>cam</b>");
    // The switch pages' port list of switch 1: the core on its port 8 (the way up).
    EXPECT_EQ(t.getPortList(macOf(1), 8).value(8).dev_mac, macOf(0));
    // The path from a camera of switch 1 to the recorder, and the recorder's IP channels.
    const QVector<int> path = t.path(t.placedNode(macOf(3)), t.placedNode(macOf(4)));
    ASSERT_EQ(path.size(), 4);
    EXPECT_EQ(t.node(path[1]).mac, macOf(0));
    EXPECT_EQ(t.node(path[2]).mac, macOf(1));
    QJsonObject channels;
    QObject::connect(devices[3].get(), &DeviceIteminfo::getDevChannelInfo,
                     [&](int index, QJsonObject reply, int) { if (index == 180) channels = reply; });
    devices[3]->http()->postAPI(QStringLiteral("/API/ChannelConfig/IPChannel/Get"), QJsonObject(), 180, 20, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !channels.isEmpty(); }, 10000));
    EXPECT_TRUE(BvTopologyRead::channelsHoldMac(channels, macOf(4)));
    EXPECT_FALSE(BvTopologyRead::channelsHoldMac(channels, macOf(1)));

    // The path choice asks the recorder itself: animated only for a camera it lists.
    BvEquipmentModel registry;
    auto *recorder = new DeviceIteminfo;
    recorder->ID = 300;
    recorder->m_HttpPort = devices[3]->m_HttpPort;
    recorder->m_strHttpIp = recorder->Address = QStringLiteral("127.0.0.1");
    recorder->m_IsHttps = 1;
    recorder->m_strCookie = devices[3]->m_strCookie;
    recorder->m_Httptoken = devices[3]->m_Httptoken;
    recorder->m_strMac = devices[3]->m_strMac;
    recorder->m_nLoginStatus = 1;
    recorder->CreateConnection();
    registry.addDeviceInfo(recorder, false);
    int unlisted = -1;
    for (int n : t.ipcList())
        if (!BvTopologyRead::channelsHoldMac(channels, t.node(n).mac))
            unlisted = n;
    ASSERT_GT(unlisted, 0);
    struct Choice
    {
        const char *name;
        int ipc, nvr;
        bool animated;
        int asked;  // IP-channel requests the choice sends
    } choices[] = {
        {"a listed camera", t.placedNode(macOf(4)), t.placedNode(macOf(3)), true, 1},
        {"a camera the recorder does not list", unlisted, t.placedNode(macOf(3)), false, 1},
        {"a switch above", t.placedNode(macOf(4)), t.placedNode(macOf(1)), true, 0},
    };
    for (const Choice &c : choices) {
        bvShowPath dialog(t, &registry);
        dialog.setSelectDevice(t.nodeList());
        dialog.setSelectDevice(t.ipcList());
        QList<int> done;
        QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&](int result, QObject *) { done << result; });
        dialog.okButton()->click();  // both boxes empty: nothing
        EXPECT_TRUE(done.isEmpty());
        dialog.ipcBox()->setCurrentIndex(dialog.ipcBox()->findData(c.ipc));
        dialog.nvrBox()->setCurrentIndex(dialog.nvrBox()->findData(c.nvr));
        const int before = sim.count("switch-ipchannels");
        dialog.okButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == 1; }, 10000)) << c.name;
        EXPECT_EQ(done.first(), 1) << c.name;
        EXPECT_EQ(dialog.getshowAnimationStatus(), c.animated) << c.name;
        EXPECT_EQ(dialog.selectedIpc(), c.ipc);
        EXPECT_EQ(sim.count("switch-ipchannels") - before, c.asked) << c.name;
    }

    // Later refreshes (and restarts) whose answers come in another order keep the chosen top.
    for (int again = 0; again < 3; ++again) {
        ASSERT_TRUE(refresh(t));
        t.preferRoot(macOf(2));
        ASSERT_TRUE(t.build());
        EXPECT_EQ(t.node(t.top()).mac, macOf(2)) << again;
    }
}

// The page over the nine simulated devices: the path from a camera behind the core's unmanaged
// switch up to the core. Its copies name no port (the tree's nodes do), the unmanaged switch's
// copy lists none of the devices seen behind it, and every copy with one below it folds the
// rest of the column at its expand/collapse picture.
TEST_F(SwitchSim, PathCopiesShowNoPortListNoSeenDevicesAndFoldTheColumn)
{
    BvEquipmentModel registry;
    for (const auto &d : devices) {
        auto *online = new DeviceIteminfo;
        online->ID = d->ID;
        online->Name = d->Name;
        online->m_HttpPort = d->m_HttpPort;
        online->m_strHttpIp = online->Address = d->Address;
        online->m_IsHttps = 1;
        online->m_strCookie = d->m_strCookie;
        online->m_Httptoken = d->m_Httptoken;
        online->m_strMac = d->m_strMac;
        online->ChannelNum = d->ChannelNum;
        online->m_nLoginStatus = 1;
        online->CreateConnection();
        registry.addDeviceInfo(online, false);
    }
    BvNetTopology page(nullptr, &registry);
    page.resize(1000, 800);
    page.show();
    QSignalSpy shown(&page, &BvNetTopology::treeShown);
    page.reGetTopology();
    ASSERT_EQ(page.askedCount(), kDevices);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty() && !page.waiting(); }, 20000));
    page.setRoot(page.topology().placedNode(macOf(0)));
    const BvSwitchTopology &t = page.topology();
    const int core = t.placedNode(macOf(0));
    const int u = t.placedNode(BvSwitchTopology::unknownName(macOf(0), 5));
    ASSERT_GT(u, 0);
    ASSERT_FALSE(t.node(u).children.isEmpty());
    ASSERT_FALSE(t.node(u).otherDevList.isEmpty());
    const int cam = t.node(u).children.first();

    // What a node draws in a part of its box.
    const auto drawnIn = [](bvRectItem *node, const QRect &area) {
        QImage img(300, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.translate(150, 100);
        QStyleOptionGraphicsItem opt;
        node->paint(&p, &opt, nullptr);
        p.end();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += img.pixelColor(x + 150, y + 100).alpha() > 0;
        return n;
    };
    const QRect portText(-86, 31, 56, 26);      // below the device picture, inside the box
    const QRect togglePicture(-10, 62, 20, 8);  // the lower half of the picture under the box
    ASSERT_GT(drawnIn(page.itemOf(u), portText), 0) << "the tree's node names its port on the core";

    page.showPath(core, cam, false);
    bvGraphicsView *view = page.view();
    ASSERT_NE(view->scene(), page.scene());
    bvRectItem *top = view->dragItem();
    ASSERT_TRUE(top);
    QList<bvRectItem *> column;  // from the top down
    for (bvRectItem *c = top; c;) {
        column << c;
        bvRectItem *below = nullptr;
        for (QGraphicsItem *line : c->childItems())
            for (QGraphicsItem *i : line->childItems())
                if (i->type() == bvRectItem::Type)
                    below = static_cast<bvRectItem *>(i);
        c = below;
    }
    ASSERT_EQ(column.size(), 3);
    EXPECT_EQ(column[0]->node(), core);
    EXPECT_EQ(column[1]->node(), u);
    EXPECT_EQ(column[2]->node(), cam);
    for (int k = 0; k < column.size(); ++k) {
        EXPECT_EQ(drawnIn(column[k], portText), 0) << "copy " << k << " names no port";
        // The copies above the camera have the picture, the camera's copy has none.
        EXPECT_EQ(drawnIn(column[k], togglePicture) > 0, k < 2) << "copy " << k;
    }

    // A right click on the unmanaged switch's copy: its device list is empty.
    view->viewport()->repaint();
    QWidget *vp = view->viewport();
    const auto at = [&](bvRectItem *node, QPointF p) { return view->mapFromScene(node->mapToScene(p)); };
    QTest::mouseClick(vp, Qt::RightButton, {}, at(column[1], QPointF(60, -30)));
    QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), "Display device list");
    int rows = -1;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *list = modal ? modal->findChild<bvUnknownDevList *>() : nullptr)
            rows = list->model()->rowCount();
        if (modal)
            modal->close();
    });
    menu->actions().first()->trigger();
    EXPECT_EQ(rows, 0);

    // Folding at the top copy hides the rest of the column; again shows it.
    const auto pressPicture = [&](bvRectItem *node) {
        view->viewport()->repaint();  // the picture's place is known from its paint
        const QPoint p = at(node, QPointF(0, 60));
        QTest::mousePress(vp, Qt::LeftButton, {}, p);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
    };
    pressPicture(column[0]);
    EXPECT_FALSE(column[1]->isVisible());
    EXPECT_FALSE(column[2]->isVisible());
    EXPECT_FALSE(column[0]->childrenShown());
    pressPicture(column[0]);
    EXPECT_TRUE(column[1]->isVisible());
    EXPECT_TRUE(column[2]->isVisible());
    // The middle copy folds only what is below it; the tree itself stays as it was.
    pressPicture(column[1]);
    EXPECT_TRUE(column[1]->isVisible());
    EXPECT_FALSE(column[2]->isVisible());
    EXPECT_TRUE(page.itemOf(cam)->isVisible());
    EXPECT_TRUE(t.node(u).childrenShown);
    page.restoreView();
    EXPECT_EQ(view->scene(), page.scene());
}
