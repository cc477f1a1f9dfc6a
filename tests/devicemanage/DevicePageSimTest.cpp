// The device list against the device simulator: a device added by address through the dialog
// logs in; 30 devices added from found rows log in at once, 31 one after another through the
// registry's login timer once the whole batch is stored. A refused login and a lock-out's end
// say why in the list, the edit dialog, the live tree's tool tip and a live window.
#include "DevicePageFixture.h"

#include "common/DeviceTestServices.h"
#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "net/SimPorts.h"

#include "BvNet/BvNet.h"
#include "base/XmlLanguage.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "devicemanage/Widget_Device_Add.h"
#include "devicemanage/widget_device_table.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "tree/BvEquipment.h"
#include "tree/BvEquipmentDelegate.h"
#include "tree/bvCellButtons.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/VideoScreen.h"
#include "webconfig/WebEngineStartup.h"
#include "webconfig/bvWebPage.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"
#include "widgets/dialogs/WindowChrome.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QWebEngineView>

using bvtest::DevSim;

// The configuration window's web engine is set up before the application object, as at start.
static const bool g_engineReady = (WebEngineStartup::prepare(), true);

class DevicePageSimTest : public DevicePageTest
{
protected:
    // The first column of the first row of a query on "Alarm", after the jobs before it; -1 when it fails.
    static int alarmRows(const QString &sql)
    {
        int n = -1;
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec([&](bvDataBase *db) {
            QSqlQuery q(*db->getDB());
            if (q.exec(sql) && q.next())
                n = q.value(0).toInt();
        });
        return n;
    }
    static void SetUpTestSuite() { BvNetInit(); }

    bool allOnline() const
    {
        for (DeviceIteminfo *d : registry->devices())
            if (!d->m_bLogined)
                return false;
        return registry->deviceCount() > 0;
    }
    int connected() const
    {
        int n = 0;
        for (DeviceIteminfo *d : registry->devices())
            n += d->conn() ? 1 : 0;
        return n;
    }
    // The add dialog's answer: the form filled for the simulator at that port and added.
    static std::function<int(Dialog_Base *)> addForm(const QString &name, int port)
    {
        return [name, port](Dialog_Base *frame) {
            auto *form = qobject_cast<Widget_Device_Add *>(frame->getMainWidget());
            if (!form)
                return -1;
            form->nameEdit()->setText(name);
            form->addressEdit()->setText(QStringLiteral("127.0.0.1"));
            form->portEdit()->setText(QString::number(port));
            form->userEdit()->setText(QStringLiteral("admin"));
            form->passwordEdit()->setText(QStringLiteral("123456"));
            form->addDevice();
            return frame->result();
        };
    }
    // The ports of a simulator started with --devices N, its own first.
    static QList<quint16> ports(DevSim &sim, int devices)
    {
        QList<quint16> out{sim.port()};
        if (devices > 1 && !sim.waitFor("device-listening", devices - 1, 20000))
            return out;
        static const QRegularExpression re(QStringLiteral("^EVENT device-listening port=(\\d+)"));
        for (const QString &line : sim.lines()) {
            const QRegularExpressionMatch m = re.match(line);
            if (m.hasMatch())
                out << quint16(m.captured(1).toUInt());
        }
        return out;
    }
    // Found rows of the simulated devices, as the LAN tab hands them over after its dialog.
    static QList<BvEquipment *> foundRows(const QList<quint16> &ports)
    {
        QList<BvEquipment *> rows;
        for (quint16 p : ports) {
            auto *f = new BvEquipment;
            f->m_devName = QStringLiteral("sim");
            f->m_ip = QStringLiteral("127.0.0.1");
            f->m_webPort = p;
            f->m_flag = 1;  // answered the HTTP probe: its web port is the login port
            f->m_channelNum = 1;
            f->m_user = QStringLiteral("admin");
            f->m_password = QStringLiteral("123456");
            rows << f;
        }
        return rows;
    }
    // Adds the found rows; checks the logins started at the answer of the device job.
    void addFound(int n, bool staggered)
    {
        DevSim sim;
        ASSERT_TRUE(sim.start({"--channels", "1", "--devices", QString::number(n)}));
        const QList<quint16> p = ports(sim, n);
        ASSERT_EQ(p.size(), n);
        widget_device_table table;
        const QList<BvEquipment *> rows = foundRows(p);
        QSignalSpy stops(&table, &widget_device_table::StopWaitForDialgRequest);
        int startedAtEntry = -1;
        QObject::connect(registry.get(), &BvEquipmentModel::addDev, registry.get(), [&] {
            if (registry->deviceCount() == n)
                startedAtEntry = connected();
        });
        table.addOnlineDevice(rows, QPoint(10, 10));
        ASSERT_TRUE(waitStored(table, 20000));
        EXPECT_EQ(stops.count(), 1);
        ASSERT_EQ(registry->deviceCount(), n);
        if (staggered) {
            EXPECT_EQ(startedAtEntry, 0) << "none logs in directly";
            EXPECT_EQ(registry->loginTimerStarts(), 1);
        } else {
            EXPECT_EQ(startedAtEntry, n) << "all log in at once";
            EXPECT_EQ(registry->loginTimerStarts(), 0);
        }
        EXPECT_TRUE(bvtest::waitUntil([&] { return allOnline(); }, 60000));
        EXPECT_EQ(sim.count("login", "result=0"), n);
        qDeleteAll(rows);
        registry->LogoutAllDevice();
    }
};

