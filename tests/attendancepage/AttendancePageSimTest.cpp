// The attendance page against the simulator's attendance device over its HTTP API, headless:
// the matched snapshots of the chosen persons come in pages of 200, fill the table of persons by
// days, show on the time line, and export with one column per date.
#include "FaceSimFixture.h"

#include "BvPlay/BvPlay.h"
#include "attendance/BvAttendanceObj.h"
#include "attendance/BvAttendanceTableModel.h"
#include "attendancepage/BvAttendance.h"
#include "attendancepage/BvAttendanceDetail.h"
#include "attendancepage/BvAttendanceTableDelegate.h"
#include "attendancepage/BvAttendanceTimeLine.h"
#include "attendancepage/FaceOption.h"
#include "attendancepage/SelAttendancePicDialog.h"
#include "faceui/AlarmGrpWidget.h"
#include "faceui/BvFaceImageWidget.h"
#include "faceui/BvSearchPicWidget.h"
#include "faceui/bvPicSelwidget.h"
#include "widgets/buttons/SSToolButton.h"
#include "base/XmlLanguage.h"
#include "common/NodeTestServices.h"
#include "attendancepage/bvAttendanceCompareWidget.h"
#include "attendancepage/bvAttendanceFaceImageWidget.h"
#include "faceui/BvFacePlaybackWidget.h"
#include "videowindow/PlaybackEnv.h"
#include "tree/BvEquipmentModel.h"
#include "utils/BvSpreadsheet.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTest>

namespace face_client_sim_test {

namespace {

QString cell(const BvSpreadsheet &book, int row, int column)
{
    const BvSpreadsheet::Worksheet *s = book.sheet(book.sheetNames().value(0));
    if (!s)
        return QStringLiteral("<no sheet>");
    const QVariant v = s->cellAt(row, column);
    return v.type() == QVariant::String ? v.toString() : QStringLiteral("<not text>");
}

QList<QJsonObject> persons(std::initializer_list<int> ids)
{
    QList<QJsonObject> out;
    for (int id : ids)
        out << QJsonObject{{"Id", id}, {"Name", QStringLiteral("Person %1").arg(id)}, {"GrpId", 1},
                           {"Age", 30 + id}, {"Sex", id % 3}, {"Country", "NL"}, {"Job", "Guard"}, {"Remark", "r"},
                           {"Image1", QStringLiteral("not a picture")}};
    return out;
}

}  // namespace

class AttendancePageSimTest : public FaceClientSimTest
{
protected:
    static void SetUpTestSuite()
    {
        FaceClientSimTest::SetUpTestSuite();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override
    {
        FaceClientSimTest::SetUp();
        zone = std::make_unique<bvtest::ScopedZone>("UTC");
        PlaybackEnv::Seams &s = PlaybackEnv::seams();
        s.toast = [this](int id) { toasts.append(id); };
        s.playbackRight = [this](bvChannelData *) { return mayPlay; };
        bvtest::nodeServices().deviceByIdFn = [this](quint64 id) -> DeviceIteminfo * {
            return registry ? registry->getDevItemByID(id) : nullptr;
        };
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        registry = std::make_unique<BvEquipmentModel>();
        model = std::make_unique<BvAttendanceTableModel>();
    }
    void TearDown() override
    {
        BvAttendance::saveFileSeam() = nullptr;
        page.reset();
        checked.clear();
        model.reset();
        registry.reset();
        PlaybackEnv::seams() = PlaybackEnv::Seams();
        bvtest::resetNodeServices();
        zone.reset();
        FaceClientSimTest::TearDown();
    }
    // A recorder with ten library persons who work through March 2024, over its HTTP API.
    DeviceIteminfo *attendanceDevice(bvtest::DevSim &sim, QStringList more = {})
    {
        if (!sim.start(QStringList{"--http-api", "on", "--http-port", "0", "--channels", "2", "--ai-faces", "1",
                                   "--ai-persons", "10", "--attendance-month", "2024-03"}
                       << more))
            return nullptr;
        DeviceIteminfo *d = simDevice(sim.port(), 42, QStringLiteral("Gate"), 2);
        registry->addDeviceInfo(d, false);
        d->login(false, true);
        if (!waitFor([&] { return d->m_nLoginStatus == 1 && d->http() && d->isOnlineDev(); }))
            return nullptr;
        d->m_HttpPort = httpPort(sim);
        d->m_strHttpIp = QStringLiteral("127.0.0.1");
        d->m_IsHttps = 0;
        d->SupportFaceOP = true;
        d->m_faceGroupMap.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
        if (!bvtest::webLogin(d->getUrl(), d->m_strCookie, d->m_Httptoken))
            return nullptr;
        if (!FaceOperateObj::ofDevice(d))
            d->m_pFaceOperate = DeviceObjectServices::faces().makeFaceClient(d);
        return d;
    }
    void openPage(DeviceIteminfo *d, const QList<QJsonObject> &chosen)
    {
        page = std::make_unique<BvAttendance>();
        page->setModel(model.get());
        page->setDevice(d);
        page->setChosenPersons(chosen);
        checked.clear();
        for (int ch : {0, 1}) {
            auto c = std::make_unique<bvChannelData>();
            c->m_deviceID = quint64(d->ID);
            c->m_chNo = quint64(ch);
            checked.push_back(std::move(c));
        }
        auto other = std::make_unique<bvChannelData>();
        other->m_deviceID = 999;  // another device's channel 1, checked too
        other->m_chNo = 1;
        checked.push_back(std::move(other));
        QList<bvChannelData *> list;
        for (auto &c : checked)
            list << c.get();
        page->setCheckedChannels(list);
        page->dateFilter()->setRange(QDate(2024, 3, 1), QDate(2024, 3, 31));
        for (int wd = 1; wd <= 7; ++wd)
            page->dateFilter()->dayBox(wd)->setChecked(true);  // every day a working day
        page->resize(1200, 1000);
        page->show();
    }
    // The search runs inside the wait indicator's loop; a watchdog ends a wait that hangs.
    bool search()
    {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, page.get(), &BvAttendance::stopWaitForDialg);
        watchdog.start(30000);
        // Tiles come unticked; with none ticked the operator ticks them all.
        QList<QJsonObject> ticked;
        page->strip()->getSelPic(ticked, true);
        if (ticked.isEmpty())
            page->strip()->setAllPicChkStates(true);
        page->m_pBtnSearch->click();
        return watchdog.isActive() && !page->isWaiting();
    }

