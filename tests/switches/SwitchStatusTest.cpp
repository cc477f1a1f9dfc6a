// A switch's live views: the port statistics formats and columns by table, the front panel's
// boxes, and the status page and the details popup against one simulated switch whose counters
// advance with every poll.
#include "switches/bvEventHandlingModel.h"
#include "switches/config/BvDeviceStatusPage.h"
#include "switches/config/SwitchStatusModels.h"
#include "switches/config/bvDevicedetails.h"
#include "switches/config/bvEventHandling.h"
#include "switches/config/bvRemoteSwitchSetting.h"
#include "switches/config/bvRemoteSwitchSettingLog.h"
#include "switches/config/bvSwitchDevSimulation.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "devices/DeviceIteminfo.h"
#include "tree/BvEquipmentHeadView.h"
#include "utils/BvSpreadsheet.h"
#include "widgets/inputs/BvXPComboBox.h"

#include "net/DevSim.h"

#include <QGridLayout>
#include <functional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace SwitchStatus;

namespace {

// Turns a literal into a reply object and stamps it with the numeric htt_status 200, so a fixture
// needs to spell out only its data. Malformed text would not stop the test here: fromJson gives a
// null document, and the result would hold the status alone.
QJsonObject json(const char *text)
{
    QJsonObject o = QJsonDocument::fromJson(QByteArray(text)).object();
    o.insert(QStringLiteral("htt_status"), 200);
    return o;
}

// Reads the display role as text. An invalid QVariant also becomes an empty string, so a cell
// without data cannot be told from an empty one here; checks that need the difference ask
// data().isValid() themselves.
QString cell(const QAbstractItemModel &m, int row, int column) { return m.index(row, column).data().toString(); }

}  // namespace

// Loads the English texts once for the whole suite rather than once per test, which lets the tests
// compare captions and cell texts literally.
class SwitchStatusModel : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }
};

TEST_F(SwitchStatusModel, CountsAndRates)
{
    // Rates come in as bytes and are shown as bits in steps of 1024, and a unit changes only above
    // the limit, not at it. 128 * 8 = 1024 still has no unit, while 129 * 8 = 1032 gives 1032 /
    // 1024 = 1.01Kbps. Likewise 131072 stays at 1024.00Kbps and one byte more becomes 1.00Mbps.
    // Zero is a count of "0" but a rate of "--".
    const struct
    {
        quint64 value;
        const char *count, *rate;
    } cases[] = {{0, "0", "--"},
                 {128, "128", "1024"},
                 {129, "129", "1.01Kbps"},
                 {131072, "131,072", "1024.00Kbps"},
                 {131073, "131,073", "1.00Mbps"},
                 {134217729, "134,217,729", "1.00Gbps"},
                 {1234567, "1,234,567", "9.42Mbps"},
                 {999, "999", "7.80Kbps"}};
    for (const auto &c : cases) {
        EXPECT_EQ(countText(c.value), QLatin1String(c.count)) << c.value;
        EXPECT_EQ(rateText(c.value), QLatin1String(c.rate)) << c.value;
    }
}

