// The live tree's mobile-device switch entry against the device simulator: opening a logged-in
// device's group menu asks the device with "getMobileDevInfo" and the entry reads the answer.
#include "TreeFixture.h"
#include "common/NodeTestServices.h"

#include "NumberedTexts.h"

#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvGroupData.h"
#include "preview/BvPreviewModelDelege.h"
#include "widgets/menus/BvWidgetAction.h"
#include "preview/PreviewTree.h"
#include "tree/bvTreeModelProxy.h"
#include "users/BvSession.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include "base/BvDelivery.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "sdkwrapper/devBase.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>

#include <cstring>

namespace live_tree_sim_test {

class LiveTreeSimTest : public TreeSimDbTest
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    void SetUp() override
    {
        TreeSimDbTest::SetUp();
        BvSession::loginType = 0;
    }
    void TearDown() override
    {
        // The view refers to the proxy and the proxy to the model, so they go in that order before
        // the base tears down.
        tree.reset();
        proxy.reset();
        TreeSimDbTest::TearDown();
    }
    void makeTree()
    {
        bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == 65; };
        proxy = std::make_unique<bvTreeModelProxy>(true);
        proxy->setRexType(bvTreeKind::REXTYPE_PREVIEW);
        proxy->setSourceModel(model.get());
        proxy->update();
        tree = std::make_unique<PreviewTree>();
        tree->setModel(proxy.get());
        tree->setProxyModel(proxy.get());
        tree->setItemDelegate(new BvPreviewModelDelege(true));
        tree->resize(400, 600);
        tree->expandAll();
        tree->show();
    }
    void rightClick(bvItemData *node)
    {
        tree->groupMenu()->hide();
        const QPoint at = tree->visualRect(proxy->mapFromSource(idx(node))).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &ev);
    }
    QString switchText() const { return tree->m_pUsbSwitch->actionWidget()->label()->text(); }
    // Turns the device's switch over as the live page does; the answer comes as SetUsbJsonData.
    static void setSwitch(DeviceIteminfo *d, const QString &value)
    {
        const QByteArray text = QJsonDocument(QJsonObject{{"msgType", "setMobileDevInfo"},
                                                          {"data", QJsonObject{{"MobileDevEnable", value}}}})
                                    .toJson();
        // Zeroed first, so that fields not set below hold null or 0 and not stack contents.
        async_set_json_param param;
        std::memset(&param, 0, sizeof(param));
        // The structure points into text, which is a named local so that the bytes stay valid
        // during the call.
        param.json = text.constData();
        param.length = uint32_t(text.size());
        // A lambda without captures converts to the plain function pointer needed here. The device
        // therefore cannot be captured and has to travel through user.
        param.callback = [](const char *reply, int length, void *user) {
            DeviceIteminfo::UsbSetCallBack(true, reply, length, user);
        };
        // Carries the device's delivery id as a number, not its address.
        param.user = reinterpret_cast<void *>(quintptr(BvDelivery::idOf(d)));
        d->conn()->startAsyncSetJson(&param);
    }

    NumberedTexts texts;
    std::unique_ptr<bvTreeModelProxy> proxy;
    std::unique_ptr<PreviewTree> tree;
};

TEST_F(LiveTreeSimTest, SwitchEntryReadsTheDevicesAnswer)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2", "--control"}));
    ASSERT_TRUE(seed({sim.port()}));
    ASSERT_NO_FATAL_FAILURE(startUp());
    DeviceIteminfo *d = registry->devices().first();
    bvGroupData *g = grp(d->GroupID);
    ASSERT_NE(g, nullptr);
    // Both conditions matter: the group has to be online for the menu, and setSwitch later uses
    // the connection without a check.
    ASSERT_TRUE(bvtest::waitUntil([&] { return g->m_offline == 0 && d->conn(); }, 20000)) << "the device logs in";
    makeTree();

    rightClick(g);
    ASSERT_TRUE(tree->groupMenu()->isVisible());
    EXPECT_TRUE(tree->m_pChannelNames->isVisible()) << "a logged-in device can read its names again";
    ASSERT_TRUE(sim.waitFor("usb-query", 1, 10000));
    // The simulator logs the question before the client has handled the answer, so the entry is
    // awaited separately.
    ASSERT_TRUE(bvtest::waitUntil([&] { return tree->m_pUsbSwitch->isEnabled(); }, 10000));
    EXPECT_EQ(switchText(), NumberedTexts::text(1257));
    EXPECT_FALSE(tree->mobileDevSwitchState());

    // Changes the state on the simulator's side alone, so the client can learn of it through a new
    // query and not from anything it did itself.
    ASSERT_TRUE(sim.control("usb 1"));
    rightClick(g);
    // Has to be checked before the next wait, since the answer may arrive as soon as the event
    // loop runs.
    EXPECT_FALSE(tree->m_pUsbSwitch->isEnabled()) << "disabled again until the device answers";
    ASSERT_TRUE(sim.waitFor("usb-query", 2, 10000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return tree->m_pUsbSwitch->isEnabled(); }, 10000));
    EXPECT_EQ(switchText(), NumberedTexts::text(1258));
    EXPECT_TRUE(tree->mobileDevSwitchState());
    // The first query was answered with the switch off, so one of the two carries state=1.
    EXPECT_EQ(sim.count("usb-query", "state=1"), 1);

    // A set turns the device's switch; a value other than "0" or "1" is refused and changes nothing.
    QSignalSpy set(d, &DeviceIteminfo::SetUsbJsonData);
    setSwitch(d, QStringLiteral("0"));
    ASSERT_TRUE(set.wait(10000));
    EXPECT_TRUE(set.takeFirst().first().toBool());
    EXPECT_EQ(sim.count("usb-set", "state=0 ok=1"), 1);
    setSwitch(d, QStringLiteral("on"));
    ASSERT_TRUE(set.wait(10000));
    EXPECT_FALSE(set.takeFirst().first().toBool());
    // The refused value leaves state=0 from the set before it, and ok=0 marks the refusal.
    EXPECT_EQ(sim.count("usb-set", "state=0 ok=0"), 1);
    // The third query reads the state back from the device: text 1257 stands for off, as at the
    // start, and 1258 for on.
    rightClick(g);
    ASSERT_TRUE(sim.waitFor("usb-query", 3, 10000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return tree->m_pUsbSwitch->isEnabled(); }, 10000));
    EXPECT_EQ(switchText(), NumberedTexts::text(1257));
}

}  // namespace live_tree_sim_test