TEST_F(DevicePageSimTest, AddedByAddressLogsIn)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    widget_device_table table;
    const quint16 port = sim.port();
    answer = addForm(QStringLiteral("sim"), port);
    table.addButton()->click();
    ASSERT_TRUE(waitStored(table));
    ASSERT_EQ(registry->deviceCount(), 1);
    ASSERT_TRUE(bvtest::waitUntil([&] { return allOnline(); }, 20000));
    EXPECT_GE(sim.count("login", "result=0"), 1);
}

// The configuration window the list opens for a logged-in device carries its own title bar
// (no window manager need draw one): it names the device, lies over the list and on the screen,
// and its close button closes it, after which the list opens a new one.
TEST_F(DevicePageSimTest, ConfigurationWindowClosesByItsOwnButton)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "2"}));
    widget_device_table table;
    table.resize(700, 500);
    table.show();
    answer = addForm(QStringLiteral("gate"), sim.port());
    table.addButton()->click();
    ASSERT_TRUE(waitStored(table));
    ASSERT_TRUE(bvtest::waitUntil([&] { return allOnline(); }, 20000));

    const QString paramQuery = QStringLiteral("code=573");
    const QString osdQuery = QStringLiteral("path=/API/ChannelConfig/OSD/Get");
    auto nameQueries = [&] { return sim.count("param-query", paramQuery) + sim.count("http-request", osdQuery); };
    const int queriesBefore = nameQueries();
    table.RemoteSetting(0);
    QPointer<QWidget> window = table.remoteWindow();
    ASSERT_NE(qobject_cast<bvWebPage *>(window.data()), nullptr);
    // The pages may rename channels: opening them has the device's names read again, and each
    // ask for the settings is an operation-log row of the device.
    EXPECT_TRUE(bvtest::waitUntil([&] { return nameQueries() > queriesBefore; }, 10000));
    EXPECT_TRUE(bvtest::waitUntil(
        [] { return alarmRows("SELECT count(*) FROM TOperationLog WHERE LogType = 4 AND DeviceName = 'gate'") == 1; },
        10000));
    WindowChrome *chrome = WindowChrome::of(window);
    ASSERT_NE(chrome, nullptr);
    Dialog_TitleBar *bar = chrome->titleBar();
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(bar->title().contains(QLatin1String("gate"))) << bar->title().toStdString();
    EXPECT_EQ(bar->title(), window->windowTitle());
    EXPECT_GE(qobject_cast<bvWebPage *>(window.data())->view()->geometry().top(), bar->height())
        << "the pages lie below the bar";
    const QRect area = window->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window->frameGeometry().topLeft())) << "its title bar is on the screen";
    EXPECT_TRUE(window->frameGeometry().intersects(table.frameGeometry())) << "it opens over the list";

    ASSERT_TRUE(bar->closeButton()->isVisibleTo(window));
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    EXPECT_EQ(table.remoteWindow(), nullptr) << "the list forgets the closed window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 10000)) << "closing deletes it";
    table.RemoteSetting(0);
    QPointer<QWidget> again = table.remoteWindow();
    ASSERT_NE(again, nullptr);
    table.RemoteSetting(0);  // only raises the open window, and is logged too
    EXPECT_EQ(table.remoteWindow(), again);
    EXPECT_TRUE(bvtest::waitUntil(
        [] { return alarmRows("SELECT count(*) FROM TOperationLog WHERE LogType = 4") == 3; }, 10000));
    EXPECT_NE(WindowChrome::of(again), nullptr);
    table.closeRemoteWin();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.isNull(); }, 10000));
    registry->LogoutAllDevice();
}

