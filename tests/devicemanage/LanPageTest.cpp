// The online tab of the device management page inside the private network namespace, beside
// the simulator's LAN-search answers, multicast devices and HTTP side: one row per MAC, the
// login-range probe, the completion rule, activation and address change with failed and
// foreign replies, and what reaches the configured list and "base".
#include "DevicePageFixture.h"
#include "NumberedTexts.h"

#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "net/DevSim.h"

#include "BvNet/BvNet.h"
#include "bvAdapter/bvMulticastDriver.h"
#include "bvAdapter/bvMulticastSearch.h"
#include "database/BvEquipmentTable.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "devicemanage/BvEquipmentmanagement.h"
#include "devicemanage/Widget_Device_Online.h"
#include "devicemanage/Widget_Device_Online_Add.h"
#include "devicemanage/widget_Device_Initialize.h"
#include "devicemanage/widget_device_modify_new.h"
#include "sdkwrapper/OnvifAdapter.h"
#include "widgets/switches/BvAlarmConfigBtn.h"
#include "tree/BvEquipment.h"
#include "tree/BvOnlineDevicesDelegate.h"
#include "tree/BvOnlineDevicesModel.h"
#include "tree/bvCellButtons.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"
#include "base/ResFun.h"
#include "devicemanage/DeviceManageEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using bvtest::DevSim;
using bvtest::waitUntil;

TEST(LanPageUrl, MulticastTypeWordsFollowCategoryAndChannels)
{
    const struct { int category; quint32 channels, analog; quint64 word; } cases[] = {
        {2, 8, 0, 0x42760700012f0901ULL},  {2, 5, 0, 0x42760700012f0501ULL}, {2, 17, 0, 0x42760700012f1802ULL},
        {2, 12, 0, 0},                     {1, 16, 0, 0x4276030000000000ULL}, {1, 8, 8, 0x4276000000000000ULL},
        {1, 8, 4, 0x4276060000000000ULL},  {0, 1, 0, 0x4276040000000000ULL}, {-1, 1, 0, 0},
    };
    for (const auto &c : cases) {
        DevinceInfo d;
        d.category = c.category;
        d.channelNum = c.channels;
        d.analogChannelNum = c.analog;
        EXPECT_EQ(Widget_Device_Online::multicastTypeWord(d), c.word) << c.category << " " << c.channels;
    }
    EXPECT_EQ(Widget_Device_Online::deviceKind(0x42760700012f0901ULL), 7);
}

TEST(LanPageUrl, RangeProbeUsesHttpsOnlyForPort443)
{
    const struct { quint16 port; const char *url; } cases[] = {
        {443, "https://10.1.2.3:443/API/Login/Range"},
        {80, "http://10.1.2.3:80/API/Login/Range"},
        {8443, "http://10.1.2.3:8443/API/Login/Range"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Widget_Device_Online::rangeUrl(QStringLiteral("10.1.2.3"), c.port), QString::fromLatin1(c.url));
}

class LanPageTest : public DevicePageTest
{
protected:
    static constexpr quint16 kHttpPort = 18080;

    static void SetUpTestSuite() { BvNetInit(); }

    void TearDown() override
    {
        Widget_Device_Online::setInitializeFormHook(nullptr);
        DevicePageTest::TearDown();
    }

    bool startSim(const QString &devices, QStringList extra = {})
    {
        return sim.start(QStringList{"--http-port", QString::number(kHttpPort), "--http-api", "on", "--mcast-devices", devices}
                         + extra);
    }

    // The address-range dialog is filled with this range and searched, as the operator does.
    void answerRange(const QString &start, const QString &end)
    {
        answer = [start, end](Dialog_Base *frame) {
            auto *form = qobject_cast<Widget_Device_Online_NetFilter *>(frame->getMainWidget());
            if (!form)
                return -1;
            form->startEdit()->setText(start);
            form->endEdit()->setText(end);
            form->searchButton()->click();
            return 1;
        };
    }

    // A page whose multicast socket is bound, searching with short waits.
    std::unique_ptr<Widget_Device_Online> makePage(int searchMs = 25000, int windowMs = 1500)
    {
        auto page = std::make_unique<Widget_Device_Online>();
        page->setTimeouts(searchMs, windowMs, 4000);
        bool ready = false;
        QObject::connect(page->driver()->transport(), &bvMulticastSearch::ready, [&] { ready = true; });
        EXPECT_TRUE(waitUntil([&] { return ready; }, 5000));
        return page;
    }

    bool search(Widget_Device_Online &page, int timeoutMs = 20000)
    {
        QSignalSpy done(&page, &Widget_Device_Online::searchCompleted);
        page.refresh();
        return done.count() > 0 || done.wait(timeoutMs);
    }

    static BvEquipment *rowByMac(const QString &mac)
    {
        for (BvEquipment *e : BvOnlineDevicesModel::getOnlineDeviceModel()->toList())
            if (e->m_mac.compare(mac, Qt::CaseInsensitive) == 0)
                return e;
        return nullptr;
    }
    static int rowOf(const QString &mac)
    {
        return BvOnlineDevicesModel::getOnlineDeviceModel()->toList().indexOf(rowByMac(mac));
    }

    // The form is filled and saved as the operator would.
    static void fillForm(const QString &user, const QString &password, const QString &ip = QString())
    {
        Widget_Device_Online::setInitializeFormHook([=](widget_Device_Initialize *f) {
            if (!user.isEmpty())
                f->m_pLineUser->setText(user);
            f->m_pLinePassword->setText(password);
            f->m_pLineConfirm->setText(password);
            if (!ip.isEmpty()) {
                f->m_pWidswitch->setBtnStatus(true);
                f->m_pLineIp->setText(ip);
            }
            f->m_pBtnModify->click();
            if (f->isVisible())
                f->window()->close();
        });
    }

    // A configured device with this MAC, stored in "base".
    DeviceIteminfo *configured(const QString &mac)
    {
        if (!seed({sim.port()}))
            return nullptr;
        startUp(1);
        if (HasFatalFailure())
            return nullptr;
        DeviceIteminfo *d = registry->allDevices().value(0);
        // The login writes the MAC the simulator reports; the test's MAC goes in after it.
        if (!d || !waitUntil([d] { return d->m_bLogined; }, 10000))
            return nullptr;
        d->m_strMac = mac;
        return d;
    }

    QString stored(const QString &column)
    {
        QString v;
        DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
            QSqlQuery q(*db->getDB());
            if (q.exec(QStringLiteral("SELECT %1 FROM TDevice").arg(column)) && q.next())
                v = q.value(0).toString();
        });
        return v;
    }

    NumberedTexts texts {13600};  // the address texts of the network dialog are 1353x
    DevSim sim;
};