    std::unique_ptr<bvtest::ScopedZone> zone;
    std::vector<std::unique_ptr<bvChannelData>> checked;
    bool mayPlay = true;
    std::unique_ptr<BvEquipmentModel> registry;
    std::unique_ptr<BvAttendanceTableModel> model;
    std::unique_ptr<BvAttendance> page;
};

TEST_F(AttendancePageSimTest, SnapshotsComeInPagesOf200)
{
    struct Case { const char *name; QList<QJsonObject> chosen; int count; QStringList starts; int rows; };
    // A day holds 2 matches of each of persons 1 to 3 and the stranger at noon; person 9 is never
    // seen; person 77 is not in the library.
    const Case cases[] = {
        {"ten persons", persons({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 682, {"start=0 ", "start=200 ", "start=400 ", "start=600 "}, 10},
        {"three persons", persons({1, 2, 3}), 217, {"start=0 count=200", "start=200 count=17"}, 3},
        {"nobody known", persons({77}), 31, {"start=0 count=31"}, 1},
    };
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString counted = QStringLiteral("count=%1").arg(c.count);
        const int searches = sim.count("attendance-search", counted);
        const int pages = sim.count("attendance-page");
        QList<int> before;
        for (const QString &s : c.starts)
            before << sim.count("attendance-page", s);
        openPage(d, c.chosen);
        ASSERT_TRUE(search());
        EXPECT_EQ(sim.count("attendance-search", counted) - searches, 1);
        EXPECT_EQ(sim.count("attendance-page") - pages, c.starts.size());
        for (int i = 0; i < c.starts.size(); ++i)
            EXPECT_EQ(sim.count("attendance-page", c.starts.at(i)) - before.at(i), 1) << c.starts.at(i).toStdString();
        EXPECT_EQ(page->snapshots().size(), c.count);
        EXPECT_EQ(page->receivedCount(), c.count);
        EXPECT_EQ(page->remainingCount(), 0);
        EXPECT_EQ(model->rowCount(), c.rows);
    }
}

TEST_F(AttendancePageSimTest, AMonthOnTheTableTheTimeLineAndTheExport)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    openPage(d, persons({1, 2, 9}));
    page->OnTime->setTime(QTime(9, 0));  // the simulator's people start at nine
    page->m_pBtnRefresh->click();
    ASSERT_TRUE(search());
    ASSERT_EQ(model->rowCount(), 3);
    const QList<QDate> dates = page->dateFilter()->getAllDate();
    ASSERT_EQ(dates.size(), 31);

    struct Row { qint64 id; int late; int absent; int status; };
    const Row rows[] = {{1, 0, 0, BvAttendanceObj::Normal}, {2, 31, 0, BvAttendanceObj::Late},
                        {9, 0, 31, BvAttendanceObj::Absent}};
    for (const Row &r : rows) {
        const BvAttendanceObj *rec = model->getAttendanceForId(r.id);
        ASSERT_TRUE(rec) << r.id;
        EXPECT_EQ(rec->lateCount, r.late) << r.id;
        EXPECT_EQ(rec->absentCount, r.absent) << r.id << " never seen: a record without captures";
        EXPECT_EQ(rec->dayStatus.value(QDate(2024, 3, 15)), r.status) << r.id;
    }

    // A click on person 1's row puts the month on the time line; a click on a day plays it.
    const int row = model->rowOrder.indexOf(1);
    const QRect cellRect = page->table()->visualRect(model->index(row, 0));
    QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, cellRect.center());
    BvAttendanceTimeLine *line = page->timeLine();
    EXPECT_EQ(line->personId, 1);
    EXPECT_EQ(line->dates.size(), 31);
    EXPECT_EQ(line->captures.size(), 62);
    QSignalSpy played(line, &BvAttendanceTimeLine::readyPlay);
    const int y = 20 * line->rowHeight + 2;  // 21 March
    const int x = 70 + line->ChangeTimeToPos(8, 0, 0);
    QTest::mousePress(line, Qt::LeftButton, {}, QPoint(x, y));
    QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(x, y));
    ASSERT_EQ(played.count(), 1);
    const auto h = played.at(0).at(0).value<BvAttendanceObj::HumanType>();
    EXPECT_EQ(h.startDateTime.date(), QDate(2024, 3, 21));
    EXPECT_EQ(h.startTime, QTime(8, 0));
    EXPECT_EQ(h.endTime, QTime(8, 50, 2)) << "the 08:50 capture, played from the time clicked";

    QTemporaryDir dir(QDir::tempPath() + "/att.page.XXXXXX");
    BvAttendance::saveFileSeam() = [&] { return dir.path() + "/march.sheet.v1"; };
    page->m_pBtnExport->click();
    BvSpreadsheet book;
    ASSERT_TRUE(book.load(dir.path() + "/march.xlsx"));
    EXPECT_EQ(cell(book, 1, 1), LoadStringFromID(157));
    EXPECT_EQ(cell(book, 1, 4), "03.01");
    EXPECT_EQ(cell(book, 1, 34), "03.31") << "one column per date";
    EXPECT_EQ(cell(book, 1, 35), LoadStringFromID(1337));
    EXPECT_EQ(cell(book, 1, 37), LoadStringFromID(1339));
    const int r2 = model->rowOrder.indexOf(2) + 2;
    EXPECT_EQ(cell(book, r2, 2), "Person 2");
    // The device's own group names may replace ours once its face client has read them.
    const QString group = model->personInfos.value(2).groupName;
    EXPECT_FALSE(group.isEmpty());
    EXPECT_EQ(cell(book, r2, 3), group);
    EXPECT_EQ(cell(book, r2, 10), LoadStringFromID(1337));
    EXPECT_EQ(cell(book, r2, 35), "31") << "numbers are text too";
    const int r9 = model->rowOrder.indexOf(9) + 2;
    EXPECT_EQ(cell(book, r9, 4), LoadStringFromID(1339));
    EXPECT_EQ(cell(book, r9, 37), "31");
}