TEST_F(SwitchStatusModel, ReadersTakeOnlyTheirTypes)
{
    PortStatisticsMap map;
    // The information reply fills names and settings. Its port_rate is the string "3", which is
    // not taken as a number, so the rate stays 0.
    mergePortInfo(map, json(R"({"data":{"port":[{"index":1,"poe_switch":1,"port_name":"Eth1","port_category":"poe",
                               "port_rate":"3","flow_ctrl":true}]}})"));
    // Counters are read more loosely than port_rate: the string "1500" counts as 1500. "15x" and
    // the negative -4 both give 0, with no partial parse and no wrap to a huge unsigned value. The
    // ip is a number instead of a string and is dropped.
    mergePortStatus(map, json(R"({"data":{"port_info":[{"index":1,"send_bytes":"1500","receive_bytes":"15x",
                                 "send_messages":-4,"device_type":4398046511104,"ip":7}]}})"));
    const _BvPortStatistics &p = map[1];
    EXPECT_FALSE(p.poeSwitch);  // the number 1 is no boolean
    EXPECT_TRUE(p.flowControl);
    EXPECT_EQ(p.portRate, 0);
    EXPECT_EQ(p.sendBytes, 1500u);
    EXPECT_EQ(p.receiveBytes, 0u);
    EXPECT_EQ(p.sendMessages, 0u);
    // 4398046511104 is 4 << 40, and the value 4 in that byte reads as IPC.
    EXPECT_EQ(p.peerType, "IPC");
    EXPECT_EQ(p.ip, "");
    EXPECT_EQ(p.portName, "Eth1");  // the status reply keeps what the information reply gave
    // The device type sits in the byte that starts at bit 40, and the bits around it must not
    // matter: 0x4276070000d30411 has 07 there and reads as SWITCH just like the bare 7 << 40. The
    // ULL suffix is needed because shifting a plain int by 40 is undefined.
    const struct
    {
        quint64 code;
        const char *text;
    } types[] = {{0, "Unknown"}, {3ULL << 40, "NVR"}, {7ULL << 40, "SWITCH"}, {1ULL << 40, "DVR"}, {0x4276070000d30411ULL, "SWITCH"}};
    for (const auto &t : types)
        EXPECT_EQ(peerTypeText(t.code), QLatin1String(t.text)) << t.code;
}

TEST_F(SwitchStatusModel, ColumnsRowsAndCellsByKind)
{
    PortStatisticsMap map;
    mergePortInfo(map, json(R"({"data":{"port":[
        {"index":1,"port_name":"Eth1","port_category":"poe","port_rate":1,"flow_ctrl":true,"poe_switch":true},
        {"index":2,"port_name":"Eth2","port_category":"poe","port_rate":3,"link_state":"offline"},
        {"index":3,"port_name":"G1","port_category":"uplink","port_rate":1}]}})"));
    // Only port 1 gets a status reply. Ports 2 and 3 therefore show what the models do with a port
    // known from the information reply alone, such as a sent byte count of "0" for port 2.
    mergePortStatus(map, json(R"({"data":{"port_info":[{"index":1,"send_bytes":1234567,"send_rate":128,
        "receive_rate":0,"output_power":"4.1W","send_messages":1000}]}})"));
    // The kind given to the constructor picks the columns, and an unknown kind such as 9 has none.
    // All five models get the same map; the Poe one leaves out the uplink port, hence two rows
    // against three.
    bvDevStatusModel link(Link), stats(Statistics), shortStats(ShortStatistics), poe(Poe), none(9);
    for (bvDevStatusModel *m : {&link, &stats, &shortStats, &poe, &none})
        m->AddStatusInfo(map);
    EXPECT_EQ(stats.columnCount(), 9);
    EXPECT_EQ(shortStats.columnCount(), 3);
    EXPECT_EQ(none.columnCount(), 0);
    EXPECT_EQ(poe.rowCount(), 2);
    EXPECT_EQ(link.rowCount(), 3);
    // The same port_rate 1 reads "10M" on the poe port 1 but "Self-negotiation" on the uplink port
    // 3, so the code has to be read together with the category. An explicit "offline" turns both
    // the rate and the flow control of port 2 into "--", while port 3, which has no link_state at
    // all, still shows its values.
    const struct
    {
        bvDevStatusModel *model;
        int row, column;
        const char *text;
    } cells[] = {{&link, 0, 1, "10M"},           {&link, 0, 3, "On"},  {&link, 1, 0, "Eth2"}, {&link, 1, 1, "--"},
                 {&link, 1, 3, "--"},            {&link, 2, 1, "Self-negotiation"},            {&link, 2, 3, "Off"},
                 {&stats, 0, 1, "1,234,567"},    {&stats, 0, 2, "1,000"}, {&stats, 0, 5, "1024"},
                 {&stats, 0, 6, "--"},           {&stats, 1, 1, "0"},  {&shortStats, 0, 1, "1,000"},
                 {&poe, 0, 1, "On"},             {&poe, 0, 2, "4.1W"}, {&poe, 1, 1, "Off"}};
    for (const auto &c : cells)
        EXPECT_EQ(cell(*c.model, c.row, c.column), QLatin1String(c.text)) << c.row << "," << c.column;
    EXPECT_FALSE(stats.index(0, 9).data().isValid());
    EXPECT_EQ(stats.headerData(8, Qt::Horizontal, Qt::DisplayRole).toString(), "Receiverate Peak");

    // Rows are ports by number: ports 2 and 3 alone leave the first row empty and hide port 3.
    map.remove(1);
    // A second call replaces the earlier rows. The row count follows the size of the map and row r
    // looks up port r + 1: with ports 2 and 3 there are two rows, for ports 1 and 2.
    link.AddStatusInfo(map);
    EXPECT_EQ(link.rowCount(), 2);
    EXPECT_FALSE(link.index(0, 0).data().isValid());
    EXPECT_EQ(cell(link, 1, 0), "Eth2");
}

