// The statistics replies of an AI recorder over real sockets: the cross-counting tab of page 19
// from the check of a channel to its chart, table and export, and the heat-map, face and object
// statistics read from the simulator's answers into the chart parts.
#include "DeviceObjectFixture.h"
#include "common/NodeTestServices.h"

#include "aiscenepage/bvSceneSearch.h"
#include "base/XmlLanguage.h"
#include "charts/bvHollowPieChart.h"
#include "charts/BvReportPeriod.h"
#include "charts/BvStatsExport.h"
#include "charts/BvStatsReplies.h"
#include "charts/bvHeatMapViewer.h"
#include "charts/selfMultiBarChart.h"
#include "face/FaceOperateObj.h"
#include "dataanalysis/bvDataAnalysis.h"
#include "dataanalysis/bvDataAnalysisCross.h"
#include "dataanalysis/bvDataAnalysisFace.h"
#include "dataanalysis/bvDataAnalysisHeatMap.h"
#include "faceui/AlarmGrpWidget.h"
#include "charts/BvPieProportionItem.h"
#include "dataanalysis/bvDataAnalysisHumanVehicle.h"
#include "devices/httpObj.h"
#include "database/bvDbRows.h"
#include "model/bvTreeKinds.h"
#include "tree/bvTreeModel.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QJsonArray>
#include <QListWidget>
#include <QTabWidget>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <qwt_plot_curve.h>

#include <functional>

namespace charts_sim_test {

using device_object_test::DeviceObjectTest;

QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

class ChartsSimTest : public DeviceObjectTest
{
protected:
    void SetUp() override
    {
        DeviceObjectTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    }
    void TearDown() override
    {
        page.reset();
        qDeleteAll(channels);
        channels.clear();
        bvtest::resetNodeServices();
        DeviceObjectTest::TearDown();
    }
    // An AI recorder with its HTTP API, logged in with a web session.
    // on: the simulator to start (the fixture's own unless another is given).
    DeviceIteminfo *statsDevice(QStringList args = {}, bvtest::DevSim *on = nullptr)
    {
        bvtest::DevSim &sim = on ? *on : this->sim;
        if (!sim.start(args << "--http-api" << "on" << "--http-port" << "0" << "--channels" << "4" << "--ai-stats"))
            return nullptr;
        DeviceIteminfo *d = device(sim.port(), QStringLiteral("123456"), 4, 4);
        d->login(false, true);
        if (!waitFor([&] { return d->m_nLoginStatus == 1 && d->http(); }))
            return nullptr;
        d->m_HttpPort = httpPort(sim);
        d->m_strHttpIp = QStringLiteral("127.0.0.1");
        d->m_IsHttps = 0;
        // A recorder of four analog channels: board names "CH1" … "CH4".
        d->AnalogNum = 4;
        // What the device information of an HTTP-API login announces.
        d->m_bSupportAiCc = true;
        d->m_bSupportHeatMap = true;
        d->m_bSupportHumanVehicle = true;
        if (!webLogin(d->getUrl(), d->m_strCookie, d->m_Httptoken))
            return nullptr;
        for (int i = 0; i < 4; ++i) {
            auto *c = new bvChannelData;
            c->m_chNo = quint64(i);
            c->m_deviceID = 7;
            channels << c;
        }
        bvtest::nodeServices().deviceByIdFn = [d](quint64 id) { return id == 7 ? d : nullptr; };
        return d;
    }
    static bool webLogin(const QString &base, QString &cookie, QString &token)
    {
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(base + "/API/Web/Login"));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply *reply = nam.post(req, "{}");
        if (!bvtest::waitUntil([&] { return reply->isFinished(); }, 10000))
            return false;
        cookie = QString::fromLatin1(reply->rawHeader("Set-Cookie")).section(';', 0, 0);
        token = QString::fromLatin1(reply->rawHeader("X-csrftoken"));
        reply->deleteLater();
        return !cookie.isEmpty() && !token.isEmpty();
    }
    // Posts one statistics request and waits for its reply on the device's statistics signal.
    QJsonObject ask(DeviceIteminfo *d, const QString &path, const QJsonObject &data, int index)
    {
        QJsonObject got;
        bool done = false;
        auto c = QObject::connect(d, &DeviceIteminfo::sendHttpObjSigConfig, [&](int i, QJsonObject obj, int res) {
            if (i == index) {
                got = res == 0 ? obj : QJsonObject();
                done = true;
            }
        });
        d->http()->postAPI(path, QJsonObject{{"version", "1.0"}, {"data", data}}, index, 20, -1);
        waitFor([&] { return done; });
        QObject::disconnect(c);
        return got;
    }
    void openCross()
    {
        page = std::make_unique<bvDataAnalysisCross>();
        page->resize(1200, 800);
        page->show();
    }
    // What the simulator counts (its seed, written out here on its own).
    static QList<int> seeded(int ch, int points, bool out, int detection)
    {
        QList<int> c;
        for (int p = 0; p < points; ++p)
            c << (7 * (ch + 1) + 3 * p + 5 * int(out) + detection) % 23;
        return c;
    }

    bvtest::DevSim sim;
    std::unique_ptr<bvDataAnalysisCross> page;
    QList<bvChannelData *> channels;
};