TEST_F(AttendancePageSimTest, ASearchThatCannotRunSaysWhy)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    // persons: 0 none, 1 shown but unticked, 2 ticked.
    struct Case { const char *name; int persons; bool device; bool channels; bool reversed; int text; };
    const Case cases[] = {
        {"no person", 0, true, true, false, 1456},
        {"no person ticked", 1, true, true, false, 1456},
        {"no device", 2, false, true, false, 1296},
        {"no channel", 2, true, false, false, 626},
        {"end before start", 2, true, true, true, 1349},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openPage(d, c.persons ? persons({1}) : QList<QJsonObject>());
        page->strip()->setAllPicChkStates(c.persons == 2);
        if (!c.device)
            page->setDevice(nullptr);
        if (!c.channels)
            page->setCheckedChannels({});
        if (c.reversed)
            page->dateFilter()->setRange(QDate(2024, 3, 9), QDate(2024, 3, 7));
        if (Widget_Popup *p = Msg().toastPopup())
            if (p->textLabel())
                p->textLabel()->clear();
        const int searches = sim.count("attendance-search");
        page->m_pBtnSearch->click();
        Widget_Popup *popup = Msg().toastPopup();
        ASSERT_TRUE(popup && popup->textLabel());
        EXPECT_EQ(popup->textLabel()->text(), LoadStringFromID(c.text));
        EXPECT_FALSE(page->isWaiting());
        EXPECT_EQ(sim.count("attendance-search"), searches) << "nothing asked";
    }
}