TEST_F(SwitchStatusModel, FrontPanelBoxes)
{
    QMap<int, SwitchPortState> ports;
    EXPECT_TRUE(bvSwitchDevSimulation::layout(1, ports).isEmpty());
    ports[3] = SwitchPortState{3, "online", "poe", false};
    // Ports 5 and 6 differ only in the last flag, and that decides the colour of an offline port:
    // set gives gray, not set gives red.
    ports[5] = SwitchPortState{5, "offline", "poe", true};
    ports[6] = SwitchPortState{6, "offline", "poe", false};
    ports[9] = SwitchPortState{9, "online", "uplink", false};
    ports[10] = SwitchPortState{10, "alarm", "uplink", false};
    const auto eight = bvSwitchDevSimulation::layout(1, ports);
    // One entry for the housing comes first, then one per port in ascending port number, so ports
    // 3, 5, 6, 9 and 10 are entries 1 to 5.
    ASSERT_EQ(eight.size(), 6);
    EXPECT_EQ(eight[0].picture, "Switch/switchDev8");
    EXPECT_EQ(eight[1].box, QRect(230, 22, 62, 52));
    EXPECT_EQ(eight[1].picture, "Switch/switchGreen");
    EXPECT_EQ(eight[2].picture, "Switch/switchGray");
    EXPECT_EQ(eight[3].picture, "Switch/switchRed");
    // Both uplinks share the right-hand box; the higher port is drawn last.
    EXPECT_EQ(eight[4].box, eight[5].box);
    EXPECT_EQ(eight[5].picture, "Switch/switchRed");
    // The first argument selects the housing: 1 is the eight-port one, 0 the four-port one, and 2
    // yields no boxes. The same port 3 starts at x = 357 here instead of 230.
    const auto four = bvSwitchDevSimulation::layout(0, ports);
    EXPECT_EQ(four[1].box, QRect(357, 22, 62, 52));
    EXPECT_EQ(four[5].box, QRect(487, 22, 62, 52));
    EXPECT_TRUE(bvSwitchDevSimulation::layout(2, ports).isEmpty());
    // The unit is ignored and the value cut to whole watts; text without a number gives 0 instead
    // of an error.
    EXPECT_EQ(bvDevicedetails::powerValue("12.5W"), 12);
    EXPECT_EQ(bvDevicedetails::powerValue("n/a"), 0);
}