// A device whose HTTPS certificate is no longer the one pinned for it (the simulator makes a new
// one at every start): the edit dialog says that the login was refused, not "Connecting".
TEST_F(DevicePageSimTest, EditDialogShowsARefusedCertificate)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1", "--http-api", "on", "--https-port", "0"}));
    const int port = bvtest::simSidePort(sim, "https");
    ASSERT_GT(port, 0);
    QTemporaryDir dir;
    const QString pins = dir.filePath(QStringLiteral("pins"));
    ASSERT_TRUE(bvtest::writeOtherCertificatePin(pins, port));
    BvNetSetCertPinFile(pins.toUtf8().constData());
    const auto unpin = qScopeGuard([] { BvNetSetCertPinFile(nullptr); });

    widget_device_table table;
    answer = addForm(QStringLiteral("gate"), port);
    table.addButton()->click();
    ASSERT_TRUE(waitStored(table));
    ASSERT_EQ(registry->deviceCount(), 1);
    DeviceIteminfo *dev = registry->devices().first();
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nLoginStatus == 19; }, 20000));
    EXPECT_EQ(sim.count("http-request"), 0) << "nothing reaches a device refused at the handshake";

    QString shown;
    answer = [&](Dialog_Base *frame) {
        if (auto *form = qobject_cast<Widget_Device_Add *>(frame->getMainWidget()))
            shown = form->statusLabel()->text();
        return -1;
    };
    table.ModifyInfo(0);
    EXPECT_EQ(shown.toStdString(), LoadStringFromID(9690).toStdString());
    EXPECT_TRUE(shown.contains(QLatin1String("certificate"))) << shown.toStdString();
    registry->LogoutAllDevice();
}

// A refused login says why where the list shows it: the tool tip over the row's state button
// (the pointer moved there through the list itself) and the edit dialog's status. A device that
// asks for Basic over plain HTTP never gets the password and is told apart from a wrong one.
TEST_F(DevicePageSimTest, ARefusedLoginSaysWhyOverItsRowAndInTheEditDialog)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    const struct
    {
        const char *name;
        QStringList args;
        const char *side;  // the HTTP side the device is added by; nullptr: the private port
        int code, text;
    } cases[] = {
        {"basic", {"--http-api", "on", "--http-port", "0", "--http-auth", "basic"}, "http", 21, 13412},
        {"wrong", {"--password", "other"}, nullptr, 5, 305},
    };
    DevSim sims[2];
    widget_device_table table;
    table.resize(1200, 400);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(sims[i].start(QStringList{"--channels", "1"} + cases[i].args));
        const int port = cases[i].side ? bvtest::simSidePort(sims[i], cases[i].side) : sims[i].port();
        ASSERT_GT(port, 0);
        answer = addForm(QString::fromLatin1(cases[i].name), port);
        table.addButton()->click();
        ASSERT_TRUE(waitStored(table));
    }
    ASSERT_EQ(registry->deviceCount(), 2);
    EXPECT_EQ(sims[0].count("http-request", "auth=basic"), 0) << "the password never went out readable";
    QTableView *view = table.tableView();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceIteminfo *dev = nullptr;
        for (DeviceIteminfo *d : registry->devices())
            if (d->Name == QLatin1String(c.name))
                dev = d;
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nLoginStatus == c.code; }, 20000)) << dev->m_nLoginStatus;
        // Later rounds of "connecting" and "close" do not hide the reason.
        bvtest::waitUntil([] { return false; }, 1500);
        EXPECT_EQ(dev->m_nLoginStatus, c.code);

        int row = -1;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 2).data().toString() == QLatin1String(c.name))
                row = r;
        ASSERT_GE(row, 0);
        const QRect cell = view->visualRect(view->model()->index(row, 6));
        ASSERT_TRUE(cell.isValid());
        QToolTip::hideText();
        QTest::mouseMove(view->viewport(), cell.center() + QPoint(1, 0));
        QTest::mouseMove(view->viewport(), cell.center());
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
        EXPECT_EQ(QToolTip::text().toStdString(), LoadStringFromID(c.text).toStdString());
        QToolTip::hideText();

        QString shown;
        answer = [&](Dialog_Base *frame) {
            if (auto *form = qobject_cast<Widget_Device_Add *>(frame->getMainWidget()))
                shown = form->statusLabel()->text();
            return -1;
        };
        table.ModifyInfo(row);
        EXPECT_EQ(shown.toStdString(), LoadStringFromID(c.text).toStdString());
    }
    registry->LogoutAllDevice();
}