TEST_F(LanPageTest, BothSearchesMakeOneRowPerMacProbedAndCompleteBeforeTheTimeOut)
{
    // CAM1 is found by both searches (the library's answer names its MAC in capitals), CAM2
    // answers twice, SW1 is a PoE switch (no HTTP API), NVR1's HTTP side is unreachable.
    ASSERT_TRUE(startSim(R"([{"dev_id":"CAM1","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:01"},
        {"dev_id":"CAM2","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:02","repeat":2,"name":""},
        {"dev_id":"SW1","category":2,"channels":8,"mac":"00:5a:11:00:00:03"},
        {"dev_id":"NVR1","category":1,"activated":true,"ip":"127.0.0.2","web_port":18081,"mac":"00:5a:11:00:00:04"}])",
                         {"--search", "0.0.0.0", "--search-ip", "127.0.0.1", "--mac", "00:5A:11:00:00:01"}));
    auto page = makePage();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(search(*page));
    EXPECT_LT(clock.elapsed(), 20000) << "the completion rule ends the search, not its time-out";
    EXPECT_FALSE(messages.contains(QStringLiteral("operation failed")));
    EXPECT_TRUE(page->refreshButton()->isEnabled());

    auto *model = BvOnlineDevicesModel::getOnlineDeviceModel();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(page->totalLabel()->text(), QStringLiteral("4"));
    BvEquipment *cam1 = rowByMac("00:5a:11:00:00:01");
    ASSERT_NE(cam1, nullptr);
    EXPECT_EQ(cam1->m_multicastA, QByteArray("CAM1")) << "the multicast data joins the library's row";
    EXPECT_TRUE(cam1->m_flag) << "the login range answered";
    ASSERT_NE(rowByMac("00:5a:11:00:00:03"), nullptr);
    EXPECT_TRUE(rowByMac("00:5a:11:00:00:03")->m_flag) << "a switch is listed as answered";
    ASSERT_NE(rowByMac("00:5a:11:00:00:04"), nullptr);
    EXPECT_FALSE(rowByMac("00:5a:11:00:00:04")->m_flag) << "a failed probe still lists the device";
    ASSERT_NE(rowByMac("00:5a:11:00:00:02"), nullptr);
    EXPECT_TRUE(rowByMac("00:5a:11:00:00:02")->m_devName.startsWith(NumberedTexts::text(606))) << "unnamed devices are numbered";
    // Both cameras' multicast records are probed, and the library's record when it came first
    // (a later one is refused by its MAC); the switch is not.
    EXPECT_GE(sim.count("lan-search"), 1);
    bool sdkListed = false;
    for (int i = 0; i < page->foundCount(); ++i)
        sdkListed = sdkListed || (page->found(i)->devId.isEmpty() && page->found(i)->mac == "00:5A:11:00:00:01");
    EXPECT_EQ(sim.count("http-api", "/API/Login/Range"), sdkListed ? 3 : 2);

    // A second search starts from nothing and gives the same rows.
    ASSERT_TRUE(search(*page));
    EXPECT_EQ(model->rowCount(), 4);
}

// The list opens sorted by device name, descending, as its header's indicator shows.
TEST_F(LanPageTest, TheListOpensSortedByNameDescending)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"CAM1","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:01","name":"mike"},
        {"dev_id":"CAM2","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:02","name":"alpha"},
        {"dev_id":"CAM3","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:03","name":"zulu"}])"));
    auto page = makePage();
    EXPECT_EQ(page->view()->horizontalHeader()->sortIndicatorSection(), 10);
    EXPECT_EQ(page->view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    ASSERT_TRUE(search(*page));
    QStringList names;
    for (const BvEquipment *e : BvOnlineDevicesModel::getOnlineDeviceModel()->toList())
        names << e->m_devName;
    EXPECT_EQ(names, (QStringList{"zulu", "mike", "alpha"}));
}