TEST_F(AttendancePageSimTest, WholeGroupsFillTheStripAndTheSearch)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    openPage(d, {});
    // Person n is in group 1 + (n - 1) % 3: group 1 holds 1, 4, 7 and 10.
    struct Case { QList<qint64> groups; int ids; int tiles; };
    const Case cases[] = {{{1}, 4, 4}, {{1, 2, 3}, 10, 10}, {{9}, 10, 10}};  // an empty group keeps the strip
    for (const Case &c : cases) {
        page->loadGroupFaces(c.groups);
        EXPECT_FALSE(page->isWaiting());
        EXPECT_EQ(page->groupFaceIds().size(), c.ids);
        EXPECT_EQ(page->groupPageCount(), 1);
        EXPECT_EQ(page->strip()->count(), c.tiles);
    }
    page->loadGroupFaces({1});
    ASSERT_EQ(page->strip()->count(), 4);
    ASSERT_TRUE(search());
    EXPECT_EQ(model->rowCount(), 4);
    for (qint64 id : {1, 4, 7, 10})
        EXPECT_TRUE(model->isHave(id)) << id;
}

TEST_F(AttendancePageSimTest, TheDetailWindowStepsDayByDay)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    openPage(d, persons({2, 9}));
    page->OnTime->setTime(QTime(9, 0));  // the simulator's people start at nine
    page->m_pBtnRefresh->click();
    page->dateFilter()->dayBox(7)->setChecked(false);  // Sundays are rest days
    ASSERT_TRUE(search());
    struct Step { const char *action; QDate day; int rows; BvAttendanceDetail::State on, off; const char *onTime; };
    // Person 2 comes at 09:05 and leaves at 17:35 every day; person 9 is never seen.
    const Step person2[] = {
        {"open", QDate(2024, 3, 1), 2, BvAttendanceDetail::Late, BvAttendanceDetail::Normal, "09:05:00"},
        {"previous", QDate(2024, 3, 1), 2, BvAttendanceDetail::Late, BvAttendanceDetail::Normal, "09:05:00"},
        {"next", QDate(2024, 3, 2), 2, BvAttendanceDetail::Late, BvAttendanceDetail::Normal, "09:05:00"},
        {"date 2024-04-02", QDate(2024, 3, 2), 2, BvAttendanceDetail::Late, BvAttendanceDetail::Normal, "09:05:00"},
        {"date 2024-03-31", QDate(2024, 3, 31), 2, BvAttendanceDetail::Late, BvAttendanceDetail::Normal, "09:05:00"},
        {"next", QDate(2024, 3, 31), 2, BvAttendanceDetail::Late, BvAttendanceDetail::Normal, "09:05:00"},
    };
    const Step person9[] = {
        {"open", QDate(2024, 3, 1), 0, BvAttendanceDetail::Absent, BvAttendanceDetail::Absent, ""},
        {"date 2024-03-03", QDate(2024, 3, 3), 0, BvAttendanceDetail::Normal, BvAttendanceDetail::Normal, ""},
    };
    auto run = [&](qint64 id, const Step *steps, int n) {
        int ran = 0;
        BvAttendance::detailRunner() = [&](BvAttendanceDetail *w) {
            ++ran;
            for (int i = 0; i < n; ++i) {
                const Step &s = steps[i];
                const QString a = QString::fromLatin1(s.action);
                if (a == "previous")
                    w->OnPrevious();
                else if (a == "next")
                    w->OnNext();
                else if (a.startsWith("date "))
                    w->dateEdit()->setDate(QDate::fromString(a.mid(5), "yyyy-MM-dd"));
                SCOPED_TRACE(s.action);
                EXPECT_EQ(w->shownDay(), s.day);
                EXPECT_EQ(w->dateEdit()->date(), s.day);
                EXPECT_EQ(w->rows().size(), s.rows);
                EXPECT_EQ(w->onDutyState(), s.on);
                EXPECT_EQ(w->offDutyState(), s.off);
                EXPECT_EQ(w->onDutyTimeText(), QString::fromLatin1(s.onTime));
                // Each pane shows its state as text and as its picture.
                static const int texts[] = {159, 1337, 1338, 1339};
                static const char *const pictures[] = {"faceID/attendance_normal", "faceID/attendance_late",
                                                       "faceID/attendance_leaveearly", "faceID/attendance_absence"};
                EXPECT_EQ(w->findChild<QLineEdit *>("m_pLineStateOn")->text(), LoadStringFromID(texts[s.on]));
                EXPECT_EQ(w->findChild<QLineEdit *>("m_pLineStateOff")->text(), LoadStringFromID(texts[s.off]));
                EXPECT_EQ(w->findChild<QLabel *>("m_pStateOn")->property("statePicture").toString(), pictures[s.on]);
                EXPECT_EQ(w->findChild<QLabel *>("m_pStateOff")->property("statePicture").toString(), pictures[s.off]);
                EXPECT_EQ(w->findChild<QLineEdit *>("m_pLineTimeOn")->text(), QString::fromLatin1(s.onTime));
            }
        };
        page->openDetail(model->rowOrder.indexOf(id));
        EXPECT_EQ(ran, 1);
    };
    // The detail button of a row opens the window; that click leaves the time line alone.
    {
        int opened = 0;
        BvAttendance::detailRunner() = [&](BvAttendanceDetail *) { ++opened; };
        page->timeLine()->updateData(-1, {}, QTime(), QTime());
        const QRect button = BvAttendanceTableDelegate::buttonRect(
            page->table()->visualRect(model->index(model->rowOrder.indexOf(2), 3)));
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, button.center());
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(page->timeLine()->personId, -1) << "the table's click is blocked";
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, button.topLeft() - QPoint(2, 2));
        EXPECT_EQ(opened, 1) << "beside the button";
        // The table's signals come back 300 ms after the window.
        EXPECT_TRUE(waitFor([&] { return !page->table()->signalsBlocked(); }));
        const QRect name = page->table()->visualRect(model->index(model->rowOrder.indexOf(2), 1));
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, name.center());
        EXPECT_EQ(page->timeLine()->personId, 2);
    }
    // The information page: the person's data as the strip's record holds it.
    BvAttendance::detailRunner() = [&](BvAttendanceDetail *w) {
        EXPECT_EQ(w->shownPage(), 0) << "opens on the information page";
        EXPECT_EQ(w->infoText("m_pLineName"), "Person 2");
        EXPECT_EQ(w->infoText("m_pLineAge"), "32");
        EXPECT_EQ(w->infoText("m_pLineSex"), "") << "a Sex of 2 is no value";
        EXPECT_EQ(w->infoText("m_pLineCountry"), "NL");
        EXPECT_EQ(w->infoText("m_pLineOccupa"), "Guard");
        EXPECT_EQ(w->infoText("m_pLineRemark"), "r");
        EXPECT_FALSE(w->infoText("m_pLineGroup").isEmpty());
        EXPECT_FALSE(w->hasRegisteredPicture()) << "the strip's \"Image1\" is no picture";
        w->openDuty();
        EXPECT_EQ(w->shownPage(), 1);
        EXPECT_TRUE(w->hasOnDutyPicture()) << "the scene picture of the day's first capture";
        EXPECT_TRUE(w->hasOffDutyPicture());
        // The table: the header box checks every row; the play button plays in the page's player.
        ASSERT_EQ(w->detailModel()->rowCount(), 2);
        w->resize(700, 570);
        w->show();
        w->headerCheckBox()->click();
        EXPECT_EQ(w->detailModel()->getChkLs(), (QList<int>{0, 1}));
        w->detailModel()->setData(w->detailModel()->index(0, 0), 0, BvAttendanceDetailTableModel::kCheckRole);
        EXPECT_EQ(w->headerCheckBox()->checkState(), Qt::PartiallyChecked);
        const QRect play = BvAttendanceDetailDelegate::playRect(w->table()->visualRect(w->detailModel()->index(1, 4)));
        QTest::mouseClick(w->table()->viewport(), Qt::LeftButton, {}, play.center());
        EXPECT_EQ(page->playBegin(), QDateTime(QDate(2024, 3, 1), QTime(17, 35)));
    };
    page->openDetail(model->rowOrder.indexOf(2));
    run(2, person2, int(sizeof person2 / sizeof *person2));
    run(9, person9, int(sizeof person9 / sizeof *person9));
    BvAttendance::detailRunner() = nullptr;
}