class SwitchStatusSim : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }

    // Starts the simulator, points the device at it and logs in, so it has to run before a page is
    // built on the device. The default model number has eight PoE ports; the one ending in 0411
    // has four. The function returns void because ASSERT_TRUE cannot be used in one that returns a
    // value.
    void open(quint64 model = 0x4276070000d30811ULL)
    {
        ASSERT_TRUE(sim.start(QStringList{"--switch", "--ports", "9", "--http-api", "on", "--http-port", "0"}));
        static const QRegularExpression re("devsim http on 127\\.0\\.0\\.1:(\\d+)");
        // Port 0 lets the system choose a free port, so the real number is known only from the
        // line the simulator prints.
        for (const QString &l : sim.lines())
            if (re.match(l).hasMatch())
                device.m_HttpPort = re.match(l).captured(1).toInt();
        device.ID = 43;
        device.DevType = 7;
        device.m_nDevTypeBits = model;
        device.m_strHttpIp = device.Address = "127.0.0.1";
        device.m_IsHttps = 0;
        device.Password = "123456";
        device.CreateConnection();
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1/API/Web/Login").arg(device.m_HttpPort)));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = nam.post(req, "{}");
        // The network manager works through the event loop. qWaitFor keeps that loop running,
        // whereas a plain sleep would never let the reply finish.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        // The login answer carries the session in its headers. Only the part before the first
        // semicolon is the cookie itself, so "a=b; Path=/" is stored as "a=b".
        device.m_strCookie = QString::fromLatin1(reply->rawHeader("Set-Cookie")).section(';', 0, 0);
        device.m_Httptoken = QString::fromLatin1(reply->rawHeader("X-csrftoken"));
        delete reply;
    }
    bool settled(const std::function<bool()> &done) { return bvtest::waitUntil(done, 15000); }

    // Members are destroyed in reverse order, so the device goes first and the simulator it talks
    // to is still there meanwhile. Keep sim declared before device.
    bvtest::DevSim sim;
    DeviceIteminfo device;
};

TEST_F(SwitchStatusSim, PollFillsTablesThenClearZeroesCounters)
{
    open();
    BvDeviceStatusPage page(&device);
    // Building the page sends the first request, but the timer starts only later: it is still off
    // here and runs once the reply has filled the tables.
    EXPECT_FALSE(page.timer()->isActive());
    ASSERT_TRUE(settled([&] { return page.statisticsModel()->rowCount() == 9; }));
    EXPECT_EQ(sim.count("switch-status"), 1);
    EXPECT_EQ(page.statisticsModel()->columnCount(), 9);
    EXPECT_TRUE(page.timer()->isActive());
    EXPECT_EQ(page.timer()->interval(), 10000);
    EXPECT_EQ(cell(*page.statisticsModel(), 0, 1), "5,000,000");
    EXPECT_EQ(cell(*page.statisticsModel(), 0, 5), "3.81Mbps");
    EXPECT_EQ(cell(*page.poeModel(), 0, 2), "3.6W");
    // Nine ports but eight PoE rows, because the ninth port is the uplink G1.
    EXPECT_EQ(page.poeModel()->rowCount(), 8);
    // The embedded details widget got the same reply and sent nothing of its own.
    EXPECT_FALSE(page.details()->baseGroup()->isVisibleTo(&page));
    EXPECT_EQ(page.details()->table()->rowCount(), 9);
    EXPECT_EQ(page.details()->table()->item(8, 0)->text(), "G1");
    EXPECT_EQ(page.details()->table()->item(0, 1)->text(), "IPC");
    EXPECT_EQ(page.details()->powerLabel()->text(), "16.0W/120W");
    EXPECT_EQ(page.details()->panel()->curStatus(), (QList<int>{0, 0, 0, 0, 0, 2, 2, 2, 2, 2}));

    // Counters advance with the next poll, and clear zeroes them at once.
    page.refreshButton()->click();
    ASSERT_TRUE(settled([&] { return cell(*page.statisticsModel(), 0, 1) == "10,000,000"; }));
    page.clearButton()->click();
    // Read without waiting, so the zeros come from the page itself and not from a new reply. Only
    // the statistics are reset; the port name and the PoE power stay as they were.
    EXPECT_EQ(cell(*page.statisticsModel(), 0, 1), "0");
    EXPECT_EQ(cell(*page.statisticsModel(), 0, 5), "--");
    EXPECT_EQ(cell(*page.statisticsModel(), 0, 0), "Port1");
    EXPECT_EQ(cell(*page.poeModel(), 0, 2), "3.6W");
    ASSERT_TRUE(settled([&] { return sim.count("switch-status-clear") == 1; }));
    page.refreshButton()->click();
    // The count rises when the request reaches the simulator, which is before the page has handled
    // the reply. The table therefore needs a wait of its own below.
    ASSERT_TRUE(settled([&] { return sim.count("switch-status") == 3; }));
    EXPECT_TRUE(settled([&] { return cell(*page.statisticsModel(), 1, 1) == "10,000,000"; }));

    // Another interval restarts the timer and sends nothing now.
    page.intervalBox()->setCurrentIndex(0);
    EXPECT_EQ(page.timer()->interval(), 5000);
    // Gives a stray request time to arrive, yet stays far below the 5000 ms interval, so a regular
    // poll cannot fall into it.
    QTest::qWait(50);
    EXPECT_EQ(sim.count("switch-status"), 3);
}