// The found-device list keeps the row under the mouse highlighted, and leaving it, for the
// header or elsewhere, ends the highlight and puts back the hand cursor of its buttons.
TEST_F(LanPageTest, TheRowUnderTheMouseIsHighlightedUntilTheMouseLeaves)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"CAM1","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:01","name":"mike"},
        {"dev_id":"CAM2","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:02","name":"alpha"}])"));
    auto page = makePage();
    ASSERT_TRUE(search(*page));
    QTableView *view = page->view();
    EXPECT_EQ(view->objectName(), "OnlineTableView");
    page->resize(1600, 500);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QAbstractItemModel *m = view->model();
    ASSERT_EQ(m->rowCount(), 2);
    const auto highlighted = [&](int row) { return m->index(row, 1).data(Qt::BackgroundRole).isValid(); };
    const auto moveTo = [&](const QPoint &pos) {
        QMouseEvent move(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
    };
    const int operation = 10;
    const QRect addButton =
        bvCellButtons::buttonRect(view->visualRect(m->index(1, operation)),
                                  BvOnlineDevicesDelegate::operationButtons(m->index(1, operation)).size(), 0);

    struct Step
    {
        const char *what;
        std::function<void()> act;
        bool row0, row1, hand;
    };
    const Step steps[] = {
        {"over row 0", [&] { moveTo(view->visualRect(m->index(0, 1)).center()); }, true, false, false},
        {"below the last row", [&] { moveTo(QPoint(40, view->viewport()->height() - 2)); }, true, false, false},
        {"over row 1's add button", [&] { moveTo(addButton.center()); }, false, true, true},
        {"out of the list",
         [&] {
             QEvent leave(QEvent::Leave);
             QApplication::sendEvent(view, &leave);
         },
         false, false, false},
        {"back over row 0", [&] { moveTo(view->visualRect(m->index(0, 1)).center()); }, true, false, false},
        {"into the header",
         [&] {
             QEvent enter(QEvent::Enter);
             QApplication::sendEvent(view->horizontalHeader(), &enter);
         },
         false, false, false},
    };
    for (const Step &s : steps) {
        s.act();
        EXPECT_EQ(highlighted(0), s.row0) << s.what;
        EXPECT_EQ(highlighted(1), s.row1) << s.what;
        const QCursor *c = QApplication::overrideCursor();
        EXPECT_EQ(c && c->shape() == Qt::PointingHandCursor, s.hand) << s.what;
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

TEST_F(LanPageTest, ActivationFailuresShowTheirTextsAndStoreNothing)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"CAM1","mac":"00:5a:11:00:00:01","ip":"127.0.0.1","web_port":18080},
        {"dev_id":"SAVE1","mac":"00:5a:11:00:00:02","save_fail":true,"ip":"127.0.0.1","web_port":18080}])"));
    auto page = makePage(3000);
    ASSERT_TRUE(search(*page));
    QSignalSpy added(page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);
    QSignalSpy finished(page.get(), &Widget_Device_Online::changeFinished);

    const struct { const char *mac; const char *password; QString text; } cases[] = {
        {"00:5a:11:00:00:01", "password1", NumberedTexts::text(1987)},  // a dictionary word
        {"00:5a:11:00:00:02", "letters123", NumberedTexts::text(171)},  // the device could not keep it
    };
    for (const auto &c : cases) {
        messages.clear();
        finished.clear();
        fillForm(QString(), c.password);
        page->EidtedDevInfoRespone(rowOf(c.mac));
        ASSERT_TRUE(finished.count() > 0 || finished.wait(5000)) << c.mac;
        EXPECT_FALSE(finished.at(0).at(0).toBool()) << c.mac;
        EXPECT_EQ(messages, QStringList{c.text}) << c.mac;
        EXPECT_EQ(rowByMac(c.mac)->m_activated, 0) << c.mac;
    }
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(registry->deviceCount(), 0);
}

// A search started as the last one ends (a refresh click, or the search after an address change)
// keeps its probes: the HTTP clear that the last search's end scheduled must not drop them.
TEST_F(LanPageTest, ASearchStartedAsTheLastOneEndsKeepsItsSlowProbes)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"CAM1","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:01"}])",
                         {"--http-range-delay", "0.5"}));
    auto page = makePage();
    ASSERT_TRUE(search(*page));
    ASSERT_NE(rowByMac("00:5a:11:00:00:01"), nullptr);
    ASSERT_TRUE(rowByMac("00:5a:11:00:00:01")->m_flag);
    QSignalSpy done(page.get(), &Widget_Device_Online::searchCompleted);
    page->refresh();
    ASSERT_TRUE(done.wait(20000));
    BvEquipment *row = rowByMac("00:5a:11:00:00:01");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->m_flag) << "the second search's login range was answered, not dropped";
    EXPECT_TRUE(row->m_supportRecoverPassword);
    EXPECT_EQ(sim.count("http-api", "/API/Login/Range"), 2);
}