TEST_F(AttendancePageSimTest, AClickOnTheTimeLinePlaysTheCaptureWhenTheRightAllows)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim, {"--record-dates", "2024-03-21", "--record-spans", "07:30:00+7200",
                                               "--playback-speed", "1"});
    ASSERT_TRUE(d);
    openPage(d, persons({1}));
    page->OnTime->setTime(QTime(9, 0));  // the simulator's people start at nine
    page->m_pBtnRefresh->click();
    ASSERT_TRUE(search());
    page->OffTime->setTime(QTime(18, 15));  // shown, not refreshed: the time line takes it
    page->OnTableClicked(model->index(0, 0));
    BvAttendanceTimeLine *line = page->timeLine();
    ASSERT_EQ(line->personId, 1);
    EXPECT_EQ(line->onDutyTime, QTime(9, 0));
    EXPECT_EQ(line->offDutyTime, QTime(18, 15));

    // Person 1 is seen at 08:50 on channel 1; a click at 08:20 of 21 March plays from there.
    struct Case { bool right; bool plays; int toast; };  // toast: the refusal
    const Case cases[] = {{false, false, 255}, {true, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.right);
        mayPlay = c.right;
        toasts.clear();
        const int opened = sim.count("playback-open");
        const int y = 20 * line->rowHeight + 2;
        const int x = 70 + line->ChangeTimeToPos(8, 20, 0);
        QTest::mousePress(line, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseRelease(line, Qt::LeftButton, {}, QPoint(x, y));
        EXPECT_EQ(page->playBegin(), QDateTime(QDate(2024, 3, 21), QTime(8, 20)));
        EXPECT_EQ(page->playEnd(), QDateTime(QDate(2024, 3, 21), QTime(8, 50, 2)));
        if (c.plays) {
            ASSERT_TRUE(waitFor([&] { return page->player()->m_bPlaying; }));
            EXPECT_TRUE(sim.waitFor("playback-open", opened + 1, 10000, "begin=2024-03-21_08:20:00"));
        } else {
            EXPECT_TRUE(waitFor([&] { return toasts.contains(c.toast); })) << "the player's record search ends";
            EXPECT_FALSE(page->player()->m_bPlaying);
            EXPECT_EQ(sim.count("playback-open"), opened);
        }
    }
    // While it plays, a row click leaves the time line alone.
    line->updateData(-1, {}, QTime(), QTime());
    page->OnTableClicked(model->index(0, 0));
    EXPECT_EQ(line->personId, -1);
    page->player()->OnStopBtnClick();
}

}  // namespace face_client_sim_test