TEST_F(ChartsSimTest, WeeklyCrossReportChartsTablesAndExports)
{
    DeviceIteminfo *d = statsDevice();
    ASSERT_NE(d, nullptr) << sim.lines().join('\n').toStdString();
    openCross();
    page->onChannelChecked(channels[1], true);
    page->dateBox()->setDate(QDate(2024, 1, 31));
    page->reportBox()->setCurrentIndex(1);
    page->directionBox()->setCurrentIndex(1);
    page->detectionBox()->setCurrentIndex(2);
    EXPECT_TRUE(page->chartArea()->isHidden());
    page->searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return !page->counts().isEmpty(); })) << sim.lines().join('\n').toStdString();
    EXPECT_EQ(page->counts(), seeded(1, 7, true, 2));
    EXPECT_EQ(page->axisTexts().join(' '), "1.29 1.30 1.31 2.1 2.2 2.3 2.4");
    EXPECT_FALSE(page->chartArea()->isHidden());
    EXPECT_EQ(page->barChart()->dataSize(), size_t(7));
    ASSERT_EQ(page->tableModel()->rowCount(), 7);
    EXPECT_EQ(page->tableModel()->item(0, 1)->text(), LoadStringFromID(1326) + "(1.29)");
    EXPECT_EQ(page->tableModel()->item(6, 2)->text(), QString::number(seeded(1, 7, true, 2).at(6)));
    EXPECT_EQ(page->tableModel()->horizontalHeaderItem(2)->text(), LoadStringFromID(1494));
    EXPECT_EQ(sim.count("ai-stat", "api=cc-set"), 1);
    EXPECT_EQ(sim.count("ai-stat", "ch=1 kind=1"), 1);

    // The line chart redraws the same counts without asking again.
    page->chartBox()->setCurrentIndex(1);
    EXPECT_EQ(page->chartStack()->currentIndex(), 1);
    EXPECT_EQ(page->lineCurve()->dataSize(), size_t(7));
    EXPECT_EQ(sim.count("ai-stat", "api=cc-set"), 1);

    QTemporaryDir dir;
    BvStatsExport::pathSeam() = [&] { return dir.path() + "/week.report"; };
    page->exportButton()->click();
    BvStatsExport::pathSeam() = nullptr;
    QProcess py;
    py.start("/usr/bin/python3", {"-c",
                                  "import openpyxl,sys\n"
                                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                  "print(ws.max_row, ws['A2'].data_type, ws['B2'].value, ws['C8'].data_type, ws['C8'].value)",
                                  dir.path() + "/week.xlsx"});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
              QString("8 s 2024-01-29 n %1").arg(seeded(1, 7, true, 2).at(6)));
}

TEST_F(ChartsSimTest, MonthlyLeapFebruaryAndTheRefusals)
{
    DeviceIteminfo *d = statsDevice({"--ai-stat-channels", "0"});
    ASSERT_NE(d, nullptr) << sim.lines().join('\n').toStdString();
    openCross();
    page->onChannelChecked(channels[0], true);
    page->dateBox()->setDate(QDate(2024, 2, 10));
    page->reportBox()->setCurrentIndex(2);
    page->searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return page->counts().size() == 29; }));
    EXPECT_EQ(page->counts(), seeded(0, 29, false, 0));
    EXPECT_EQ(page->axisTexts().size(), 29);

    // A channel that counts nothing: no report is asked for.
    page->onChannelChecked(channels[2], true);
    EXPECT_EQ(page->channel(), channels[2]);
    page->searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return lastToast() == LoadStringFromID(1592); }));
    EXPECT_EQ(sim.count("ai-stat", "api=cc-set"), 1);

    // Unchecked: the device stays connected, its support reply says no channel is chosen.
    page->onChannelChecked(channels[2], false);
    EXPECT_EQ(page->channel(), nullptr);
    EXPECT_EQ(page->device(), d);
    page->searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return lastToast() == LoadStringFromID(626); }));
    EXPECT_EQ(sim.count("ai-stat", "api=cc-get"), 3);
    EXPECT_EQ(sim.count("ai-stat", "api=cc-set"), 1);

    // A device that does not announce cross counting hides the result and says so.
    page->onChannelChecked(channels[0], true);
    d->m_bSupportAiCc = false;
    Msg().toastPopup() ? Msg().toastPopup()->textLabel()->clear() : void();
    page->searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return lastToast() == LoadStringFromID(1592); }));
    EXPECT_TRUE(page->chartArea()->isHidden());
}

// A chosen channel that leaves the tree while its search is out (its device deleted): the
// support reply finds no channel, says so and asks for no report; choosing another channel then
// works as before.
TEST_F(ChartsSimTest, ACrossChannelRemovedDuringItsSearchIsNoLongerChosen)
{
    DeviceIteminfo *d = statsDevice();
    ASSERT_NE(d, nullptr) << sim.lines().join('\n').toStdString();
    openCross();
    page->onChannelChecked(channels[1], true);
    page->searchButton()->click();
    delete channels.takeAt(1);
    EXPECT_EQ(page->channel(), nullptr);
    ASSERT_TRUE(waitFor([&] { return lastToast() == LoadStringFromID(626); }));
    EXPECT_EQ(sim.count("ai-stat", "api=cc-get"), 1);
    EXPECT_EQ(sim.count("ai-stat", "api=cc-set"), 0);

    page->onChannelChecked(channels[0], true);
    EXPECT_EQ(page->channel(), channels[0]);
    page->searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return page->counts().size() == 24; })) << sim.lines().join('\n').toStdString();
    EXPECT_EQ(sim.count("ai-stat", "api=cc-set"), 1);
}