TEST_F(DevicePageSimTest, ThirtyFoundDevicesLogInAtOnce)
{
    addFound(30, false);
}

TEST_F(DevicePageSimTest, ThirtyOneFoundDevicesLogInThroughTheTimer)
{
    addFound(31, true);
}

// A lock-out's end, where the client shows the login state: the device locked the client's
// address out for 3 seconds, the lock ended its automatic login, so when the seconds have run
// out every place says the same: what happened and the way back, the edit dialog's Modify. Then
// nothing logs in by itself, and that way does: Modify logs the device in, and the words go.
TEST_F(DevicePageSimTest, ALockOutsEndSaysTheWayBackEverywhereAndThatWayLogsIn)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    bvtest::deviceServices().loadStringFn = [](int id) { return LoadStringFromID(id); };
    bvtest::deviceServices().useSettings();
    // The live tree's tool tip as the service locator wires it.
    model->hooks().isP2pLogin = [](DeviceIteminfo *d) { return d && d->isP2pLogin(); };
    model->hooks().loginStatusText = [](DeviceIteminfo *d) { return d ? d->getDevLoginStatus() : QString(); };

    // A stored device with its channel, logging in at the client's start.
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1", "--refuse-login", "18", "--lock-login", "3,5"}));
    ASSERT_TRUE(seed({sim.port()}, QStringLiteral("gate"), {"--channels", "1"}));
    ASSERT_NO_FATAL_FAILURE(startUp(1));
    widget_device_table table;
    table.resize(1200, 400);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    DeviceIteminfo *dev = registry->devices().first();
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_nLoginStatus == 12; }, 20000)) << dev->m_nLoginStatus;

    // A live window waiting for the device's channel (as the wall's restore waits).
    QList<bvChannelData *> chs;
    for (bvChannelData *c : model->getmChannel())
        if (c->getDevice() == dev)
            chs << c;
    ASSERT_EQ(chs.size(), 1);
    PreviewVideo window(nullptr);
    window.resize(320, 240);
    window.showWaitingFor(chs.first(), 60000);
    EXPECT_EQ(window.screen()->notice(), dev->getDevLoginStatus()) << "the lock is said at once";

    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->isLoginLockOver(); }, 10000)) << dev->m_strLockTimes.toStdString();
    const QString over = LoadStringFromID(DeviceIteminfo::kLockOverText).arg(QStringLiteral("5"));
    // The words name the road the client has: the page, the list, the row's edit button and its Modify.
    for (int road : {919, 575, 609, 140})
        EXPECT_TRUE(over.contains(LoadStringFromID(road))) << road << ": " << over.toStdString();

    QTableView *view = table.tableView();
    const auto rowOf = [&] {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 2).data().toString() == QLatin1String("gate"))
                return r;
        return -1;
    };
    ASSERT_GE(rowOf(), 0);
    const auto treeTip = [&] { return model->data(idx(grp(dev->GroupID)), Qt::ToolTipRole).toString(); };
    const auto listTip = [&] {
        const QRect cell = view->visualRect(view->model()->index(rowOf(), 6));
        QToolTip::hideText();
        QTest::mouseMove(view->viewport(), cell.center() + QPoint(1, 0));
        QTest::mouseMove(view->viewport(), cell.center());
        const QString text = QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000) ? QToolTip::text() : QString();
        QToolTip::hideText();
        return text;
    };
    const auto dialogStatus = [&] {
        QString shown;
        answer = [&](Dialog_Base *frame) {
            if (auto *form = qobject_cast<Widget_Device_Add *>(frame->getMainWidget())) {
                // The dialog counts by itself from its first second.
                bvtest::waitUntil([&] { return !form->statusLabel()->text().isEmpty(); }, 3000);
                shown = form->statusLabel()->text();
            }
            return -1;
        };
        table.ModifyInfo(rowOf());
        return shown;
    };
    const QString statusLine = LoadStringFromID(770) + QStringLiteral(": ");
    const struct
    {
        const char *place;
        std::function<QString()> words;
        QString before;  // what the place shows ahead of the state's words
    } places[] = {
        {"live window", [&] { return window.screen()->notice(); }, QString()},
        {"tree tool tip", [&] { return treeTip().section(QLatin1Char('\n'), 2); }, statusLine},
        {"device list", listTip, QString()},
        {"edit dialog", dialogStatus, QString()},
    };
    // The windows read the device's count every 250 ms.
    EXPECT_TRUE(bvtest::waitUntil([&] { return window.noticeText() == DeviceIteminfo::kLockOverText; }, 2000));
    for (const auto &p : places) {
        SCOPED_TRACE(p.place);
        EXPECT_EQ(p.words().toStdString(), (p.before + over).toStdString());
    }
    // Each label of the tree's tool tip with its value after ": ".
    EXPECT_EQ(treeTip().section(QLatin1Char('\n'), 0, 1).toStdString(),
              (QStringLiteral("gate\n") + LoadStringFromID(583) + QStringLiteral(": ") + LoadStringFromID(1295))
                  .toStdString());

    // Nothing tries again by itself, and the words stay.
    const int logins = sim.count("login");
    bvtest::waitUntil([] { return false; }, 2000);
    EXPECT_EQ(sim.count("login"), logins) << "no retry after a lock-out";
    EXPECT_EQ(dev->conn(), nullptr);
    EXPECT_EQ(places[0].words().toStdString(), over.toStdString());

    // The way the words name: the row's edit dialog, then Modify.
    answer = [](Dialog_Base *frame) {
        auto *form = qobject_cast<Widget_Device_Add *>(frame->getMainWidget());
        if (!form)
            return -1;
        form->addDevice();
        return frame->result();
    };
    table.ModifyInfo(rowOf());
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_bLogined; }, 20000)) << dev->m_nLoginStatus;
    EXPECT_EQ(sim.count("login", "result=0"), 1);
    EXPECT_TRUE(bvtest::waitUntil([&] { return window.noticeText() == 0; }, 3000)) << "the waiting window says nothing";
    EXPECT_EQ(places[1].words().toStdString(), (statusLine + LoadStringFromID(68)).toStdString());
    registry->LogoutAllDevice();
}