TEST_F(LanPageTest, ForeignRepliesAreDroppedAndTheWaitEndsSilently)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"CAM1","mac":"00:5a:11:00:00:01","ip":"127.0.0.1","web_port":18080}])", {"--mcast-fault", "foreign"}));
    auto page = makePage(3000);
    ASSERT_TRUE(search(*page));
    QSignalSpy finished(page.get(), &Widget_Device_Online::changeFinished);
    QSignalSpy stops(page.get(), &Widget_Device_Online::StopWaitForDialgRequest);
    fillForm(QString(), "letters123");
    page->EidtedDevInfoRespone(rowOf("00:5a:11:00:00:01"));
    ASSERT_TRUE(finished.wait(8000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(stops.count(), 1);
    EXPECT_TRUE(messages.isEmpty()) << "a time-out shows nothing";
    EXPECT_EQ(rowByMac("00:5a:11:00:00:01")->m_activated, 0);
}

TEST_F(LanPageTest, ActivatingAConfiguredDeviceStoresItsNewPassword)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"CAM1","mac":"00:5a:11:00:00:01","ip":"127.0.0.1","web_port":18080}])"));
    DeviceIteminfo *d = configured("00:5a:11:00:00:01");
    ASSERT_NE(d, nullptr);
    auto page = makePage(3000);
    ASSERT_TRUE(search(*page));
    QSignalSpy added(page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);
    QSignalSpy finished(page.get(), &Widget_Device_Online::changeFinished);
    fillForm(QString(), "letters123");
    page->EidtedDevInfoRespone(rowOf("00:5a:11:00:00:01"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(added.count(), 0) << "a held device is not added again";
    EXPECT_EQ(d->Password, QStringLiteral("letters123"));
    EXPECT_EQ(BvEquipmentTable::MDecrypt(stored("Password")), QStringLiteral("letters123"));
    EXPECT_EQ(rowByMac("00:5a:11:00:00:01")->m_activated, 1);
}

TEST_F(LanPageTest, AddressChangeFailsOnAWrongPasswordAndMovesAndStoresOnTheRightOne)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"NVR1","category":1,"activated":true,"mac":"00:5a:11:00:00:04","ip":"127.0.0.1","web_port":18080,
        "password":"Admin1234"}])"));
    DeviceIteminfo *d = configured("00:5a:11:00:00:04");
    ASSERT_NE(d, nullptr);
    // The search that follows the change must hear the moved device even on a loaded machine
    // (with the sanitizer suites beside the tests, 4 s of listening missed its answer).
    auto page = makePage(12000, 8000);
    ASSERT_TRUE(search(*page));
    QSignalSpy finished(page.get(), &Widget_Device_Online::changeFinished);

    // The new address is on loopback, where nothing listens on the web port: the new search's
    // probe is refused at once and the device is listed without waiting for the probe's time-out.
    fillForm("admin", "Wrong12345", "127.0.0.3");
    page->EidtedDevInfoRespone(rowOf("00:5a:11:00:00:04"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(messages, QStringList{NumberedTexts::text(1984)});
    EXPECT_NE(d->Address, QStringLiteral("127.0.0.3"));

    finished.clear();
    messages.clear();
    QSignalSpy done(page.get(), &Widget_Device_Online::searchCompleted);
    fillForm("admin", "Admin1234", "127.0.0.3");
    page->EidtedDevInfoRespone(rowOf("00:5a:11:00:00:04"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(messages, QStringList{NumberedTexts::text(514)}) << "the taken change is said";
    EXPECT_EQ(d->Address, QStringLiteral("127.0.0.3"));
    EXPECT_EQ(stored("Address"), QStringLiteral("127.0.0.3"));
    EXPECT_EQ(BvEquipmentTable::MDecrypt(stored("Password")), QStringLiteral("Admin1234"));
    // A new search follows and finds the device at its new address. A search that ends without
    // it says how long it ran and what the simulator saw, so that a rare miss can be placed.
    QElapsedTimer searchTime;
    searchTime.start();
    ASSERT_TRUE(done.wait(20000));
    ASSERT_NE(rowByMac("00:5a:11:00:00:04"), nullptr)
        << "the search ended after " << searchTime.elapsed() << " ms; simulator:\n"
        << qPrintable(sim.lines().filter(QStringLiteral("mcast")).join(QLatin1Char('\n')));
    EXPECT_EQ(rowByMac("00:5a:11:00:00:04")->m_ip, QStringLiteral("127.0.0.3"));
}

// A device added while its address was out of reach has never logged in, so it has told no MAC:
// moving it from the online tab moves the configured device found at that address and port,
// and no other device without a MAC.
TEST_F(LanPageTest, AddressChangeMovesAConfiguredDeviceThatNeverLoggedIn)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"NVR1","category":1,"activated":true,"mac":"00:5a:11:00:00:05","ip":"127.0.0.3",
        "web_port":18080,"password":"Admin1234"}])"));
    // The found device's media port is 9000; nothing answers there, so neither logs in.
    ASSERT_TRUE(seed({9000, 9001}, QStringLiteral("gate"), {"--address", "127.0.0.3", "--password", "Admin1234"}));
    startUp(2);
    ASSERT_FALSE(HasFatalFailure());
    DeviceIteminfo *moved = nullptr;
    DeviceIteminfo *other = nullptr;
    for (DeviceIteminfo *d : registry->allDevices())
        (d->Port == 9000 ? moved : other) = d;
    ASSERT_NE(moved, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(moved->m_strMac.isEmpty());
    auto page = makePage(12000, 8000);
    ASSERT_TRUE(search(*page));
    ASSERT_NE(rowByMac("00:5a:11:00:00:05"), nullptr);
    EXPECT_TRUE(rowByMac("00:5a:11:00:00:05")->m_addState) << "held by its address and media port";
    QSignalSpy added(page.get(), &Widget_Device_Online::AddOnlineDeviceRequest);
    QSignalSpy finished(page.get(), &Widget_Device_Online::changeFinished);
    fillForm("admin", "Admin1234", "10.9.8.7");
    page->EidtedDevInfoRespone(rowOf("00:5a:11:00:00:05"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(sim.count("mcast-update", "code=0 ip=10.9.8.7"), 1);
    EXPECT_EQ(added.count(), 0) << "a held device is not added again";
    EXPECT_EQ(moved->Address, QStringLiteral("10.9.8.7"));
    EXPECT_EQ(other->Address, QStringLiteral("127.0.0.3"));
    QString storedMoved;
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        if (q.exec(QStringLiteral("SELECT Address FROM TDevice WHERE Port = 9000")) && q.next())
            storedMoved = q.value(0).toString();
    });
    EXPECT_EQ(storedMoved, QStringLiteral("10.9.8.7"));
}