// The host's one waiting dialog opens with the request and closes with the reply.
TEST_F(ChartsSimTest, HostWaitsForTheCrossReply)
{
    DeviceIteminfo *d = statsDevice();
    ASSERT_NE(d, nullptr);
    bvDataAnalysis host;
    host.show();
    bvDataAnalysisCross *cross = host.crossPage();
    host.tabButton(bvDataAnalysis::CrossTab)->click();
    EXPECT_EQ(host.stack()->currentIndex(), 3);
    cross->onChannelChecked(channels[3], true);
    // The dialog runs modally: the reply arrives inside its loop and ends it.
    cross->searchButton()->click();
    EXPECT_EQ(host.waitingDialog(), nullptr);
    ASSERT_TRUE(waitFor([&] { return cross->counts().size() == 24; }));
    EXPECT_EQ(cross->counts(), seeded(3, 24, false, 0));
    EXPECT_EQ(host.waitingDialog(), nullptr);
    EXPECT_FALSE(host.waitTimer()->isActive());
}

TEST_F(ChartsSimTest, SpaceHeatMapPaintsOverTheChannelPicture)
{
    DeviceIteminfo *d = statsDevice({"--ai-heat-size", "192x108"});
    ASSERT_NE(d, nullptr);
    const QJsonObject support = ask(d, "/API/AI/HeatMapStatistics/Get", {}, 2);
    EXPECT_TRUE(BvStatsReplies::heatMapSupported(support, d->getBoardChName(1)))
        << d->getBoardChName(1).toStdString() << QJsonDocument(support).toJson().toStdString();
    const QJsonObject reply =
        ask(d, "/API/AI/HeatMapStatistics/Set",
            QJsonObject{{"channel_info", QJsonObject{{"CH2", QJsonObject{{"heat_map_type", 1},
                                                                         {"search_date", "2024-05-06"}}}}}},
            1);
    const BvStatsReplies::HeatMap m = BvStatsReplies::heatMap(reply, 1);
    ASSERT_EQ(m.type, 1);
    ASSERT_EQ(m.cells.size(), 192 * 108);
    EXPECT_EQ(uchar(m.cells.at(3 * 192 + 5)), (16 * 5 + 8 * 3) % 256);
    QPixmap background;
    ASSERT_TRUE(background.loadFromData(m.background));
    bvHeatMapViewer viewer;
    viewer.resize(960, 582);
    viewer.show();
    viewer.setBackgroundImage(background);
    viewer.setHeatMapSize(m.width, m.height);
    viewer.setHeatMapData(m.cells);
    EXPECT_EQ(viewer.heatLayer().size(), QSize(192, 108));
    const QImage shot = viewer.grab().toImage();
    // The top-left cell is 0 (transparent): the picture shows there, not the empty fill.
    EXPECT_NE(shot.pixelColor(1, 3), QColor(245, 247, 248));

    // A time map charts its counts; a grid whose sizes do not match its values is dropped.
    const QJsonObject time =
        ask(d, "/API/AI/HeatMapStatistics/Set",
            QJsonObject{{"channel_info", QJsonObject{{"CH1", QJsonObject{{"heat_map_type", 0},
                                                                         {"report_type", "Annual report"},
                                                                         {"search_date", "2024-05-06"}}}}}},
            1);
    const BvStatsReplies::HeatMap t = BvStatsReplies::heatMap(time, 0);
    ASSERT_EQ(t.timeMap.size(), 12);
    EXPECT_EQ(t.timeMap.at(11), (11 * 1 + 2 * 11) % 31);
}

TEST_F(ChartsSimTest, BrokenHeatGridFromTheDeviceIsRefused)
{
    DeviceIteminfo *d = statsDevice(
        {"--ai-heat-raw", R"({"heat_map_type":1,"heat_map_width":100000,"heat_map_height":100000,"space_heat_map":[1,2,3]})"});
    ASSERT_NE(d, nullptr);
    const QJsonObject reply = ask(
        d, "/API/AI/HeatMapStatistics/Set",
        QJsonObject{{"channel_info", QJsonObject{{"CH1", QJsonObject{{"heat_map_type", 1}}}}}}, 1);
    ASSERT_FALSE(reply.isEmpty());
    const BvStatsReplies::HeatMap m = BvStatsReplies::heatMap(reply, 0);
    EXPECT_TRUE(m.cells.isEmpty());
    bvHeatMapViewer viewer;
    viewer.setHeatMapSize(m.width, m.height);
    viewer.setHeatMapData(m.cells);
    EXPECT_TRUE(viewer.heatLayer().isNull());
}