// The device list's tool tips as the pointer rests on a row's button: the login state's help
// stays its five seconds through the view's own tool-tip turn (which comes after the pointer
// rested), and the row's edit button says its name, the one the lock-out's words tell the user
// to click.
TEST_F(DevicePageSimTest, TheListsButtonTipsStayThroughTheViewsToolTipTurn)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "1"}));
    ASSERT_TRUE(seed({sim.port()}, QStringLiteral("gate"), {"--channels", "1"}));
    ASSERT_NO_FATAL_FAILURE(startUp(1));
    widget_device_table table;
    table.resize(1200, 400);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    DeviceIteminfo *dev = registry->devices().first();
    ASSERT_TRUE(bvtest::waitUntil([&] { return dev->m_bLogined; }, 20000)) << dev->m_nLoginStatus;
    QTableView *view = table.tableView();
    ASSERT_EQ(view->model()->rowCount(), 1);

    // Counts the tool-tip events the application sends the view once the pointer rests.
    struct TipTurns : QObject
    {
        int turns = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            turns += e->type() == QEvent::ToolTip ? 1 : 0;
            return false;
        }
    } tipTurns;
    view->viewport()->installEventFilter(&tipTurns);
    const QModelIndex operations = view->model()->index(0, 10);
    const struct
    {
        const char *button;
        int column;
        QPoint at;  // inside the cell
        QString tip;
    } buttons[] = {
        {"login state", 6, view->visualRect(view->model()->index(0, 6)).center(), LoadStringFromID(68)},
        {"edit", 10,
         bvCellButtons::buttonRect(view->visualRect(operations), BvEquipmentDelegate::operationCount(operations), 0)
             .center(),
         QStringLiteral("Modify Device")},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.button);
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const int turns = tipTurns.turns;
        QTest::mouseMove(view->viewport(), b.at + QPoint(1, 0));
        QTest::mouseMove(view->viewport(), b.at);
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
        EXPECT_EQ(QToolTip::text(), b.tip);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tipTurns.turns > turns; }, 5000)) << "the view's tool-tip turn";
        // A tip the turn hid goes within 300 ms; the help's own time is five seconds.
        QTest::qWait(800);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), b.tip);
    }
    EXPECT_TRUE(LoadStringFromID(DeviceIteminfo::kLockOverText).contains(QStringLiteral("click Modify Device")));
    QToolTip::hideText();
    registry->LogoutAllDevice();
}