TEST_F(LanPageTest, TabSearchesOnFirstVisitAndAddsThroughTheDeviceList)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"CAM1","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:01"}])"));
    BvEquipmentmanagement page(nullptr, registry.get());
    Widget_Device_Online *online = page.onlineDevices();
    ASSERT_NE(online, nullptr);
    online->setTimeouts(3000, 1500, 4000);
    EXPECT_EQ(page.tabs()->tabText(1), NumberedTexts::text(576));
    QSignalSpy done(online, &Widget_Device_Online::searchCompleted);
    waitUntil([] { return false; }, 300);  // the multicast socket binds
    page.tabs()->setCurrentIndex(1);
    EXPECT_FALSE(online->m_bRefreshOnShow);
    ASSERT_TRUE(done.wait(8000));
    page.tabs()->setCurrentIndex(0);
    page.tabs()->setCurrentIndex(1);
    EXPECT_EQ(done.count(), 1) << "later visits do not search again";
    ASSERT_EQ(BvOnlineDevicesModel::getOnlineDeviceModel()->rowCount(), 1);

    answer = [](Dialog_Base *frame) {
        auto *form = qobject_cast<Widget_Device_Online_Add *>(frame->getMainWidget());
        if (!form)
            return -1;
        form->userEdit()->setText(QStringLiteral("admin"));
        form->passwordEdit()->setText(QStringLiteral("Admin1234"));
        form->addButton()->click();
        return 1;
    };
    online->AddDeviceRespone(0);
    ASSERT_TRUE(waitUntil([&] { return registry->deviceCount() == 1; }, 10000));
    EXPECT_EQ(registry->allDevices().value(0)->Address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(BvOnlineDevicesModel::getOnlineDeviceModel()->toList().value(0)->m_addState, 1);
}

// The library runs one ONVIF search at a time: the registry's online check waits while the tab
// searches, searches as soon as the tab's search is complete, and nothing holds it back once
// the page is closed.
TEST_F(LanPageTest, TheOnvifOnlineCheckWaitsWhileTheTabSearches)
{
    ASSERT_TRUE(registerOnvifEntries(onvifNotSupportedEntries()));  // each search ends at once
    auto page = std::make_unique<BvEquipmentmanagement>(nullptr, registry.get());
    Widget_Device_Online *online = page->onlineDevices();
    ASSERT_NE(online, nullptr);
    online->setTimeouts(3000, 1500, 4000);
    registry->OpenOnvifSearchTime();
    QSignalSpy checked(registry.get(), &BvEquipmentModel::sendTimeout);
    QSignalSpy done(online, &Widget_Device_Online::searchCompleted);
    online->refresh();
    ASSERT_TRUE(online->searching());
    registry->startOnvifSearch();
    EXPECT_FALSE(registry->isOnvifSearching()) << "the tab searches: the check waits";
    EXPECT_TRUE(registry->isOnvifTimerActive()) << "and tries again later";
    ASSERT_TRUE(done.wait(8000));
    EXPECT_TRUE(registry->isOnvifSearching() || checked.count() == 1) << "the tab's search is complete";
    ASSERT_TRUE(checked.count() == 1 || checked.wait(5000));

    page.reset();
    registry->startOnvifSearch();
    EXPECT_TRUE(registry->isOnvifSearching()) << "no tab, nothing to wait for";
    EXPECT_TRUE(checked.wait(5000));
}