TEST_F(ChartsSimTest, FaceRecordsByGroupAndObjectCountsByType)
{
    DeviceIteminfo *d = statsDevice({"--ai-stat-records", "2000"});
    ASSERT_NE(d, nullptr);
    const BvReportPeriod::Range week = BvReportPeriod::range(BvReportPeriod::Week, QDateTime(QDate(2024, 5, 8), QTime(9, 0)));
    const QString fmt = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const BvStatsReplies::FaceSearch found = BvStatsReplies::faceSearch(
        ask(d, "/API/AI/FaceStatistics/Search",
            QJsonObject{{"Engine", 1}, {"StartTime", week.start.toString(fmt)}, {"EndTime", week.end.toString(fmt)},
                        {"Chn", QJsonArray{0, 1}}, {"Group", QJsonArray{3, 5}}},
            5));
    ASSERT_EQ(found.result, 0);
    ASSERT_EQ(found.count, 2000);
    const QJsonObject records = ask(d, "/API/AI/FaceStatistics/Get",
                                    QJsonObject{{"StartIndex", 0}, {"Count", found.count}, {"Engine", 1}}, 6);
    const BvStatsReplies::FaceStatistics f =
        BvStatsReplies::faceStatistics(records, BvReportPeriod::Week, week.labels.size(), {3, 5, 7});
    EXPECT_EQ(f.records, 2000);
    // Spread evenly over the week's seven days, alternating between the two groups.
    int total = 0;
    for (int c : f.slotCounts) {
        EXPECT_GE(c, 285);
        EXPECT_LE(c, 286);
        total += c;
    }
    EXPECT_EQ(total, 2000);
    EXPECT_EQ(f.groupCounts, (QMap<int, int>{{3, 1000}, {5, 1000}, {7, 0}}));

    QJsonArray points;
    const BvReportPeriod::Range day = BvReportPeriod::range(BvReportPeriod::Day, QDateTime(QDate(2024, 5, 8), QTime(9, 0)));
    for (int h = 0; h <= 24; ++h)
        points.append(day.start.addSecs(3600 * h).toString(fmt));
    const BvStatsReplies::ObjectCounts o = BvStatsReplies::objectCounts(ask(
        d, "/API/AI/ObjectStatistics/Get",
        QJsonObject{{"Engine", 1}, {"TimePoints", points}, {"Type", QJsonArray{1, 4}}, {"Chn", QJsonArray{0}}}, 7));
    ASSERT_EQ(o.result, 0);
    ASSERT_EQ(o.counts.size(), 24);
    for (int p : {0, 5, 23})
        EXPECT_EQ(o.counts.at(p), (1 + 2 * p + 1) % 13 + (4 + 2 * p + 1) % 13) << p;
}

// The heat-map tab: a space map over the channel's picture, then a time map charted and exported.
TEST_F(ChartsSimTest, HeatMapTabPaintsSpaceAndChartsTimeMaps)
{
    DeviceIteminfo *d = statsDevice({"--ai-heat-size", "32x18"});
    ASSERT_NE(d, nullptr);
    bvDataAnalysisHeatMap heat;
    heat.resize(1200, 800);
    heat.show();
    heat.onChannelChecked(channels[2], true);
    heat.dateBox()->setDate(QDate(2024, 2, 10));
    heat.searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return !heat.viewer()->heatLayer().isNull(); })) << sim.lines().join('\n').toStdString();
    EXPECT_EQ(heat.viewer()->heatLayer().size(), QSize(32, 18));
    EXPECT_FALSE(heat.viewer()->background().isNull());
    EXPECT_EQ(heat.stack()->currentIndex(), 1);
    EXPECT_EQ(sim.count("ai-stat", "api=heat-set ch=2 kind=space"), 1);

    heat.mapTypeBox()->setCurrentIndex(1);
    heat.reportBox()->setCurrentIndex(2);
    EXPECT_TRUE(heat.startHour()->isHidden());
    heat.searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return heat.heatValues().size() == 29; }));
    EXPECT_EQ(heat.heatValues().at(28), (11 * 3 + 2 * 28) % 31);
    EXPECT_EQ(heat.axisTexts().size(), 29);
    EXPECT_FALSE(heat.exportButton()->isHidden());
    QTemporaryDir dir;
    BvStatsExport::pathSeam() = [&] { return dir.path() + "/heat"; };
    heat.exportButton()->click();
    BvStatsExport::pathSeam() = nullptr;
    QProcess py;
    py.start("/usr/bin/python3", {"-c",
                                  "import openpyxl,sys\n"
                                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                  "print(ws.max_row, ws['B30'].value, ws['C30'].data_type)",
                                  dir.path() + "/heat.xlsx"});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), "30 2024-02-29 n");
}

// Unticking the heat map's channel lets go of its device: the device's replies no longer reach
// the tab, and a search asks for a channel (text 626) without a request to the device. Ticking
// it again takes the device back.
TEST_F(ChartsSimTest, UntickingTheHeatMapChannelReleasesItsDevice)
{
    DeviceIteminfo *d = statsDevice();
    ASSERT_NE(d, nullptr);
    bvDataAnalysisHeatMap heat;
    heat.resize(1200, 800);
    heat.show();
    QSignalSpy stops(&heat, &bvDataAnalysisHeatMap::stopWaitsig);
    struct Step
    {
        bool ticked;
        int heard;  // replies of the device the tab takes
    };
    for (const Step &step : {Step{true, 1}, Step{false, 0}, Step{true, 1}}) {
        heat.onChannelChecked(channels[1], step.ticked);
        stops.clear();
        // Another statistics tab's failed request on the same device.
        emit d->sendHttpObjSigConfig(5, QJsonObject(), 1);
        EXPECT_EQ(stops.count(), step.heard) << (step.ticked ? "ticked" : "unticked");
    }
    heat.onChannelChecked(channels[1], false);
    const int asked = sim.count("ai-stat", "api=heat-get");
    QSignalSpy starts(&heat, &bvDataAnalysisHeatMap::startWaitsig);
    if (Widget_Popup *p = Msg().toastPopup())
        p->textLabel()->clear();
    heat.searchButton()->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(626));
    EXPECT_EQ(starts.count(), 0) << "no request was handed to the device";
    // Ticked again, one search asks the device once: the unticked one sent nothing.
    heat.onChannelChecked(channels[1], true);
    heat.searchButton()->click();
    EXPECT_EQ(starts.count(), 1);
    ASSERT_TRUE(waitFor([&] { return stops.count() >= 1 && sim.count("ai-stat", "api=heat-get") > asked; }));
    EXPECT_EQ(sim.count("ai-stat", "api=heat-get"), asked + 1);
}

