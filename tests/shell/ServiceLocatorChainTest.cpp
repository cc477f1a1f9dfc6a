/*
 * Runs the service locator together with the main window: database answers are posted to the
 * locator as events, and the tests watch them lead to live view being opened and the services
 * becoming ready. The fixture makes settings, locator, services and window in that order and takes
 * window and locator down in reverse. Much of the state is static, so values that steer the chain
 * are reset for each test. Other tests use the same setup to check the hooks placed on the models,
 * the icons, the login devices and the current user's rights. The last one builds a locator for a
 * single device by itself.
 */
#include "ShellTestSupport.h"

#include "common/TestSupport.h"
#include "settings/BvSplashScreen.h"
#include "database/DbAnswer.h"
#include "shell/MainWindow.h"
#include "shell/Model_ServiceLocator.h"
#include "devices/DeviceIteminfo.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecordpage/LocalRecShowModel.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "switches/bvEventHandlingModel.h"
#include "tree/BvEquipmentModel.h"
#include "tree/bvTreeModel.h"
#include "database/BvUser.h"
#include "users/BvCurUserRight.h"
#include "widgets/chrome/BvCpuToolTip.h"
#include "widgets/chrome/Widget_Cpu.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>

#include <gtest/gtest.h>

#include <QPointer>

namespace {

class Chain : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shelltest::useTemporarySettings();
        // Set before the services are made, because with 1 the device registry, the group tree and
        // the maps are left out, as the last test shows.
        Model_ServiceLocator::bv_nLoginType = 0;
        // A value of true left by an earlier test would make the chain skip opening live view.
        MainWindow::s_bOpenPreview = false;
        locator = std::make_unique<Model_ServiceLocator>();
        locator->createUserServices();
        locator->createServices();
        window = std::make_unique<MainWindow>();
        // The locator keeps the first window it is given. This works test after test because
        // destroying a window sets the stored pointer back to null.
        Model_ServiceLocator::setMainWnd(window.get());
    }
    void TearDown() override
    {
        // The window goes first, so that the locator's services still exist while it is being
        // destroyed.
        window.reset();
        locator.reset();
        Model_ServiceLocator::bv_nLoginType = 0;
    }

    // Posts an answer and delivers it at once. Events for other objects, and timers, still wait
    // until processEvents or waitFor runs.
    void post(int type, int op)
    {
        DbAnswer::post(locator.get(), type, op);
        QCoreApplication::sendPostedEvents(locator.get());
    }

    // Declared ahead of the locator and the window, so it is destroyed after both.
    bvtest::TempHome home;
    std::unique_ptr<Model_ServiceLocator> locator;
    std::unique_ptr<MainWindow> window;
};

TEST_F(Chain, EmptyDatabaseStillOpensLiveViewAndMakesServicesReady)
{
    // The second value is the maximum wait. It is large here so that the chain has time to finish;
    // the test for giving up uses 300.
    window->setWaitLimits(0, 10000);
    locator->initServices();
    window->WaitForSplashsreen();
    EXPECT_TRUE(window->getServiceState());
    EXPECT_EQ(window->openedPage(), 0);
    EXPECT_TRUE(MainWindow::s_bOpenPreview);
}

TEST_F(Chain, HandlersLookAtTheOperationCodeOnly)
{
    // None of these may advance the chain. Type 1050 opens live view with operation 3, as shown
    // further down, so here its operations 0 and 5 must be ignored. Type 1052 carries operation 3
    // but does not open the page or bring readiness by itself.
    post(1050, 0);
    post(1049, 0);
    post(1052, 3);
    post(1040, 3);  // a type outside the chain
    post(1050, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->openedPage(), -1);
    // Waits out the whole 300 ms, so that readiness arriving late would be noticed as well.
    EXPECT_FALSE(shelltest::waitFor([this] { return window->getServiceState(); }, 300));

    // A failed load answers with operation 3 too: the chain goes on.
    DbAnswer::post(locator.get(), 1050, DbAnswer::kOpFullLoad, false);
    EXPECT_TRUE(shelltest::waitFor([this] { return window->getServiceState(); }));
    EXPECT_EQ(window->openedPage(), 0);
}

TEST_F(Chain, RestoredLiveViewIsNotOpenedAgain)
{
    // With the flag already set the page stays at -1, but the rest of the chain must still run and
    // reach readiness.
    MainWindow::s_bOpenPreview = true;
    post(1050, DbAnswer::kOpFullLoad);
    EXPECT_EQ(window->openedPage(), -1);
    EXPECT_TRUE(shelltest::waitFor([this] { return window->getServiceState(); }));
}