TEST_F(SwitchStatusSim, FourPortModelHidesByteCountsAndListSwitchesPages)
{
    open(0x4276070000d30411ULL);
    BvDeviceStatusPage page(&device);
    ASSERT_TRUE(settled([&] { return page.statisticsModel()->rowCount() == 9; }));
    EXPECT_EQ(page.statisticsModel()->columnCount(), 3);
    // With four PoE ports the uplink is already the fifth row, where the eight-port model has it
    // in the ninth.
    EXPECT_EQ(page.details()->table()->item(4, 0)->text(), "G1");
    page.resize(1250, 600);
    page.show();
    QListView *list = page.list();
    const QRect third = list->visualRect(list->model()->index(2, 0));
    // Clicks go to the viewport because that is where an item view takes its mouse events, and
    // visualRect is in viewport coordinates. The right button is tried first, while page 0 is
    // still current, so a wrong reaction to it would show.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, third.center());
    EXPECT_EQ(page.stack()->currentIndex(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(page.stack()->currentIndex(), 2);
    EXPECT_EQ(page.listDelegate()->selectedRow(), 2);
    // Hidden, the page does not poll.
    page.hide();
    EXPECT_FALSE(page.timer()->isActive());
}

TEST_F(SwitchStatusSim, PopupAsksAgainAfterEachReplyAndIgnoresOtherIndexes)
{
    open();
    bvDevicedetails details(true);
    details.getDevice(&device);
    EXPECT_TRUE(details.timer()->isActive());
    EXPECT_EQ(details.timer()->interval(), 5000);
    // Asks at once, so the first reply does not depend on the timer's first tick after 5000 ms.
    details.getDevicedetails();
    ASSERT_TRUE(settled([&] { return details.table()->rowCount() == 9; }));
    EXPECT_EQ(details.typeLabel()->text(), device.getDeviceType());
    EXPECT_EQ(details.powerBar()->maximum(), 120);
    EXPECT_EQ(details.powerBar()->value(), 16);
    EXPECT_EQ(details.peakBar()->value(), 20);
    // A reply of the other status index, or a failed one, changes nothing.
    emit device.sendSwitchStatusInfo(181, json(R"({"data":{"poe_max":"1W","port_info":[]}})"), 0);
    emit device.sendSwitchStatusInfo(159, QJsonObject(), 2);
    EXPECT_EQ(details.table()->rowCount(), 9);
    EXPECT_EQ(details.powerLabel()->text(), "16.0W/120W");
}

TEST_F(SwitchStatusModel, EventPageChecksAndClearsRowsOfItsSwitch)
{
    DeviceIteminfo sw;
    sw.ID = 77;
    bvEventHandlingModel *model = bvEventHandlingModel::instance();
    // The model is a shared instance, so its surroundings are replaced before use: nothing is
    // loaded or saved, toasts are swallowed, and only id 77 resolves to a device.
    bvEventHandlingModel::Services services;
    services.deviceById = [&](quint64 id) { return id == 77 ? &sw : nullptr; };
    services.toastEdition = [] { return false; };
    services.toast = [](const QString &) {};
    services.load = [] { return QMap<quint64, QList<EventHandling>>(); };
    services.save = [](const QMap<quint64, QList<EventHandling>> &) { return true; };
    model->setServices(services);
    QList<int> statuses;
    QObject::connect(&sw, &DeviceIteminfo::sendSwitchStatus, [&](int s) { statuses << s; });

    bvEventHandling empty(78, "Edge");
    EXPECT_EQ(empty.table()->model()->rowCount(), 0);
    EXPECT_EQ(empty.header()->state(), 0);

    // Builds a report with a single PoE alarm. The port_name "x" is there on purpose to differ
    // from the display: the page shows "Port:Eth2", made from the category and the port number.
    auto report = [](const char *time, int port) {
        return QJsonObject{{"data", QJsonObject{{"first_flag", false},
                                                {"alarm_list", QJsonArray{QJsonObject{
                                                     {"time", time}, {"system_alarm", QJsonArray()},
                                                     {"port_alarm", QJsonArray{QJsonObject{{"port", port}, {"port_name", "x"},
                                                                                           {"port_category", "poe"},
                                                                                           {"poe_state", "poe close"}}}}}}}}}};
    };
    model->analyse(77, "Core", report("01/02/2024 08:00:00", 1));
    model->analyse(77, "Core", report("01/03/2024 08:00:00", 2));
    bvEventHandling page(77, "Core");
    QAbstractItemModel *rows = page.table()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 4).data().toString(), "Port:Eth2");  // newest first

    // Clear with nothing checked changes nothing.
    statuses.clear();
    page.clearButton()->click();
    EXPECT_EQ(rows->rowCount(), 2);
    EXPECT_TRUE(statuses.isEmpty());

    // The header uses the Qt::CheckState values: 2 checks every row, and unchecking one of them
    // brings the header back to 1, partially checked.
    emit page.header()->checkStateChange(2);
    EXPECT_EQ(rows->index(1, 0).data(Qt::CheckStateRole).toInt(), 2);
    rows->setData(rows->index(0, 0), 0, Qt::CheckStateRole);
    EXPECT_EQ(page.header()->state(), 1);
    // A new event arrives while the page is open: shown at once in its place by time.
    model->analyse(77, "Core", report("01/04/2024 08:00:00", 3));
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->index(0, 4).data().toString(), "Port:Eth3");
    page.clearButton()->click();
    ASSERT_EQ(rows->rowCount(), 2);
    // A check mark belongs to its event, not to a row number. Before the new event only row 1,
    // Eth2's neighbour Eth1, was checked; the arrival moves it to row 2, and clear removes exactly
    // that one. Marks kept by row number would have removed Eth2 instead.
    EXPECT_EQ(rows->index(1, 4).data().toString(), "Port:Eth2");
    EXPECT_TRUE(statuses.contains(0));
    // The model outlives this test, so the events of switch 77 are taken out again.
    model->ClearDevice(77);
}