namespace face_client_sim_test {

// The person picker against the device's library: a group of 45 persons in pages of 20, persons
// checked on two pages gathered in the strip, and the page showing the accepted ones 12 a page.
TEST_F(AttendancePageSimTest, ThePersonPickerPagesAGroupAndHandsBackTheCheckedPersons)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim, {"--ai-persons", "135"});  // 45 in each of groups 1 to 3
    ASSERT_TRUE(d);
    openPage(d, {});
    d->m_faceGroupMap = {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}},
                         {2, QJsonObject{{"Id", 2}, {"Name", "Guests"}, {"Policy", 2}}},
                         {4, QJsonObject{{"Id", 4}, {"Name", "Four"}}},
                         {5, QJsonObject{{"Id", 5}, {"Name", "Stranger"}}},
                         {6, QJsonObject{{"Id", 6}, {"Name", "stranger"}}}};
    page->m_pComBoxGroup->setCurrentIndex(1);
    int ran = 0;
    BvAttendance::pickerRunner() = [&](SelAttendancePicDialog *w) {
        ++ran;
        EXPECT_EQ(w->groupList()->count(), 2) << "policy 2, id 4 and \"Stranger\" are left out, \"stranger\" is not";
        EXPECT_EQ(w->pageLabel()->text(), "/3");
        EXPECT_EQ(w->pageEdit()->text(), "1");
        EXPECT_EQ(w->grid()->faceTiles().size(), 20);
        EXPECT_FALSE(w->isWaiting());
        for (int i = 0; i < 3; ++i)
            w->grid()->faceTiles().at(i)->setChkState(true);
        const int asked = sim.count("ai-request", "AI_getAddedFacesById");
        w->prevButton()->click();  // on page 1: nothing
        EXPECT_EQ(sim.count("ai-request", "AI_getAddedFacesById"), asked);
        w->lastButton()->click();
        EXPECT_EQ(w->pageEdit()->text(), "3");
        EXPECT_EQ(w->grid()->faceTiles().size(), 5) << "page 3 holds persons 41 to 45 of the group";
        w->nextButton()->click();  // on the last page: nothing
        EXPECT_EQ(sim.count("ai-request", "AI_getAddedFacesById"), asked + 1);
        w->grid()->faceTiles().at(0)->setChkState(true);
        w->grid()->faceTiles().at(1)->setChkState(true);
        EXPECT_EQ(w->strip()->faceTiles().size(), 5);
        EXPECT_EQ(w->checkAllSelected()->checkState(), Qt::Checked);
        w->nameEdit()->setText("PERSON 121");  // a filter in capitals keeps "Person 121"
        int shown = 0;
        for (BvFaceImageWidget *t : w->grid()->faceTiles())
            shown += !t->isHidden();
        EXPECT_EQ(shown, 1);
        // Back on page 1 the persons chosen there come checked, the others not; the filter
        // holds on the new page's titles.
        w->nameEdit()->clear();
        w->firstButton()->click();
        EXPECT_EQ(w->grid()->faceTiles().size(), 20);
        QList<bool> checks;
        for (BvFaceImageWidget *t : w->grid()->faceTiles())
            checks << t->isSel();
        EXPECT_EQ(checks.mid(0, 4), (QList<bool>{true, true, true, false}));
        EXPECT_EQ(checks.count(true), 3);
        EXPECT_EQ(w->strip()->faceTiles().size(), 5) << "showing a page adds nobody";
        w->pageEdit()->setText("0");
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_EQ(sim.count("ai-request", "AI_getAddedFacesById"), asked + 2) << "page 0 is refused";
        return 1;
    };
    page->m_pBtnSelGroup->click();
    BvAttendance::pickerRunner() = nullptr;
    ASSERT_EQ(ran, 1);
    EXPECT_FALSE(page->groupMode());
    EXPECT_EQ(page->pickedPersons().size(), 5);
    EXPECT_EQ(page->strip()->count(), 5);
    EXPECT_EQ(page->m_pLabPage->text(), "/1");
    EXPECT_TRUE(page->m_pCheckAll->isEnabled());
    EXPECT_FALSE(page->m_pLinePage->isHidden());
    EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    // A cancelled picker changes nothing but the mode.
    BvAttendance::pickerRunner() = [](SelAttendancePicDialog *) { return 0; };
    page->m_pBtnSelGroup->click();
    BvAttendance::pickerRunner() = nullptr;
    EXPECT_EQ(page->pickedPersons().size(), 5);
    // The search takes the checked tiles.
    ASSERT_TRUE(search());
    EXPECT_EQ(model->rowCount(), 5);
}