TEST_F(Chain, WithoutMainWindowTheChainStopsBeforeReadiness)
{
    window.reset();
    ASSERT_EQ(Model_ServiceLocator::getMainWnd(), nullptr);
    // Passes if the answer is handled without a window to open a page in; there is no result to
    // compare.
    post(1050, DbAnswer::kOpFullLoad);
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(Chain, WaitGivesUpAfterTheMaximumWhenNeverReady)
{
    // No answer is posted and initServices is not called, so nothing but the maximum can end the
    // wait.
    window->setWaitLimits(0, 300);
    window->WaitForSplashsreen();
    EXPECT_FALSE(window->getServiceState());
}

// The service stage made the icons; a status outside the table shows the alarm-and-play icon of
// the set asked for.
TEST_F(Chain, StatusIconsOutsideTheTableAreAlarmAndPlay)
{
    // QIcon's cacheKey identifies the icon's contents and copies share it, so equal keys mean that
    // the same icon was handed out.
    const auto key = [](int status, int dome) { return Model_ServiceLocator::getChIconForStatus(status, dome).cacheKey(); };
    for (int dome : {0, 1})
        for (int status = 0; status <= 10; ++status)
            EXPECT_FALSE(Model_ServiceLocator::getChIconForStatus(status, dome).pixmap(16, 16).isNull()) << status << dome;
    // 11 is one past the last status and -1 one before the first. Both fall back to entry 5, each
    // within the set chosen by the second argument.
    EXPECT_EQ(key(11, 0), key(5, 0));
    EXPECT_EQ(key(-1, 1), key(5, 1));
    EXPECT_NE(key(5, 1), key(5, 0));
    EXPECT_NE(key(4, 0), key(5, 0));
    EXPECT_EQ(Model_ServiceLocator::getChIcon(true, 1).cacheKey(), key(1, 1));
    EXPECT_NE(Model_ServiceLocator::getGrpIconForStatus(1).cacheKey(), Model_ServiceLocator::getGrpIconForStatus(0).cacheKey());
    // Position 6 still has an icon while 7 gives a null one: colour icons have no fallback.
    EXPECT_FALSE(Model_ServiceLocator::getColorIcon(6).pixmap(16, 16).isNull());
    EXPECT_TRUE(Model_ServiceLocator::getColorIcon(7).isNull());
}

TEST_F(Chain, StagesCreateOnceAndSetMainWndKeepsTheFirst)
{
    auto *devices = Model_ServiceLocator::getDevicesModel();
    auto *splash = Model_ServiceLocator::getStartSplashScreen();
    const int pictures = Model_ServiceLocator::getPicList().size();
    ASSERT_NE(devices, nullptr);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(pictures, 12);
    EXPECT_EQ(Model_ServiceLocator::getTarvoPicList().size(), 9);
    // Running the stage again must leave objects and lists as they were. Appending the pictures a
    // second time would show as 24 instead of 12.
    locator->createServices();
    EXPECT_EQ(Model_ServiceLocator::getDevicesModel(), devices);
    EXPECT_EQ(Model_ServiceLocator::getStartSplashScreen(), splash);
    EXPECT_EQ(Model_ServiceLocator::getPicList().size(), pictures);

    MainWindow other;
    // The second window must be ignored while the first is set. It lives only until the end of
    // this test.
    Model_ServiceLocator::setMainWnd(&other);
    EXPECT_EQ(Model_ServiceLocator::getMainWnd(), window.get());
}

// The device login's first object is asked for first; without it the second one answers, and
// without both nothing does until they are made again.
TEST_F(Chain, DeviceLoginObjectsGoAndComeBack)
{
    DeviceIteminfo *first = Model_ServiceLocator::getDevForDevLogin();
    DeviceIteminfo *second = Model_ServiceLocator::getDevForDevLoginEx();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // The argument picks the object: false deletes the first, true the second.
    Model_ServiceLocator::delDevLogin(false);
    EXPECT_EQ(Model_ServiceLocator::getDevForDevLogin(), second);
    Model_ServiceLocator::delDevLogin(true);
    EXPECT_EQ(Model_ServiceLocator::getDevForDevLogin(), nullptr);
    Model_ServiceLocator::delDevLogin(true);  // gone already: nothing happens
    locator->reSetDevLogin();
    EXPECT_NE(Model_ServiceLocator::getDevForDevLogin(), nullptr);
    EXPECT_NE(Model_ServiceLocator::getDevForDevLoginEx(), nullptr);
}

TEST_F(Chain, ADeletedSwitchTakesItsEventsAlong)
{
    bvEventHandlingModel *events = bvEventHandlingModel::instance();
    // The load function returns an empty map, so no stored events mix with those reported below.
    bvEventHandlingModel::Services s;
    s.load = [] { return QMap<quint64, QList<EventHandling>>(); };
    events->setServices(s);
    const QJsonObject port{{"port", 3}, {"port_category", "poe"}, {"poe_state", "poe close"}};
    const QJsonObject report{{"data", QJsonObject{{"first_flag", false},
                                                  {"alarm_list", QJsonArray{QJsonObject{{"time", "01/02/2024 08:00:00"},
                                                                                        {"port_alarm", QJsonArray{port}}}}}}}};
    // Both devices get the same report and one event each. Device 42 is the control that shows
    // clearing 41 leaves other devices alone.
    ASSERT_EQ(events->analyse(41, "sw", report), 1);
    ASSERT_EQ(events->analyse(42, "kept", report), 1);
    DeviceIteminfo gone;
    // Only the ID is filled in, so the hook has to find the events by it.
    gone.ID = 41;
    auto &hook = Model_ServiceLocator::getDevicesModel()->hooks().clearSwitchEvents;
    ASSERT_TRUE(bool(hook));
    hook(&gone);
    EXPECT_TRUE(events->getDeviceAlarm(41).isEmpty());
    EXPECT_TRUE(events->getDevPortStatus(41).isEmpty());
    EXPECT_EQ(events->getDeviceAlarm(42).size(), 1);
    // The event model is a shared instance that outlives the test, so the remaining device is
    // cleared by hand.
    events->ClearDevice(42);
}

TEST_F(Chain, ADeviceGroupsToolTipSaysHowTheDeviceIsReachedAndItsLoginState)
{
    bvTreeModel::Hooks &h = Model_ServiceLocator::getGroupModel()->hooks();
    ASSERT_TRUE(bool(h.isP2pLogin));
    ASSERT_TRUE(bool(h.loginStatusText));
    DeviceIteminfo d;
    for (int type : {0, 2}) {
        d.LoginType = type;
        EXPECT_EQ(h.isP2pLogin(&d), type == 2);
    }
    d.m_nLoginStatus = 5;
    EXPECT_EQ(h.loginStatusText(&d), d.getDevLoginStatus());
    // And the windows of the device's channels start again after its login.
    EXPECT_TRUE(bool(h.openPreview));
}

// A channel handed to the recorder by the strategy editor's Save is a row of the editor's table;
// deleting it from the tree takes it out of that table, not only out of the record manager's.
TEST_F(Chain, AChannelDeletedFromTheTreeLeavesTheStrategyEditorsTable)
{
    bvTreeModel *tree = Model_ServiceLocator::getGroupModel();
    BvLocalRecordOperator *recorder = BvLocalRecordOperator::getLocalRecOperator();
    LocalRecShowModel *shown = LocalRecShowModel::getRecShowModel();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(recorder, nullptr);
    ASSERT_NE(shown, nullptr);
    auto *group = new bvGroupData;
    group->m_id = 9170;
    group->m_parentID = 1;
    group->setTreeItemName(QStringLiteral("yard"));
    ASSERT_TRUE(tree->addGroup(group, false));
    const auto shownNames = [shown] {
        QStringList names;
        for (int r = 0; r < shown->rowCount(); ++r)
            names << shown->index(r, LocalRecShowModel::ColChannel).data().toString();
        return names;
    };
    // The table is a shared instance and may already hold rows, so the checks compare against this
    // starting list and not against an empty one.
    const QStringList before = shownNames();
    for (quint64 id : {9171u, 9172u}) {
        auto *c = new bvChannelData(nullptr);
        c->m_id = id;
        c->m_groupID = 9170;
        c->m_deviceID = 917;
        // Gives the channel numbers 0 and 1.
        c->m_chNo = id - 9171;
        c->m_itemName = QStringLiteral("Yard%1").arg(id);
        ASSERT_TRUE(tree->addChannel(c, false));
        recorder->InsertNewRow({id, 917, int(c->m_chNo), c->m_itemName, 0, 1, false, QStringLiteral("yard")},
                               LocalRecStatus::Added);
    }
    ASSERT_EQ(shownNames(), (before + QStringList{"Yard9171", "Yard9172"}));

    // The channels are deleted one at a time, which shows that only the matching row goes.
    tree->delChannel(9171);
    EXPECT_EQ(shownNames(), (before + QStringList{"Yard9172"}));
    tree->delChannel(9172);
    EXPECT_EQ(shownNames(), before);
    // Runs the recorder's pending work while the fixture's services still exist.
    recorder->runPending();
}

// The face-picture dialog's device tree holds the devices whose capability record offers face
// operations now, not those whose stored row once said so.
TEST_F(Chain, TheFaceDeviceTreeAsksTheCapabilityRecord)
{
    auto &supportsFace = Model_ServiceLocator::getGroupModel()->hooks().supportsFace;
    ASSERT_TRUE(bool(supportsFace));
    DeviceIteminfo d;
    // The stored flag says yes, so the false answers below show that the hook does not go by it.
    d.SupportFaceOP = true;
    EXPECT_FALSE(supportsFace(&d)) << "no capability record";
    d.CreateConnection();
    ASSERT_NE(d.paramWrap(), nullptr);
    EXPECT_FALSE(supportsFace(&d)) << "no login reply yet";
    EXPECT_FALSE(supportsFace(nullptr));
}

TEST_F(Chain, EverySetCurUserMakesAFreshRightsObject)
{
    BvUser admin;
    admin.Type = 0;
    Model_ServiceLocator::setCurUser(&admin);
    // A QPointer becomes null when its object is deleted, which makes the deletion visible.
    // Comparing addresses would prove nothing, since a new object may reuse the old memory.
    QPointer<BvCurUserRight> first = Model_ServiceLocator::getCurUserRight();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPermissionDevice());
    Model_ServiceLocator::setCurUser(&admin);
    EXPECT_TRUE(first.isNull()) << "the old rights object is deleted";
    EXPECT_NE(Model_ServiceLocator::getCurUserRight(), nullptr);
    BvUser other;
    // A type 1 user with DeviceOP off is refused, whereas the type 0 user above is let through
    // without the test setting that field.
    other.Type = 1;
    other.DeviceOP = false;
    Model_ServiceLocator::setCurUser(&other);
    EXPECT_FALSE(Model_ServiceLocator::getCurUserRight()->isPermissionDevice());
}