// The human and vehicle tab: a quarter of the checked channels' counts of all six types.
TEST_F(ChartsSimTest, HumanVehicleTabChartsAQuarterByType)
{
    DeviceIteminfo *d = statsDevice();
    ASSERT_NE(d, nullptr);
    bvDataAnalysisHumanVehicle hv;
    hv.resize(1200, 800);
    hv.show();
    hv.setCheckedChannels([this] { return QList<bvChannelData *>{channels[0], channels[2]}; });
    hv.onFaceStatisticsChanged(d);
    hv.periodBox()->setCurrentIndex(3);
    hv.dateBox()->setDate(QDate(2024, 5, 8));
    hv.searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return hv.counts().size() == 3; })) << sim.lines().join('\n').toStdString();
    EXPECT_EQ(hv.labels(), QStringList({"4", "5", "6"}));
    EXPECT_EQ(sim.count("ai-stat", "api=object-get ch=0,2 kind=3"), 1);
    for (int p = 0; p < 3; ++p) {
        int expected = 0;
        for (int t = 1; t <= 6; ++t)
            expected += (t + 2 * p + 2) % 13;
        EXPECT_EQ(hv.counts().at(p), expected) << p;
    }
    EXPECT_FALSE(hv.chartArea()->isHidden());
    EXPECT_EQ(hv.barChart()->dataSize(), size_t(3));
    QTemporaryDir dir;
    BvStatsExport::pathSeam() = [&] { return dir.path() + "/objects.x"; };
    hv.exportButton()->click();
    BvStatsExport::pathSeam() = nullptr;
    QProcess py;
    py.start("/usr/bin/python3", {"-c",
                                  "import openpyxl,sys\n"
                                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                  "print(ws.max_row, ws['A2'].value, ws['B4'].value, ws['C2'].data_type, ws['D2'].value)",
                                  dir.path() + "/objects.xlsx"});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
              "4 2024-04-01 00:00:00 2024-06-30 23:59:59 n front");
}

// The human and vehicle tab lets its searched device go: the channels ticked in the tree are
// unticked, a later reply of that device (another page's search of the same index) is not the
// tab's, and Export has nothing to write until the next search.
TEST_F(ChartsSimTest, HumanVehicleTabLetsItsDeviceGo)
{
    DeviceIteminfo *d = statsDevice();
    ASSERT_NE(d, nullptr);
    bvTreeModel tree;
    tree.hooks().devices = [d] { return QList<DeviceIteminfo *>{d}; };
    // The device root (1), the custom root (2) and the recorder's group.
    bvGroupRow root, custom, front;
    root.ID = 1;
    root.Name = QStringLiteral("root");
    root.GroupType = 1;
    custom.ID = 2;
    custom.Name = QStringLiteral("custom");
    custom.GroupType = 2;
    front.ID = 10;
    front.Name = QStringLiteral("front");
    front.parentID = 1;
    front.GroupType = 1;
    QVector<bvChannelRow> rows;
    for (quint64 n = 0; n < 4; ++n) {
        bvChannelRow r;
        r.ID = 100 + n;
        r.GroupID = 10;
        r.DeviceID = 7;
        r.NO = n;
        r.Name = QStringLiteral("CH%1").arg(n + 1);
        rows << r;
    }
    bool built = false;
    tree.copyGroupData({root, custom, front});
    tree.copyChannelData(rows);
    tree.initModel([&built] { built = true; });
    tree.finishBuild();
    ASSERT_TRUE(built);
    // The recorder is logged in: its group shows online, as the device states mark it.
    ASSERT_NE(tree.getGroupByGrpID(10), nullptr);
    tree.getGroupByGrpID(10)->m_offline = 0;

    bvDataAnalysisHumanVehicle hv(nullptr, &tree);
    hv.resize(1200, 800);
    hv.show();
    // Ticked as the tab's tree delegate ticks them.
    for (quint64 id : {quint64(100), quint64(102)})
        ASSERT_TRUE(tree.setData(tree.getModelIndex(tree.getChForID(id)), Qt::Checked, FaceStatisticsCheckRole));
    ASSERT_EQ(tree.faceStatisticsList().size(), 2);
    hv.periodBox()->setCurrentIndex(3);
    hv.dateBox()->setDate(QDate(2024, 5, 8));
    hv.searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return hv.counts().size() == 3; })) << sim.lines().join('\n').toStdString();
    EXPECT_EQ(sim.count("ai-stat", "api=object-get ch=0,2 kind=3"), 1);

    hv.setCurDevice();
    EXPECT_TRUE(tree.faceStatisticsList().isEmpty());
    for (quint64 id : {quint64(100), quint64(102)})
        EXPECT_EQ(tree.getModelIndex(tree.getChForID(id)).data(FaceStatisticsCheckRole).toInt(), 0) << id;

    QJsonArray points;
    for (int h = 0; h <= 24; ++h)
        points.append(QDateTime(QDate(2024, 5, 8), QTime(0, 0)).addSecs(h * 3600).toString("yyyy-MM-dd hh:mm:ss"));
    const QJsonObject later = ask(d, "/API/AI/ObjectStatistics/Get",
                                  {{"Engine", 1}, {"TimePoints", points}, {"Type", QJsonArray{1}}, {"Chn", QJsonArray{1}}}, 7);
    ASSERT_FALSE(later.isEmpty()) << "the device answered";
    EXPECT_EQ(hv.counts().size(), 3) << "the device's later reply reached the tab";

    QTemporaryDir dir;
    bool chosen = false;
    BvStatsExport::pathSeam() = [&] {
        chosen = true;
        return dir.path() + "/objects.x";
    };
    hv.exportButton()->click();
    BvStatsExport::pathSeam() = nullptr;
    EXPECT_FALSE(chosen) << "Export wrote the device it let go";
}