// The page's paging over whole groups: 30 persons of two groups give three pages of 12.
TEST_F(AttendancePageSimTest, GroupPagesStepByTheButtonsAndTheReturnKey)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim, {"--ai-persons", "45"});  // 15 in each group
    ASSERT_TRUE(d);
    openPage(d, {});
    page->loadGroupFaces({1, 2});
    ASSERT_EQ(page->m_pLabPage->text(), "/3");
    EXPECT_TRUE(waitFor([&] { return page->strip()->count() == 12; }));
    // Groups 1 and 2 hold 1, 2, 4, 5, 7, 8 ...: page 2 starts with person 19, page 3 with 37.
    struct Step { SSToolButton *button; const char *page; int tiles; int first; };
    const Step steps[] = {{page->m_pBtnPrev, "1", 12, 1}, {page->m_pBtnLast, "3", 6, 37}, {page->m_pBtnNext, "3", 6, 37},
                          {page->m_pBtnPrev, "2", 12, 19}, {page->m_pBtnFirst, "1", 12, 1}};
    auto firstId = [&] {
        QList<QJsonObject> all;
        page->strip()->getSelPic(all, false);
        return all.value(0).value("Id").toInt();
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.button->objectName().toStdString());
        s.button->click();
        EXPECT_EQ(page->m_pLinePage->text(), s.page);
        // A page request starts no wait of its own: its answer comes in later.
        EXPECT_TRUE(waitFor([&] { return page->strip()->count() == s.tiles && firstId() == s.first; }))
            << page->strip()->count() << " tiles from " << firstId();
    }
    toasts.clear();
    page->m_pLinePage->setText("4");
    QTest::keyClick(page.get(), Qt::Key_Return);
    EXPECT_EQ(page->strip()->count(), 12) << "page 4 of 3 is refused (text 195)";
    // Deleting the checked tiles removes them from the pages: 18 of 30 left.
    page->m_pCheckAll->click();
    EXPECT_TRUE(page->m_pBtnDeleteSel->isEnabled());
    page->m_pBtnDeleteSel->click();
    EXPECT_EQ(page->groupFaceIds().size(), 18);
    EXPECT_EQ(page->m_pLabPage->text(), "/2");
    EXPECT_TRUE(waitFor([&] { return page->strip()->count() == 12; })) << "page 1 of what is left";
    EXPECT_FALSE(page->groupFaceIds().contains(1)) << "person 1 was on the first page";
    // The similarity edit takes one or two digits or 100; emptied it reads 0.
    page->m_pEditSimilarity->clear();
    EXPECT_EQ(page->m_pEditSimilarity->text(), "0");
}

}  // namespace face_client_sim_test