TEST_F(LanPageTest, NetworkDialogChecksItsEntriesAndWritesTheRecord)
{
    DevinceInfo rec;
    rec.ip = QStringLiteral("192.168.1.10");
    rec.mediaPort = 9000;
    rec.webPort = 80;
    for (const char *mode : {"STATIC", "", "dhcp"}) {
        rec.networkMode = QString::fromLatin1(mode);
        widget_device_modify_new form(nullptr, &rec);
        EXPECT_TRUE(form.dhcpBox()->isChecked()) << mode;
        EXPECT_FALSE(form.ipEdit()->isEnabled()) << mode;
    }
    rec.networkMode = QStringLiteral("static");
    widget_device_modify_new form(nullptr, &rec);
    EXPECT_FALSE(form.dhcpBox()->isChecked());
    EXPECT_EQ(form.userEdit()->text(), QStringLiteral("admin"));
    QSignalSpy sent(&form, &widget_device_modify_new::ModifyOnlineDevRequest);
    // Every address entry is read by the change's own rule (leading zeros allowed); a refusal
    // names the entry.
    const QString badIp = NumberedTexts::text(13530), badMask = NumberedTexts::text(13531),
                  badGateway = NumberedTexts::text(13532), conflict = QStringLiteral("The port number cannot conflict");
    // Fills the form, presses OK, and checks what was sent and said.
    const auto tryForm = [&](const char *ip, const char *mask, const char *gateway, const char *media,
                             const char *web, const QString &message, bool sendsIt) {
        messages.clear();
        sent.clear();
        form.ipEdit()->setText(QString::fromLatin1(ip));
        form.maskEdit()->setText(QString::fromLatin1(mask));
        form.gatewayEdit()->setText(QString::fromLatin1(gateway));
        form.mediaPortEdit()->setText(QString::fromLatin1(media));
        form.webPortEdit()->setText(QString::fromLatin1(web));
        form.okButton()->click();
        EXPECT_EQ(sent.count(), sendsIt ? 1 : 0);
        EXPECT_EQ(messages.join(QString()), message);
    };
    const struct { const char *ip, *mask, *gateway, *media, *web; QString message; bool sent; } cases[] = {
        {"192.168.1.256", "255.255.255.0", "192.168.1.1", "9000", "80", badIp, false},
        {"192.168.1", "255.255.255.0", "192.168.1.1", "9000", "80", badIp, false},
        {"192.168.1.20", "255.255.255", "192.168.1.1", "9000", "80", badMask, false},
        {"192.168.1.20", "", "192.168.1.1", "9000", "80", badMask, false},
        {"192.168.1.20", "255.255.255.0", "192.168.1.1x", "9000", "80", badGateway, false},
        {"192.168.1.20", "255.255.255.0", "192.168.1.300", "9000", "80", badGateway, false},
        {"192.168.001.020", "255.255.255.0", "192.168.0001.0001", "", "", conflict, false},
        {"192.168.001.020", "255.255.255.000", "192.168.0001.0001", "9001", "8080", QString(), true},
        {"192.168.1.20", "255.255.255.0", "", "9001", "8080", QString(), true},  // no gateway
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " " + c.mask + " " + c.gateway);
        tryForm(c.ip, c.mask, c.gateway, c.media, c.web, c.message, c.sent);
    }
    form.ipEdit()->setText(QStringLiteral("192.168.001.020"));
    form.maskEdit()->setText(QStringLiteral("255.255.255.000"));
    form.gatewayEdit()->setText(QStringLiteral("192.168.0001.0001"));
    form.okButton()->click();
    EXPECT_EQ(rec.gateway, QStringLiteral("192.168.0001.0001")) << "the entry as typed; the change reads it";
    EXPECT_EQ(rec.netmask, QStringLiteral("255.255.255.000"));
    EXPECT_EQ(rec.ip, QStringLiteral("192.168.001.020"));
    EXPECT_EQ(rec.originalIp, QStringLiteral("192.168.1.10")) << "the found address stays";
    EXPECT_EQ(rec.mediaPort, 9001);
    EXPECT_EQ(rec.webPort, 8080);
    EXPECT_EQ(rec.networkMode, QStringLiteral("static"));

    // With DHCP ticked the three entries are disabled and the device takes its addresses from
    // the network: whatever they hold, nothing is refused for them; the ports still are.
    form.dhcpBox()->setChecked(true);
    ASSERT_FALSE(form.maskEdit()->isEnabled());
    const struct { const char *ip, *mask, *gateway, *media; QString message; bool sent; } dhcp[] = {
        {"192.168.1.20", "", "", "9001", QString(), true},
        {"192.168.1.20", "255.255.255", "192.168.1.300", "9001", QString(), true},
        {"", "", "", "9001", QString(), true},
        {"192.168.1.20", "", "", "8080", conflict, false},
    };
    for (const auto &c : dhcp) {
        SCOPED_TRACE(std::string("dhcp ") + c.ip + " " + c.mask + " " + c.gateway + " " + c.media);
        tryForm(c.ip, c.mask, c.gateway, c.media, "8080", c.message, c.sent);
        EXPECT_EQ(rec.networkMode, QStringLiteral("dhcp"));
    }
}

TEST_F(LanPageTest, LibrarySearchRowsChangeTheirNetworkThroughTheRunningSearch)
{
    ASSERT_TRUE(sim.start({"--http-port", QString::number(kHttpPort), "--http-api", "on", "--search", "0.0.0.0",
                           "--search-ip", "127.0.0.1", "--mac", "00:5A:11:00:00:09"}));
    auto page = makePage(15000);
    ASSERT_TRUE(search(*page));
    ASSERT_EQ(BvOnlineDevicesModel::getOnlineDeviceModel()->rowCount(), 1) << sim.lines().join('\n').toStdString();
    EXPECT_TRUE(BvOnlineDevicesModel::getOnlineDeviceModel()->toList().at(0)->m_flag) << "its login range answered";
    EXPECT_EQ(page->found(0)->mac, QStringLiteral("00:5A:11:00:00:09"));

    QSignalSpy finished(page.get(), &Widget_Device_Online::changeFinished);
    QString password = QStringLiteral("wrong");
    answer = [&](Dialog_Base *frame) {
        auto *form = qobject_cast<widget_device_modify_new *>(frame->getMainWidget());
        if (!form)
            return -1;
        form->dhcpBox()->setChecked(false);
        form->ipEdit()->setText(QStringLiteral("127.0.0.1"));
        form->maskEdit()->setText(QStringLiteral("255.0.0.0"));
        form->gatewayEdit()->setText(QStringLiteral("127.000.0000.0254"));  // sent as its number
        form->passwordEdit()->setText(password);
        form->okButton()->click();
        return finished.count() && finished.last().at(0).toBool() ? 0 : -1;
    };
    // The device refuses a wrong password: said so, no new search.
    page->EidtedDevInfoRespone(0);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(messages, QStringList{NumberedTexts::text(171)});
    // The change goes out by broadcast, in both its forms (the credentials are short).
    EXPECT_GE(sim.count("lan-modify", "result=1"), 1);
    EXPECT_EQ(sim.count("lan-modify", "result=0"), 0);
    EXPECT_FALSE(page->searching());

    password = QStringLiteral("123456");
    page->EidtedDevInfoRespone(0);
    ASSERT_EQ(finished.count(), 2);
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    EXPECT_EQ(messages, (QStringList{NumberedTexts::text(171), NumberedTexts::text(514)})) << "the taken change is said";
    EXPECT_GE(sim.count("lan-modify", "result=0"), 1);
    EXPECT_EQ(sim.count("lan-modify", "cur=127.0.0.1 new=127.0.0.1 mask=255.0.0.0 gw=127.0.0.254"),
              sim.count("lan-modify"));
    EXPECT_TRUE(page->searching()) << "a new search follows the change";
}