TEST_F(SwitchStatusSim, LogSearchFiltersPagesAndExportsText)
{
    open();
    bvRemoteSwitchSetting dialog(&device);
    bvRemoteSwitchSettingLog *log = dialog.logPage();
    // One choice for all ports plus one for each of the nine, so the index equals the port number
    // and 0 means no port filter.
    EXPECT_EQ(log->portType()->count(), 10);
    EXPECT_EQ(log->pageLabel()->text(), "/0");
    // The filters that count are those set when the answer comes.
    log->searchButton()->click();
    log->portType()->setCurrentIndex(3);
    ASSERT_TRUE(settled([&] { return log->pageLabel()->text() != "/0"; }));
    EXPECT_EQ(sim.count("switch-log-search", "main=All"), 1);
    for (const _BvSwitchInfoLog &l : log->shownLogs())
        EXPECT_EQ(l.port, 3);
    EXPECT_EQ(log->shownLogs().size(), 4);
    EXPECT_EQ(log->model()->index(0, 4).data().toString(), "Eth3");
    // Newest first, the date as month/day/year.
    EXPECT_EQ(log->shownLogs().first().logTime, "00:00:38");
    EXPECT_TRUE(log->model()->index(0, 1).data().toString().startsWith(QDate::currentDate().toString("MM/dd/yyyy")));

    // The re-filter works on what the answer kept.
    log->portType()->setCurrentIndex(0);
    log->FilterLogInfo();
    // The answer was filtered before it was stored, so rows of other ports are gone. Widening the
    // filter brings back only the same 4; the full 40 need a new search.
    EXPECT_EQ(log->shownLogs().size(), 4);
    EXPECT_EQ(log->pageLabel()->text(), "/1");
    // All 40: two pages; the second numbers its rows from 1; Return on text goes back to page 1.
    log->searchButton()->click();
    ASSERT_TRUE(settled([&] { return log->shownLogs().size() == 40; }));
    EXPECT_EQ(log->pageLabel()->text(), "/2");
    // A page holds 30 rows, so 40 entries make one page of 30 and one of 10.
    EXPECT_EQ(log->model()->rowCount(), 30);
    log->pageButton(2)->click();
    EXPECT_EQ(log->model()->rowCount(), 10);
    EXPECT_EQ(log->model()->index(0, 0).data().toInt(), 1);
    EXPECT_EQ(log->pageField()->text(), "2");
    log->pageButton(2)->click();  // already the last
    EXPECT_EQ(log->curPage(), 2);
    log->pageField()->setText("x");
    QTest::keyClick(log->pageField(), Qt::Key_Return);
    EXPECT_EQ(log->pageField()->text(), "1");
    EXPECT_EQ(log->model()->rowCount(), 30);
    log->pageField()->setText("7");
    QTest::keyClick(log->pageField(), Qt::Key_Return);
    // A number past the end is brought back to the last page, while text that is no number leads
    // to page 1.
    EXPECT_EQ(log->pageField()->text(), "2");

    // The main type goes to the switch; the sub types follow it.
    log->mainType()->setCurrentIndex(3);
    // Refills the sub types for main type 3, which leaves two choices.
    log->SetSubType(3);
    EXPECT_EQ(log->subType()->count(), 2);
    log->searchButton()->click();
    ASSERT_TRUE(settled([&] { return sim.count("switch-log-search", "main=Account") == 1; }));

    // The export holds every kept row, all cells text, the port left empty where there is none.
    log->mainType()->setCurrentIndex(0);
    log->searchButton()->click();
    ASSERT_TRUE(settled([&] { return log->shownLogs().size() == 40; }));
    QTemporaryDir dir;
    // Stands in for the file dialog. The lambda refers to the local dir, so the static hook must
    // be reset before this test ends.
    bvRemoteSwitchSettingLog::s_chooseFile = [&] { return dir.filePath("switch.log.txt"); };
    log->exportButton()->click();
    bvRemoteSwitchSettingLog::s_chooseFile = nullptr;
    // Everything from the first dot of the name is replaced: "switch.log.txt" becomes
    // "switch.xlsx", not "switch.log.xlsx".
    EXPECT_EQ(log->pathField()->text(), dir.filePath("switch.xlsx"));
    BvSpreadsheet book;
    ASSERT_TRUE(book.load(dir.filePath("switch.xlsx")));
    const BvSpreadsheet::Worksheet *sheet = book.sheet(book.sheetNames().value(0));
    ASSERT_NE(sheet, nullptr);
    // Row 1 is the heading, so 40 entries end in row 41. The numbers run on to 40 in the file,
    // although the table on screen starts again at 1 on its second page.
    EXPECT_EQ(sheet->lastRow(), 41);
    EXPECT_EQ(sheet->cellAt(41, 1), QVariant(QStringLiteral("40")));
    EXPECT_FALSE(sheet->cellAt(2, 5).isValid());                   // the newest entry has no port
    EXPECT_EQ(sheet->cellAt(3, 5), QVariant(QStringLiteral("3")));  // the one before it is on port 3
    EXPECT_EQ(sheet->cellAt(1, 2), QVariant(QStringLiteral("Operating time")));
}