TEST_F(Chain, TheTitleBarGaugeNamesTheLoggedInUser)
{
    BvUser carl;
    carl.Type = 1;
    carl.Name = QStringLiteral("carl");
    carl.LastLoginTime = QStringLiteral("2026-12-16 10:00:00");
    Model_ServiceLocator::setCurUser(&carl);
    Widget_Cpu cpu;
    cpu.show();
    // The event is sent by hand, so the check does not depend on where the mouse pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&cpu, &enter);
    EXPECT_EQ(cpu.toolTip()->row1Value()->text(), QStringLiteral("carl"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&cpu, &leave);
    // The locator was given the address of a local object, so the current user is cleared before
    // carl goes out of scope.
    Model_ServiceLocator::setCurUser(nullptr);
}

TEST(ChainSingleDevice, LeavesOutRegistryTreeAndMaps)
{
    bvtest::TempHome home;
    shelltest::useTemporarySettings();
    Model_ServiceLocator::bv_nLoginType = 1;
    {
        // The inner scope ends the locator's life, so that the release can be checked after it.
        Model_ServiceLocator locator;
        locator.createServices();
        EXPECT_EQ(Model_ServiceLocator::getDevicesModel(), nullptr);
        EXPECT_EQ(Model_ServiceLocator::getGroupModel(), nullptr);
        EXPECT_EQ(Model_ServiceLocator::getEmapmodel(), nullptr);
        EXPECT_EQ(Model_ServiceLocator::getLocalRecFiles(), nullptr);
        EXPECT_EQ(Model_ServiceLocator::getLocalRecSchMng(), nullptr);
        EXPECT_NE(Model_ServiceLocator::getManualRecordFile(), nullptr);
        EXPECT_NE(Model_ServiceLocator::getStartSplashScreen(), nullptr);
    }
    EXPECT_EQ(Model_ServiceLocator::getStartSplashScreen(), nullptr) << "released with the locator";
    // The login type is static and would otherwise carry single-device mode into later tests.
    Model_ServiceLocator::bv_nLoginType = 0;
}

}  // namespace