// One Modify of a found device's network settings reaches the device once: the library's search
// record (private protocol) by its Modify button or by Return in an entry, in each of the two forms
// the change goes in (the short credentials travel in the legacy form too); the multicast record
// (a device of the HTTP API) by its Modify button, each step of its update once. In the test's namespace
// loopback holds two addresses, from each of which the same change used to go out again.
TEST_F(LanPageTest, OneModifyReachesTheDeviceOnce)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"NVR7","category":1,"activated":true,"mac":"00:5a:11:00:00:07","ip":"127.0.0.1",
        "web_port":18080,"password":"Admin1234"}])", {"--search", "0.0.0.0", "--search-ip", "127.0.0.1", "--mac",
        "00:5A:11:00:00:0B"}));
    auto page = makePage(15000);
    ASSERT_TRUE(search(*page));
    ASSERT_GE(rowOf("00:5a:11:00:00:0b"), 0) << sim.lines().join('\n').toStdString();
    ASSERT_GE(rowOf("00:5a:11:00:00:07"), 0);
    QSignalSpy finished(page.get(), &Widget_Device_Online::changeFinished);
    enum Road { Button, ReturnKey };
    const struct { const char *name; const char *mac; Road road; QStringList events; } roads[] = {
        {"search record, Modify", "00:5a:11:00:00:0b", Button, {"form=new", "form=legacy"}},
        {"search record, Return", "00:5a:11:00:00:0b", ReturnKey, {"form=new", "form=legacy"}},
        {"multicast record, Modify", "00:5a:11:00:00:07", Button, {"step=1", "step=2"}},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.name);
        const int seen = sim.lines().size();
        answer = [&](Dialog_Base *frame) {
            auto *form = qobject_cast<widget_device_modify_new *>(frame->getMainWidget());
            if (!form)
                return -1;
            form->dhcpBox()->setChecked(false);
            form->ipEdit()->setText(QStringLiteral("127.0.0.1"));
            form->maskEdit()->setText(QStringLiteral("255.0.0.0"));
            form->passwordEdit()->setText(QStringLiteral("123456"));
            if (r.road == Button) {
                form->okButton()->click();
            } else {
                frame->show();
                QTest::keyClick(form->passwordEdit(), Qt::Key_Return);
            }
            return finished.count() && finished.last().at(0).toBool() ? 0 : -1;
        };
        fillForm("admin", "Admin1234", "127.0.0.1");
        finished.clear();
        ASSERT_TRUE(bvtest::waitUntil([&] { return !page->searching(); }, 20000));
        page->EidtedDevInfoRespone(rowOf(r.mac));
        ASSERT_TRUE(finished.count() || finished.wait(10000));
        EXPECT_TRUE(finished.at(0).at(0).toBool());
        bvtest::waitUntil([] { return false; }, 500);  // a further copy would have come by now
        const QStringList got = sim.lines().mid(seen);
        const QString kind = r.events.first().startsWith("form") ? QStringLiteral("lan-modify")
                                                                 : QStringLiteral("mcast-update");
        const QStringList sent = got.filter(QStringLiteral("EVENT ") + kind + QLatin1Char(' '));
        EXPECT_EQ(sent.size(), r.events.size()) << sent.join('\n').toStdString();
        for (const QString &e : r.events)
            EXPECT_EQ(sent.filter(e).size(), 1) << e.toStdString();
    }
}

// A device found with no subnet mask: a static address is refused naming the mask entry, and
// nothing is sent; switched to DHCP the change goes out (the mask as 0.0.0.0), is taken and
// said so with the success tick. Under the theme the three address entries that DHCP switches
// off read as off: not the face of the entries that can be edited.
TEST_F(LanPageTest, AFoundDeviceWithoutAMaskIsSwitchedToDhcp)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    ASSERT_TRUE(sim.start({"--http-port", QString::number(kHttpPort), "--http-api", "on", "--search", "0.0.0.0",
                           "--search-ip", "127.0.0.1", "--search-mask", "", "--mac", "00:5A:11:00:00:0A"}));
    auto page = makePage(15000);
    ASSERT_TRUE(search(*page));
    ASSERT_EQ(BvOnlineDevicesModel::getOnlineDeviceModel()->rowCount(), 1) << sim.lines().join('\n').toStdString();
    ASSERT_TRUE(page->found(0)->netmask.isEmpty()) << "the device reports no mask";
    ASSERT_EQ(page->found(0)->networkMode, QStringLiteral("static"));

    QSignalSpy finished(page.get(), &Widget_Device_Online::changeFinished);
    bool dhcp = false;
    QString focused;  // the entry with the focus after OK
    answer = [&](Dialog_Base *frame) {
        auto *form = qobject_cast<widget_device_modify_new *>(frame->getMainWidget());
        if (!form)
            return -1;
        EXPECT_TRUE(form->maskEdit()->text().isEmpty());
        EXPECT_EQ(form->ipEdit()->text(), QStringLiteral("127.0.0.1"));
        form->dhcpBox()->setChecked(dhcp);
        // The face right of the words, and the brightest words, of each entry as drawn now.
        const auto face = [](QLineEdit *e) { return bvtest::lineEditFace(e); };
        const auto words = [](QLineEdit *e) { return bvtest::brightestWords(e); };
        for (QLineEdit *address : {form->ipEdit(), form->maskEdit(), form->gatewayEdit()}) {
            SCOPED_TRACE(address->objectName().toStdString() + (dhcp ? " with DHCP" : " static"));
            EXPECT_EQ(address->isEnabled(), !dhcp);
            EXPECT_EQ(face(address) == face(form->mediaPortEdit()), !dhcp);
        }
        if (dhcp) {
            EXPECT_LT(words(form->ipEdit()) + 20, words(form->mediaPortEdit())) << "dim words when off";
        }
        form->passwordEdit()->setText(QStringLiteral("123456"));
        form->okButton()->click();
        focused = form->focusWidget() ? form->focusWidget()->objectName() : QString();
        return finished.count() && finished.last().at(0).toBool() ? 0 : -1;
    };
    page->EidtedDevInfoRespone(0);
    EXPECT_EQ(messages, QStringList{NumberedTexts::text(13531)});
    EXPECT_EQ(focused, QStringLiteral("SubnetMaskEdit"));
    EXPECT_EQ(finished.count(), 0) << "nothing was sent";
    EXPECT_EQ(sim.count("lan-modify"), 0);

    // On screen this time: the taken change's toast carries the success tick.
    DeviceManageEnv::setToastSink(nullptr);
    dhcp = true;
    page->EidtedDevInfoRespone(0);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    Widget_Popup *shown = Msg().toastPopup();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->textLabel()->text(), NumberedTexts::text(514));
    const QImage tick = QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/success"), true)).toImage();
    ASSERT_FALSE(tick.isNull());
    EXPECT_EQ(shown->statusLabel()->pixmap(Qt::ReturnByValue).toImage(), tick);
    ASSERT_GE(sim.count("lan-modify"), 1);
    EXPECT_GE(sim.count("lan-modify", "cur=127.0.0.1 new=127.0.0.1 mask=0.0.0.0 gw=127.0.0.1 mode=0"), 1) << "as DHCP";
    EXPECT_EQ(sim.count("lan-modify", "mode=2"), 0);
    EXPECT_EQ(sim.count("lan-modify", "result=1"), 0);
    EXPECT_TRUE(page->searching()) << "a new search follows the change";
}