// Every label of the log page lies in its grid and shows where it stands: none covers another,
// so "Main type" beside its choice is read whole.
TEST_F(SwitchStatusModel, LogPageLabelsAreUncovered)
{
    bvRemoteSwitchSettingLog page;
    page.resize(900, 600);
    page.show();
    // Positions are final only after the pending show and layout events have run; before that the
    // geometry read below would be meaningless.
    QApplication::processEvents();
    auto *grid = qobject_cast<QGridLayout *>(page.layout());
    ASSERT_NE(grid, nullptr);
    // Searches nested layouts too, since a label may sit in a row layout inside the grid. It is a
    // std::function because a lambda held in auto could not call itself by name.
    std::function<bool(QLayout *, QWidget *)> holds = [&](QLayout *layout, QWidget *w) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget() == w || (item->layout() && holds(item->layout(), w)))
                return true;
        }
        return false;
    };
    // Direct children only: the geometry of a deeper label is relative to its own parent and would
    // not fit page.childAt.
    for (QLabel *l : page.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(holds(grid, l)) << l->objectName().toStdString();
        if (!l->text().isEmpty()) {
            // childAt returns the topmost visible child at a point, so a widget lying over the
            // label would be returned in its place. Labels without text are left out.
            EXPECT_EQ(page.childAt(l->geometry().center()), l) << l->objectName().toStdString();
        }
    }
    auto *mainType = page.findChild<QLabel *>(QStringLiteral("m_pLabMainType"));
    ASSERT_NE(mainType, nullptr);
    // The centre may be free while an edge is covered, so the start of the text is probed as well,
    // two pixels inside the corner.
    EXPECT_EQ(page.childAt(mainType->geometry().topLeft() + QPoint(2, 2)), mainType);
}