namespace face_client_sim_test {

// The group popup: checked groups load when it closes (two groups of one name both), its checks
// survive a reopening, and closing it with nothing checked empties the strip.
TEST_F(AttendancePageSimTest, TheGroupPopupLoadsTheCheckedGroupsWhenItCloses)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    openPage(d, {});
    // The device's own group lists (asked for at its login, and again once its face link is up)
    // reload the popup whenever they come, with the device's groups and without the checks.
    // The opening, closing and reopening below are taken again when one came in between.
    QSignalSpy reloads(FaceOperateObj::ofDevice(d), &FaceOperateObj::updateAlarmGrpReq);
    AlarmGrpWidget *popup = page->groupPopup();
    int rows = 0, ids = 0, strip = 0;
    QString pages;
    bool lineShown = false, settled = false;
    for (int attempt = 0; attempt < 5 && !settled; ++attempt) {
        if (attempt > 0)
            QTest::qWait(500);  // let a late list in before the next go
        d->m_faceGroupMap = {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}},
                             {2, QJsonObject{{"Id", 2}, {"Name", "Guests"}}},
                             {3, QJsonObject{{"Id", 3}, {"Name", "Staff"}}}};
        // The popup starts from these groups, as after a list from the device: one that came in
        // an earlier go left the device's own groups in it, whose names these do not hold.
        page->OnupdateAlarmGrpReq(quint64(d->ID));
        const int before = reloads.count();
        page->m_pBtnSelGroup->click();
        ASSERT_TRUE(popup->isVisible());
        rows = popup->list()->count();
        EXPECT_TRUE(page->groupMode());
        if (rows > 1)
            popup->list()->item(1)->setCheckState(Qt::Checked);  // the first "Staff"
        popup->hide();
        waitFor([&] { return page->strip()->count() == 7; });
        ids = page->groupFaceIds().size();
        strip = page->strip()->count();
        pages = page->m_pLabPage->text();
        lineShown = !page->m_pLinePage->isHidden();
        page->m_pBtnSelGroup->click();
        settled = reloads.count() == before;
        if (!settled)
            popup->hide();
    }
    ASSERT_TRUE(settled) << "the device's group lists kept coming";
    EXPECT_EQ(rows, 4) << "the all row and three groups";
    // Person n is in group 1 + (n - 1) % 3: groups 1 and 3 hold 1, 3, 4, 6, 7, 9, 10.
    EXPECT_EQ(ids, 7);
    EXPECT_EQ(strip, 7);
    EXPECT_EQ(pages, "/1");
    EXPECT_TRUE(lineShown);

    ASSERT_EQ(popup->list()->count(), 4);
    EXPECT_EQ(popup->list()->item(1)->checkState(), Qt::Checked) << "the last opening's checks";
    popup->list()->item(1)->setCheckState(Qt::Unchecked);
    popup->hide();
    EXPECT_EQ(page->strip()->count(), 0);
    EXPECT_TRUE(page->m_pLinePage->isHidden());
    EXPECT_FALSE(page->m_pCheckAll->isChecked());

    // Without a device neither the popup nor the picker opens (text 642).
    page->setDevice(nullptr);
    page->m_pBtnSelGroup->click();
    EXPECT_FALSE(popup->isVisible());
}

// The popup's refresh on a device of the HTTP API ends with the device's list: the page hears
// the answer on the device's own client, which it watches.
TEST_F(AttendancePageSimTest, TheGroupRefreshEndsWithTheDevicesList)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    openPage(d, {});
    AlarmGrpWidget *popup = page->groupPopup();
    page->m_pBtnSelGroup->click();
    ASSERT_TRUE(popup->isVisible());
    popup->updateButton()->click();
    EXPECT_EQ(popup->statusLabel()->text(), LoadStringFromID(1347));
    ASSERT_TRUE(waitFor([&] { return popup->statusLabel()->text() == LoadStringFromID(1348); }))
        << "the refresh never ended";
    QStringList names;
    for (QListWidgetItem *row : popup->getItems())
        names << row->text();
    EXPECT_EQ(names.mid(1), QStringList({"Allow list", "Block list", "VIP"})) << "the stranger group is left out";
    popup->hide();
}

}  // namespace face_client_sim_test