// An address range the library refuses ends the search at once with a message, not with an
// empty list.
TEST_F(LanPageTest, OversizedAddressRangeIsRefusedWithAMessage)
{
    auto page = makePage(3000);
    answerRange("10.0.0.0", "10.1.0.0");
    QSignalSpy done(page.get(), &Widget_Device_Online::searchCompleted);
    page->OnBtnFilterSearchClicked();
    EXPECT_EQ(done.count(), 1) << "the search ends at once";
    EXPECT_EQ(messages, QStringList{NumberedTexts::text(2038)});
    EXPECT_EQ(BvOnlineDevicesModel::getOnlineDeviceModel()->rowCount(), 0);
    EXPECT_TRUE(page->canBeCloseOrNot()) << "no search animation left running";
}

// The address-range search asks the addresses of the range alone and lists what answers, as
// the family's own devices whatever the protocol selector shows.
TEST_F(LanPageTest, AnAddressRangeSearchListsTheDevicesOfTheRange)
{
    ASSERT_TRUE(startSim("[]", {"--search", "127.0.0.3", "--search-ip", "127.0.0.1", "--mac", "00:5A:11:00:00:09"}));
    auto page = makePage(3000);
    page->protocolSelector()->setCurrentIndex(page->protocolSelector()->count() - 1);
    answerRange("127.0.0.2", "127.0.0.3");
    QSignalSpy done(page.get(), &Widget_Device_Online::searchCompleted);
    page->OnBtnFilterSearchClicked();
    ASSERT_TRUE(done.count() > 0 || done.wait(15000));
    auto *model = BvOnlineDevicesModel::getOnlineDeviceModel();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->toList().value(0)->m_searchKind, 0) << "found by the family's own search";
    EXPECT_EQ(sim.count("http-api", "/API/Login/Range"), 1) << "and probed as such";
}

TEST_F(LanPageTest, MarkedRowsAreAddedWithTheCredentialsAskedOnce)
{
    ASSERT_TRUE(startSim(R"([{"dev_id":"CAM1","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:01"},
        {"dev_id":"CAM2","ip":"127.0.0.1","web_port":18080,"mac":"00:5a:11:00:00:02"}])"));
    BvEquipmentmanagement page(nullptr, registry.get());
    Widget_Device_Online *online = page.onlineDevices();
    online->setTimeouts(3000, 1500, 4000);
    waitUntil([] { return false; }, 300);  // the multicast socket binds
    ASSERT_TRUE(search(*online));
    auto *model = BvOnlineDevicesModel::getOnlineDeviceModel();
    ASSERT_EQ(model->rowCount(), 2);
    int asked = 0;
    answer = [&asked](Dialog_Base *frame) {
        auto *form = qobject_cast<Widget_Device_Online_Add *>(frame->getMainWidget());
        if (!form)
            return -1;
        ++asked;
        form->userEdit()->setText(QStringLiteral("admin"));
        form->passwordEdit()->setText(QStringLiteral("Admin1234"));
        form->addButton()->click();
        return 1;
    };
    // Both answer on one address and web port: adding either alone is a conflict.
    online->AddDeviceRespone(0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("IP or ID Conflict!")});
    EXPECT_EQ(asked, 0);
    online->OnBtnAddDeviceClicked();
    EXPECT_EQ(asked, 0) << "nothing marked: nothing asked";
    model->onCheckStateChange(Qt::Checked);
    online->OnBtnAddDeviceClicked();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(waitUntil([&] { return registry->deviceCount() == 2; }, 10000));
    for (DeviceIteminfo *d : registry->allDevices()) {
        EXPECT_EQ(d->User, QStringLiteral("admin"));
        EXPECT_EQ(d->Password, QStringLiteral("Admin1234"));
    }
    for (BvEquipment *e : model->toList())
        EXPECT_EQ(e->m_addState, 1);
}