// The pager of the log page draws its pictures: each button shows the normal state of its
// four-state strip as the strip holds it, not the whole strip squeezed onto a grey button.
TEST_F(SwitchStatusModel, LogPagerPicturesLoadAndShow)
{
    bvRemoteSwitchSettingLog page;
    page.resize(900, 600);
    page.show();
    QApplication::processEvents();
    const char *pictures[] = {"faceID/first", "faceID/prev", "faceID/next", "faceID/last"};
    for (int i = 0; i < 4; ++i) {
        const QImage strip(ResFun::GetPngResUrlByName(QLatin1String(pictures[i]), true, "png"));
        // A picture that cannot be loaded gives a null image of size 0 x 0, so this one check
        // catches both a missing file and a strip that is not four 16 x 16 states.
        ASSERT_EQ(strip.size(), QSize(64, 16)) << pictures[i] << " is missing or not four states";
        const QImage normal = strip.copy(0, 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
        QToolButton *b = page.pageButton(i);
        ASSERT_NE(b, nullptr);
        const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shot.size(), QSize(16, 16));
        // The button is the state's slice drawn over the page: every pixel as the slice over
        // the background colour gives it, and the glyph stands out of that background.
        QImage expected(16, 16, QImage::Format_ARGB32);
        // The corner pixel of the shot serves as the background colour, which requires the slice
        // to be transparent in that corner.
        expected.fill(shot.pixelColor(0, 0));
        QPainter paint(&expected);
        paint.drawImage(0, 0, normal);
        paint.end();
        int off = 0, glyph = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QColor want = expected.pixelColor(x, y), got = shot.pixelColor(x, y);
                // Up to 8 steps per colour channel are allowed, which leaves room for rounding
                // when half-transparent pixels are blended.
                if (qAbs(got.red() - want.red()) > 8 || qAbs(got.green() - want.green()) > 8 ||
                    qAbs(got.blue() - want.blue()) > 8)
                    ++off;
                if (normal.pixelColor(x, y).alpha() >= 128)
                    ++glyph;
            }
        // Without this check a fully transparent slice would pass: expected and shot would both be
        // plain background and no pixel would be off.
        EXPECT_GT(glyph, 10) << pictures[i];
        EXPECT_EQ(off, 0) << pictures[i];
    }
}