// The face tab: a week of two groups' recognitions as bars, a pie with its legend rows, and
// the export with a column per group and the summary row.
TEST_F(ChartsSimTest, FaceTabCountsGroupsIntoBarsPieAndLegend)
{
    // The logged-in device gets its face client, as in the application.
    FaceOperateObj::installDeviceHooks();
    DeviceIteminfo *d = statsDevice({"--ai-stat-records", "2000"});
    ASSERT_NE(d, nullptr);
    d->m_bSupportFaceConfig = true;
    d->m_faceGroupMap = {{3, QJsonObject{{"Id", 3}, {"Name", "Staff"}}}, {5, QJsonObject{{"Id", 5}, {"Name", "VIP"}}}};
    bvDataAnalysisFace face;
    face.resize(1200, 800);
    face.show();
    face.setCheckedChannels([this] { return QList<bvChannelData *>{channels[1]}; });
    face.onFaceStatisticsChanged(d);
    face.groupButton()->click();
    ASSERT_TRUE(face.groupChooser()->isVisible());
    QList<QListWidgetItem *> rows = face.groupChooser()->getItems();
    ASSERT_FALSE(rows.isEmpty());
    for (QListWidgetItem *row : rows)
        row->setCheckState(Qt::Checked);
    // Closing the chooser reports its ticks; opening it again for the same device keeps them.
    for (int opening = 0; opening < 2; ++opening) {
        face.groupChooser()->hide();
        EXPECT_EQ(face.groupIds(), QList<qint64>({3, 5})) << opening;
        face.groupButton()->click();
        ASSERT_EQ(face.groupChooser()->getItems().size(), rows.size());
        for (QListWidgetItem *row : face.groupChooser()->getItems())
            EXPECT_EQ(row->checkState(), Qt::Checked) << opening;
    }
    face.groupChooser()->hide();
    EXPECT_EQ(face.groupIds(), QList<qint64>({3, 5}));
    face.reportBox()->setCurrentIndex(1);
    face.dateBox()->setDate(QDate(2024, 5, 8));
    face.searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return face.total() == 2000; })) << sim.lines().join('\n').toStdString();
    EXPECT_EQ(face.groupCounts(), (QMap<int, int>{{3, 1000}, {5, 1000}}));
    EXPECT_EQ(face.slotCounts().size(), 7);
    EXPECT_EQ(face.barChart()->dataSize(), size_t(7));
    EXPECT_EQ(face.pie()->data(), (QMap<quint64, double>{{0, 1000}, {1, 1000}}));
    ASSERT_EQ(face.legend()->count(), 2);
    auto *first = qobject_cast<BvPieProportionItem *>(face.legend()->itemWidget(face.legend()->item(0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nameLabel()->text(), "Staff");
    EXPECT_EQ(first->percentageLabel()->text(), "50.00%");
    QTemporaryDir dir;
    BvStatsExport::pathSeam() = [&] { return dir.path() + "/faces.final.xlsx"; };
    face.exportButton()->click();
    BvStatsExport::pathSeam() = nullptr;
    QProcess py;
    py.start("/usr/bin/python3", {"-c",
                                  "import openpyxl,sys\n"
                                  "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                  "print(ws.max_row, ws['C1'].value, ws['D1'].value, ws['F1'].value, ws['A2'].value,"
                                  " ws['C2'].data_type, ws['A10'].value, ws['C10'].value, ws['F10'].value)",
                                  dir.path() + "/faces.xlsx"});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
              "10 Staff VIP Summary 2024-05-06 00:00:00 n Summary 1000 2000");
}

// The face tab's group refresh on a device of the HTTP API: the chooser ends its "Updating..."
// with the device's list of now, so a group renamed on the device is chosen by its new name.
TEST_F(ChartsSimTest, FaceTabGroupRefreshEndsWithTheDevicesNewList)
{
    FaceOperateObj::installDeviceHooks();
    DeviceIteminfo *d = statsDevice();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(FaceOperateObj::ofDevice(d), nullptr);
    d->m_bSupportFaceConfig = true;
    d->http()->postAPI("/API/AI/FDGroup/Modify",
                       QJsonObject{{"msgType", "AI_modifyGroup"},
                                   {"data", QJsonObject{{"MsgId", "FaceID_renameGroup_VMS"},
                                                        {"Group", QJsonArray{QJsonObject{{"Id", 2}, {"Name", "Visitors"}}}}}}},
                       FaceOperateObj::kFaceSearchIndex, 20, -1);
    ASSERT_TRUE(waitFor([&] { return sim.count("face-library", "modify-group") == 1; }))
        << sim.lines().join('\n').toStdString();
    bvDataAnalysisFace face;
    face.resize(1200, 800);
    face.show();
    face.onFaceStatisticsChanged(d);
    // What the client held before the rename (a list that came at the login included).
    waitFor([&] { return d->m_faceGroupsLoaded; }, 3000);
    d->m_faceGroupMap = {{1, QJsonObject{{"Id", 1}, {"Name", "Allow list"}}},
                         {2, QJsonObject{{"Id", 2}, {"Name", "Block list"}}}};
    face.updateFaceGrpInfo(quint64(d->ID));
    face.groupButton()->click();
    AlarmGrpWidget *chooser = face.groupChooser();
    ASSERT_TRUE(chooser->isVisible());
    chooser->updateButton()->click();
    EXPECT_EQ(chooser->statusLabel()->text(), LoadStringFromID(1347));
    ASSERT_TRUE(waitFor([&] { return chooser->statusLabel()->text() == LoadStringFromID(1348); }))
        << "the refresh never ended";
    QStringList names;
    QListWidgetItem *visitors = nullptr;
    for (QListWidgetItem *row : chooser->getItems()) {
        names << row->text();
        if (row->text() == "Visitors")
            visitors = row;
    }
    EXPECT_EQ(names.mid(1), QStringList({"Allow list", "Visitors", "VIP", "Stranger"}));
    ASSERT_NE(visitors, nullptr);
    visitors->setCheckState(Qt::Checked);
    chooser->hide();
    EXPECT_EQ(face.groupIds(), QList<qint64>{2});
}

// The face search asks for the searched device's own checked channels only: with channels of
// another device alone it sends none.
TEST_F(ChartsSimTest, FaceSearchSendsOnlyTheSearchedDevicesChannels)
{
    FaceOperateObj::installDeviceHooks();
    DeviceIteminfo *d = statsDevice({"--ai-stat-records", "10"});
    ASSERT_NE(d, nullptr);
    d->m_bSupportFaceConfig = true;
    bvChannelData other;  // channel 3 of another device
    other.m_chNo = 3;
    other.m_deviceID = 99;
    bvDataAnalysisFace face;
    face.onFaceStatisticsChanged(d);
    const struct
    {
        QList<bvChannelData *> checked;
        const char *sent;
    } cases[] = {{{channels[1], &other, channels[2]}, "api=face-search ch=1,2"}, {{&other}, "api=face-search ch=-"}};
    for (const auto &c : cases) {
        face.setCheckedChannels([&c] { return c.checked; });
        const int before = sim.count("ai-stat", c.sent);
        face.searchButton()->click();
        EXPECT_TRUE(waitFor([&] { return sim.count("ai-stat", c.sent) == before + 1; })) << c.sent;
    }
}

// The four statistics tabs of page 19 searched as a user does, each against what its search
// meets: the tab's search button, the toast it leaves and whether its waiting dialog closes.
class StatsTabs
{
public:
    StatsTabs()
    {
        for (QWidget *w : std::initializer_list<QWidget *>{&cross, &heat, &face, &hv}) {
            w->resize(1200, 800);
            w->show();
        }
    }
    StatsTabs(DeviceIteminfo *d, const QList<bvChannelData *> &channels) : StatsTabs()
    {
        d->m_bSupportFaceConfig = true;
        d->m_faceGroupMap = {{3, QJsonObject{{"Id", 3}, {"Name", "Staff"}}}};
        cross.onChannelChecked(channels[0], true);
        heat.onChannelChecked(channels[0], true);
        face.setCheckedChannels([c = channels[0]] { return QList<bvChannelData *>{c}; });
        face.onFaceStatisticsChanged(d);
        hv.setCheckedChannels([c = channels[0]] { return QList<bvChannelData *>{c}; });
        hv.onFaceStatisticsChanged(d);
    }
    // Clicks the tab's search and waits for a toast; the toast text, empty when none came.
    template <class Page>
    QString search(Page &page, QPushButton *button)
    {
        if (Widget_Popup *p = Msg().toastPopup())
            p->textLabel()->clear();
        QSignalSpy starts(&page, &Page::startWaitsig), stops(&page, &Page::stopWaitsig);
        button->click();
        bvtest::waitUntil([] { return !lastToast().isEmpty(); }, 10000);
        // Every waiting dialog opened is closed again.
        waitsClosed = waitsClosed && stops.count() >= starts.count();
        return lastToast();
    }
    QString searchCross() { return search(cross, cross.searchButton()); }
    QString searchHeat() { return search(heat, heat.searchButton()); }
    QString searchFace() { return search(face, face.searchButton()); }
    QString searchObjects() { return search(hv, hv.searchButton()); }

    bvDataAnalysisCross cross;
    bvDataAnalysisHeatMap heat;
    bvDataAnalysisFace face;
    bvDataAnalysisHumanVehicle hv;
    bool waitsClosed = true;
};

// A search before any channel is chosen asks for one on every tab.
TEST_F(ChartsSimTest, SearchesWithoutAChannelAskForOne)
{
    StatsTabs tabs;
    const QString choose = LoadStringFromID(626);
    EXPECT_EQ(tabs.searchCross(), choose);
    EXPECT_EQ(tabs.searchHeat(), choose);
    EXPECT_EQ(tabs.searchFace(), choose);
    EXPECT_EQ(tabs.searchObjects(), choose);
    EXPECT_TRUE(tabs.waitsClosed);
}

// A recorder without its HTTP API, then one that went away after its login: a request to
// either never leaves, so each tab says why at once instead of waiting for a reply.
TEST_F(ChartsSimTest, SearchesOfAnOfflineRecorderSaySo)
{
    DeviceIteminfo *d = statsDevice();
    ASSERT_NE(d, nullptr);
    StatsTabs tabs(d, channels);
    const struct
    {
        int text;
        std::function<void()> make;
    } states[] = {{1637, [&] { d->m_IsHttps = 2; }},
                  {1901,
                   [&] {
                       d->m_IsHttps = 0;
                       sim.stop();
                       ASSERT_TRUE(waitFor([&] { return !d->isOnlineDev(); }, 30000));
                   }}};
    for (const auto &state : states) {
        state.make();
        const QString why = LoadStringFromID(state.text);
        EXPECT_EQ(tabs.searchCross(), why);
        EXPECT_EQ(tabs.searchHeat(), why);
        EXPECT_EQ(tabs.searchFace(), why);
        EXPECT_EQ(tabs.searchObjects(), why);
        EXPECT_TRUE(tabs.waitsClosed) << state.text;
        EXPECT_EQ(sim.count("ai-stat"), 0) << state.text;
    }
}

// A recorder that refuses: each tab shows its refusal, and a space grid that does not match its
// sizes is a failure too, not an empty map.
TEST_F(ChartsSimTest, RefusedSearchesShowTheirTexts)
{
    // The first run refuses each tab's first request, the second the request after it.
    const struct
    {
        const char *refuse;
        int cross, heat, face, objects;
    } runs[] = {{"cc-get,heat-get,face-search,object-get", 1592, 1591, 1518, 1521},
                {"cc-set,heat-set,face-get", 1592, 1591, 1519, 0}};
    bvtest::DevSim sims[3];
    int run = 0;
    for (const auto &r : runs) {
        bvtest::DevSim &sim = sims[run++];
        DeviceIteminfo *d = statsDevice({"--ai-stat-refuse", r.refuse}, &sim);
        ASSERT_NE(d, nullptr) << r.refuse;
        {
            StatsTabs tabs(d, channels);
            EXPECT_EQ(tabs.searchCross(), LoadStringFromID(r.cross)) << r.refuse;
            EXPECT_TRUE(tabs.waitsClosed) << r.refuse;
            EXPECT_EQ(tabs.searchHeat(), LoadStringFromID(r.heat)) << r.refuse;
            EXPECT_TRUE(tabs.waitsClosed) << r.refuse;
            EXPECT_EQ(tabs.searchFace(), LoadStringFromID(r.face)) << r.refuse;
            EXPECT_TRUE(tabs.waitsClosed) << r.refuse;
            if (r.objects) {
                EXPECT_EQ(tabs.searchObjects(), LoadStringFromID(r.objects)) << r.refuse;
                EXPECT_TRUE(tabs.waitsClosed) << r.refuse;
            }
            for (const QString &api : QString::fromLatin1(r.refuse).split(','))
                EXPECT_EQ(sim.count("ai-stat-refused", "api=" + api + " reason=refuse"), 1) << api.toStdString();
        }
        for (DeviceIteminfo *old : devices) {
            old->logout(false);
            delete old;
        }
        devices.clear();
        qDeleteAll(channels);
        channels.clear();
        sim.stop();
    }

    // A space grid whose values do not fill its sizes is refused, and the tab says so.
    DeviceIteminfo *d = statsDevice(
        {"--ai-heat-raw", R"({"heat_map_type":1,"heat_map_width":4,"heat_map_height":3,"space_heat_map":[1,2,3]})"},
        &sims[2]);
    ASSERT_NE(d, nullptr);
    StatsTabs tabs(d, channels);
    EXPECT_EQ(tabs.searchHeat(), LoadStringFromID(1515));
    EXPECT_TRUE(tabs.heat.viewer()->heatLayer().isNull());
}

// The counting scenario's statistics: channels from the real-time reply, the page's own
// request, and the day's counts of the simulator into pies and series.
TEST_F(ChartsSimTest, ScenarioStatisticsOfTheDay)
{
    DeviceIteminfo *d = statsDevice({"--scene", "--control"});
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(sim.control("scene-count ch=1 in=5 out=2"));
    bvSceneSearch page;
    page.show();
    page.m_pCurDevice = d;
    // What the host does with the replies of the scenario's requests.
    QObject::connect(d, &DeviceIteminfo::sendHttpObjSigAISceneCC, &page, [&](int index, QJsonObject obj, int res) {
        if (index == 89)
            page.analyseAppealobj(obj);
        else if (index == 90 && res == 0)
            page.analyseSearchCCScenario(obj);
    });
    d->http()->postAPI("/API/AI/Scenario/CC/RealTime/Get",
                       QJsonObject{{"version", "1.0"}, {"data", QJsonObject{{"msgType", "get_CCScenario_RTData"}}}}, 89, 20,
                       -1);
    ASSERT_TRUE(waitFor([&] { return page.channelList()->count() == 4; }));
    QListWidgetItem *second = page.channelList()->item(1);
    second->setCheckState(Qt::Checked);
    emit page.channelList()->itemClicked(second);
    page.searchButton()->click();
    ASSERT_TRUE(waitFor([&] { return page.enterSeries().size() == 24; })) << sim.lines().join('\n').toStdString();
    EXPECT_EQ(sim.count("scene-statistics", "channels=1"), 1);
    int entered = 0, left = 0;
    for (int i = 0; i < 24; ++i) {
        entered += page.enterSeries().at(i);
        left += page.exitSeries().at(i);
    }
    EXPECT_EQ(entered, 5);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(page.enterPie()->data().value(1), 5.0);
    EXPECT_EQ(page.exitPie()->data().value(1), 2.0);
}

}  // namespace charts_sim_test
