// The attendance data-analysis tab against the simulator's attendance device, headless: the
// persons loaded when a page first searches, a month of records fetched in pages of 200, the
// same month calculated into the expected per-person-day table, and both exports read back.
#include "AttendanceMonth.h"
#include "FaceSimFixture.h"

#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceCalculationModel.h"
#include "attendance/BvAttendanceDataModel.h"
#include "attendance/BvPersonData.h"
#include "attendance/BvPersonManagementModel.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "attendancerules/AttendanceExport.h"
#include "attendancerules/Attendance_PersonnelManagementWidget.h"
#include "attendancerules/BvAttendanceRecordOrCalculation.h"
#include "attendancerules/bvAIAttendanceFillCheck.h"
#include "aisetup/bvAlarmOutWidget.h"
#include "attendance/bvAttentdanceSceneTable.h"
#include "attendancerules/bvAttendanceWidget.h"
#include "attendancescene/bvAISceneAttendance.h"
#include "attendancescene/bvAISceneWidgetShow.h"
#include "attendancescene/bvSelectDeviceLabel.h"
#include "dataanalysis/bvDataAnalysis.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "attendancerules/bvAttendanceDataAnalysis.h"
#include "base/BvPageDescriptor.h"
#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "faceconfig/BvFaceConfig.h"
#include "faceconfig/FaceConfigEnv.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/BvFaceConfigAddFaceDialog.h"
#include "model/bvChannelData.h"
#include "settings/BvAppSettings.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Fisheye.h"
#include "tree/BvEquipmentModel.h"
#include "users/BvSession.h"
#include "utils/BvSpreadsheet.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/inputs/bvBaseLineEdit.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

BvPageList bvPages_attendancescene();

namespace face_client_sim_test {

namespace {

QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

void clearToast()
{
    if (Widget_Popup *p = Msg().toastPopup())
        if (p->textLabel())
            p->textLabel()->clear();
}

QString cell(const BvSpreadsheet &book, int row, int column)
{
    const BvSpreadsheet::Worksheet *s = book.sheet(book.sheetNames().value(0));
    if (!s)
        return QStringLiteral("<no sheet>");
    const QVariant v = s->cellAt(row, column);
    return v.type() == QVariant::String ? v.toString() : QStringLiteral("<not text>");
}

}  // namespace

class AttendanceSimTest : public FaceClientSimTest
{
protected:
    void SetUp() override
    {
        FaceClientSimTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        ASSERT_TRUE(openMain());
        store = std::make_unique<bvAttendanceConfigTable>();
        store->insertBasicRulesData(attfix::dayShift());
        store->insertWorkOvertimeData(attmonth::levels());
        store->insertHolidayData(attmonth::holidays());
        registry = std::make_unique<BvEquipmentModel>();
        AttendanceServices::personModel()->curDevice = nullptr;
        AttendanceServices::personsRequested() = false;
        BvAttendanceRecordOrCalculation::saveFileSeam() = [this] { return chosenFile; };
        // The scene page stores the device it shows in the settings, which live as long as the
        // process: each test starts with none stored, as it does in a process of its own.
        if (BvAppSettings *s = BvAppSettings::instance())
            s->sceneAttendanceDevice.setValue(s->sceneAttendanceDevice.defaultValue);
    }
    void TearDown() override
    {
        BvAttendanceRecordOrCalculation::saveFileSeam() = nullptr;
        tab.reset();
        AttendanceServices::personModel()->curDevice = nullptr;
        registry.reset();
        store.reset();
        FaceClientSimTest::TearDown();
    }
    // A recorder with ten library persons who work through March 2024, over its HTTP API.
    DeviceIteminfo *attendanceDevice(bvtest::DevSim &sim, const QString &month = QStringLiteral("2024-03"),
                                     const QStringList &more = {}, int id = 41, const QString &name = QStringLiteral("Gate"))
    {
        if (!sim.start(QStringList{"--http-api", "on", "--http-port", "0", "--channels", "2", "--ai-faces", "1",
                                   "--ai-persons", "10", "--attendance-month", month}
                       << more))
            return nullptr;
        DeviceIteminfo *d = simDevice(sim.port(), id, name, 2);
        registry->addDeviceInfo(d, false);
        d->login(false, true);
        if (!waitFor([&] { return d->m_nLoginStatus == 1 && d->http() && d->isOnlineDev(); }))
            return nullptr;
        // The login opened the face link; once up it asks for the device's own groups. Their
        // answer must be in before the test's groups go in, or it lands over them.
        if (!waitFor([&] { return d->m_faceLinkStatus.value("status") == "success" && d->m_faceGroupsLoaded; }))
            return nullptr;
        d->m_HttpPort = httpPort(sim);
        d->m_strHttpIp = QStringLiteral("127.0.0.1");
        d->m_IsHttps = 0;
        d->SupportFaceOP = true;
        d->m_faceGroupMap.clear();
        for (qint64 g : {1, 2, 3})
            d->m_faceGroupMap.insert(g, QJsonObject{{"Id", g}});
        if (!bvtest::webLogin(d->getUrl(), d->m_strCookie, d->m_Httptoken))
            return nullptr;
        if (!FaceOperateObj::ofDevice(d))
            d->m_pFaceOperate = DeviceObjectServices::faces().makeFaceClient(d);
        return d;
    }
    void openTab(const QDate &first, const QDate &last)
    {
        tab = std::make_unique<bvAttendanceDataAnalysis>(nullptr, registry.get(), store.get());
        for (BvAttendanceRecordOrCalculation *p : {tab->recordPage(), tab->calculationPage()}) {
            p->updataDevLogin();
            p->startEdit()->setDate(first);
            p->endEdit()->setDate(last);
        }
        tab->resize(1200, 800);
        tab->show();
    }
    bool settled(BvAttendanceRecordOrCalculation *p)
    {
        return waitFor([&] { return !tab->isWaiting() && !p->isWaiting() && !p->snapshots().isEmpty(); }, 30000);
    }

    std::unique_ptr<bvAttendanceConfigTable> store;
    std::unique_ptr<BvEquipmentModel> registry;
    std::unique_ptr<bvAttendanceDataAnalysis> tab;
    QString chosenFile;
};

// The records' channels, for a device whose login listed none.
void giveTwoChannels(DeviceIteminfo *d)
{
    if (!d->m_ownChannels.isEmpty())
        return;
    for (int i = 0; i < 2; ++i) {
        auto *c = new bvChannelData(d);
        c->m_deviceID = quint64(d->ID);
        c->m_chNo = quint64(i);
        d->m_ownChannels << c;
    }
}

TEST_F(AttendanceSimTest, AMonthOfRecordsComesInPagesOf200AndExportsAsText)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    openTab(QDate(2024, 3, 1), QDate(2024, 3, 31));
    tab->setCurDevice(d);
    BvAttendanceRecordOrCalculation *page = tab->recordPage();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(AttendanceServices::personModel()->curDevice, d) << "the tab loaded the device's persons";
    EXPECT_EQ(AttendanceServices::personModel()->getPersonMap(QString()).size(), 10);

    // 21 matches a day of the ten persons and a stranger at noon: 682, in 4 pages.
    EXPECT_EQ(page->snapshots().size(), 682);
    EXPECT_EQ(sim.count("attendance-search", "count=682"), 1);
    EXPECT_EQ(sim.count("attendance-page"), 4);
    for (const char *start : {"start=0 ", "start=200 ", "start=400 ", "start=600 "})
        EXPECT_EQ(sim.count("attendance-page", QString::fromLatin1(start)), 1) << start;
    EXPECT_EQ(page->recordModel()->rowCount(), 651) << "the stranger's matches are no records";
    EXPECT_EQ(page->searchData().value("EndTime").toString(), "2024-04-01 06:00:00");

    // Nothing checked: the export says so and asks for no file.
    clearToast();
    chosenFile.clear();
    page->exportButton()->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(1864));

    page->recordModel()->setData(page->recordModel()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    page->recordModel()->setData(page->recordModel()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    QTemporaryDir dir(QDir::tempPath() + "/att.folder.XXXXXX");
    chosenFile = dir.path() + "/march.records.v2";
    page->exportButton()->click();
    BvSpreadsheet book;
    ASSERT_TRUE(book.load(dir.path() + "/march.xlsx")) << "cut at the file name's first dot, the folder's kept";
    EXPECT_EQ(cell(book, 1, 2), LoadStringFromID(761));
    const BvAttendanceRecordObj *third = page->recordModel()->rows().at(2);
    EXPECT_EQ(cell(book, 2, 1), "1") << "numbers are text too";
    EXPECT_EQ(cell(book, 2, 2), third->name) << "rows in the order they were checked";
    EXPECT_EQ(cell(book, 2, 3), third->startTime.toString("yyyy-MM-dd hh:mm:ss"));
    EXPECT_EQ(cell(book, 3, 1), "2");
    EXPECT_EQ(cell(book, 3, 3), "2024-03-01 08:50:00");
}

TEST_F(AttendanceSimTest, AMonthCalculatesIntoTheExpectedTableInAnyZone)
{
    bvtest::ScopedZone zone("America/New_York");
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    openTab(QDate(2024, 3, 1), QDate(2024, 3, 31));
    tab->OnAttendanceDataCalculationClick();
    BvAttendanceRecordOrCalculation *page = tab->calculationPage();
    ASSERT_TRUE(page->reportButton()->isVisible());
    page->findChild<QPushButton *>("btnSearch")->click();
    ASSERT_TRUE(settled(page));

    const QList<BvAttendanceCalculationObj *> &rows = page->calculationModel()->results();
    ASSERT_EQ(rows.size(), 10 * 31);
    for (const BvAttendanceCalculationObj *r : rows) {
        const attmonth::Expect &e = attmonth::expected(r->faceId, r->day);
        const std::string where = QStringLiteral("person %1 on %2").arg(r->faceId).arg(r->day.toString(Qt::ISODate)).toStdString();
        EXPECT_EQ(r->name, QStringLiteral("Person %1").arg(r->faceId)) << where;
        EXPECT_EQ(r->status, e.status) << where;
        EXPECT_EQ(r->signIn.isNull() ? QString() : r->signIn.toString("hh:mm"), QString::fromLatin1(e.signIn)) << where;
        EXPECT_EQ(r->signOut.isNull() ? QString() : r->signOut.toString("hh:mm"), QString::fromLatin1(e.signOut)) << where;
        EXPECT_EQ(r->overtimeLevel, e.level) << where;
    }

    // The report of Friday the 1st (everyone checked that day): ten planned, five attended
    // (ways 0, 1, 3, 6, 7 and 9 less the absent ones), one late, one left early.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i)->day == QDate(2024, 3, 1) || rows.at(i)->day == QDate(2024, 3, 2))
            page->calculationModel()->setData(page->calculationModel()->index(i, 0), Qt::Checked, Qt::CheckStateRole);
    QTemporaryDir dir;
    chosenFile = dir.path() + "/report";
    page->reportButton()->click();
    BvSpreadsheet report;
    ASSERT_TRUE(report.load(dir.path() + "/report.xlsx"));
    EXPECT_EQ(cell(report, 1, 5), "Gate Attendance statistics report");
    EXPECT_EQ(cell(report, 2, 5), "2024-03-01 - 2024-03-02");
    const QStringList friday{"2024-03-01", "10", "10", "6", "1", "1", "4", "2", "0"};
    const QStringList saturday{"2024-03-02", "10", "0", "8", "0", "0", "0", "10", "0"};
    for (int c = 0; c < friday.size(); ++c) {
        EXPECT_EQ(cell(report, 4, c + 1), friday.at(c)) << "column " << c + 1;
        EXPECT_EQ(cell(report, 5, c + 1), saturday.at(c)) << "column " << c + 1;
    }

    chosenFile = dir.path() + "/results.xlsx";
    page->exportButton()->click();
    BvSpreadsheet results;
    ASSERT_TRUE(results.load(dir.path() + "/results.xlsx"));
    const BvAttendanceCalculationObj *firstChecked = page->calculationModel()->checkedRows().at(0);
    EXPECT_EQ(cell(results, 2, 2), firstChecked->name);
    EXPECT_EQ(cell(results, 2, 3), "2024-03-01");
    EXPECT_EQ(cell(results, 2, 4), "Arrange work");
    EXPECT_EQ(cell(results, 2, 6), "08:50:00");
}

TEST_F(AttendanceSimTest, AQuickOpeningReadsThePersonsAfreshOnceThenSearchesWithThem)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    openTab(QDate(2024, 3, 1), QDate(2024, 3, 2));
    BvAttendanceRecordOrCalculation *page = tab->recordPage();
    const QString idList = QStringLiteral("msg=AI_getAddedFacesId");
    // The model already holds this device's persons, yet the first quick opening reads them.
    AttendanceServices::personModel()->curDevice = d;
    tab->setCurDevice(d);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(sim.count("ai-request", idList), 1);
    EXPECT_EQ(sim.count("attendance-search"), 1);

    tab->setCurDevice(d);
    ASSERT_TRUE(waitFor([&] { return sim.count("attendance-search") == 2 && !page->isWaiting(); }, 30000));
    EXPECT_EQ(sim.count("ai-request", idList), 1) << "the persons held are searched with";

    // Cleared as the scene does on a device change: read afresh again.
    AttendanceServices::personsRequested() = false;
    tab->setCurDevice(d);
    ASSERT_TRUE(waitFor([&] { return sim.count("attendance-search") == 3 && !page->isWaiting() && !tab->isWaiting(); }, 30000));
    EXPECT_EQ(sim.count("ai-request", idList), 2);

    // Beyond the check, number and name columns the width is shared out evenly.
    for (BvAttendanceRecordOrCalculation *p : {tab->recordPage(), tab->calculationPage()}) {
        if (p == page)
            tab->OnAttendanceDataRecordClick();
        else
            tab->OnAttendanceDataCalculationClick();
        tab->resize(p == page ? 1300 : 1337, 800);
        QApplication::processEvents();
        QTableView *t = p->table();
        const int columns = t->model()->columnCount();
        EXPECT_EQ(t->columnWidth(0), 20);
        EXPECT_EQ(t->columnWidth(1), 30);
        EXPECT_EQ(t->columnWidth(2), 150);
        for (int c = 3; c < columns - 1; ++c)
            EXPECT_EQ(t->columnWidth(c), (t->width() - 200) / (columns - 2)) << columns << " " << c;
    }
}

// Records opened for a device that is not the first of the list: the calculation page names it
// as its data source too, searches only when asked, and then asks that device.
TEST_F(AttendanceSimTest, TheRecordsDeviceIsTheCalculationsDataSourceToo)
{
    bvtest::DevSim hall;
    bvtest::DevSim gate;
    DeviceIteminfo *first = attendanceDevice(hall, QStringLiteral("2024-03"), {}, 31, QStringLiteral("Hall"));
    ASSERT_TRUE(first);
    DeviceIteminfo *d = attendanceDevice(gate);
    ASSERT_TRUE(d);
    openTab(QDate(2024, 3, 1), QDate(2024, 3, 2));
    BvAttendanceRecordOrCalculation *calc = tab->calculationPage();
    ASSERT_EQ(calc->sourceBox()->count(), 2);
    EXPECT_EQ(calc->sourceBox()->currentData().value<quint64>(), 31u) << "the list's first device before";

    tab->setCurDevice(d);
    ASSERT_TRUE(settled(tab->recordPage()));
    EXPECT_EQ(tab->recordPage()->sourceBox()->currentData().value<quint64>(), 41u);
    EXPECT_EQ(calc->sourceBox()->currentData().value<quint64>(), 41u);
    EXPECT_EQ(gate.count("attendance-search"), 1) << "only the records were searched";
    // A device going on or off line refills the list: the choice stays.
    calc->updataDevLogin();
    EXPECT_EQ(calc->sourceBox()->currentData().value<quint64>(), 41u);

    tab->OnAttendanceDataCalculationClick();
    calc->OnSearchAttendanceRecord();
    ASSERT_TRUE(waitFor([&] { return gate.count("attendance-search") == 2 && !calc->isWaiting() && !tab->isWaiting(); }, 30000));
    EXPECT_EQ(hall.count("attendance-search"), 0);
    EXPECT_GT(calc->calculationModel()->rowCount(), 0);
}

TEST_F(AttendanceSimTest, BadChoicesSayWhyAndSendNothing)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    openTab(QDate(2024, 3, 1), QDate(2024, 3, 31));
    tab->setCurDevice(d);
    BvAttendanceRecordOrCalculation *page = tab->recordPage();
    ASSERT_TRUE(settled(page));
    const int searches = sim.count("attendance-search");

    clearToast();
    page->startEdit()->setDate(QDate(2024, 4, 1));
    page->OnSearchAttendanceRecord();
    EXPECT_EQ(lastToast(), LoadStringFromID(1349));

    clearToast();
    page->startEdit()->setDate(QDate(2024, 3, 1));
    page->nameEdit()->setText("Person 1 ");
    page->OnSearchAttendanceRecord();
    EXPECT_EQ(lastToast(), LoadStringFromID(1312)) << "names are matched exactly";
    EXPECT_EQ(page->recordModel()->rowCount(), 0) << "the old rows are gone";
    EXPECT_FALSE(page->isWaiting());

    page->nameEdit()->setText("Person 2");
    page->OnSearchAttendanceRecord();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(sim.count("attendance-search"), searches + 1);
    EXPECT_EQ(page->recordModel()->rowCount(), 62) << "two matches a day of the one person asked for";

    // A device that went away leaves the chooser (it lists online devices): the search says
    // that none is there and sends nothing.
    sim.stop();
    ASSERT_TRUE(waitFor([&] { return !d->isOnlineDev(); }, 20000));
    clearToast();
    page->OnSearchAttendanceRecord();
    EXPECT_EQ(lastToast(), LoadStringFromID(1846));
    EXPECT_FALSE(page->isWaiting());
}

TEST_F(AttendanceSimTest, PersonnelIsFetchedOnceExportedAndDeleted)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    // Groups 1 and 2 have names on the device; group 3 has none and is shown by its id.
    d->m_faceGroupMap[1] = QJsonObject{{"Id", 1}, {"Name", "Staff"}};
    d->m_faceGroupMap[2] = QJsonObject{{"Id", 2}, {"Name", "Guests"}};
    Attendance_PersonnelManagementWidget page(nullptr, registry.get(), store.get());
    page.resize(850, 400);
    page.show();
    BvPersonManagementModel *model = AttendanceServices::personModel();
    page.quickOpenSelectDev(d);
    ASSERT_TRUE(waitFor([&] { return !page.isWaiting() && model->rowCount() == 10; }, 30000));
    const QMap<int, QString> groupText{{1, "Staff"}, {2, "Guests"}, {3, "3"}};
    for (int r = 0; r < model->rowCount(); ++r)
        EXPECT_EQ(model->data(model->index(r, 3), Qt::DisplayRole).toString(), groupText.value(model->getRowPersonInfo(r)->GrpId)) << r;
    const QString idList = QStringLiteral("msg=AI_getAddedFacesId");
    EXPECT_EQ(sim.count("ai-request", idList), 1);
    page.quickOpenSelectDev(d);
    EXPECT_EQ(sim.count("ai-request", idList), 1) << "a second opening shows what is held";

    // The export: the checked persons, numbered in check order, as text.
    clearToast();
    chosenFile.clear();
    page.exportButton()->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(1765));
    model->setData(model->index(3, 0), Qt::Checked, Qt::CheckStateRole);
    model->setData(model->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    QTemporaryDir dir;
    chosenFile = dir.path() + "/staff";
    page.exportButton()->click();
    BvSpreadsheet book;
    ASSERT_TRUE(book.load(dir.path() + "/staff.xlsx"));
    const QList<BvPersonData *> checked = model->getCheckPersonInfo();
    ASSERT_EQ(checked.size(), 2);
    EXPECT_EQ(cell(book, 1, 3), LoadStringFromID(1752));
    EXPECT_EQ(cell(book, 2, 1), "1");
    EXPECT_EQ(cell(book, 2, 2), checked.at(0)->Name);
    EXPECT_EQ(cell(book, 3, 2), checked.at(1)->Name);
    EXPECT_EQ(cell(book, 2, 3), groupText.value(checked.at(0)->GrpId));
    EXPECT_EQ(cell(book, 3, 3), groupText.value(checked.at(1)->GrpId));

    // A deletion on the device, then the list fetched again.
    const QString gone = model->getRowPersonInfo(0)->Name;
    page.deleteInfo(0);
    ASSERT_TRUE(waitFor([&] { return sim.count("ai-request", idList) == 2 && !page.isWaiting() && model->rowCount() == 9; }, 30000));
    for (int r = 0; r < model->rowCount(); ++r)
        EXPECT_NE(model->getRowPersonInfo(r)->Name, gone);

    // A correction added in the row's editor reaches the person the calculation reads.
    BvPersonData *first = model->getRowPersonInfo(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->FillChecks.isEmpty());
    Attendance_PersonnelManagementWidget::runEditorSeam() = [&](QWidget *w) {
        auto *editor = qobject_cast<bvAIAttendanceFillCheck *>(w);
        ASSERT_TRUE(editor);
        editor->setLeaveTypes({{"Leave", {"Sick"}}});
        editor->calendar()->setSelectDates({QDate(2024, 3, 4)});
        editor->findChildren<QPushButton *>("tablebtn").value(0)->click();
    };
    page.FillCheckSetting(0);
    Attendance_PersonnelManagementWidget::runEditorSeam() = nullptr;
    ASSERT_EQ(first->FillChecks.size(), 1);
    EXPECT_EQ(first->FillChecks.at(0)->StartTime, "2024-03-04 08:30:00");
}

// A correction added on the flip card of the personnel page changes the calculated day: the person
// never seen on Monday the 4th is absent, then, with a correction over the working day, present
// on leave.
TEST_F(AttendanceSimTest, ACorrectionChangesTheCalculatedDay)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    Attendance_PersonnelManagementWidget personnel(nullptr, registry.get(), store.get());
    BvPersonManagementModel *model = AttendanceServices::personModel();
    personnel.quickOpenSelectDev(d);
    ASSERT_TRUE(waitFor([&] { return !personnel.isWaiting() && model->rowCount() == 10; }, 30000));

    const QDate monday(2024, 3, 4);
    openTab(monday, monday);
    tab->OnAttendanceDataCalculationClick();
    BvAttendanceRecordOrCalculation *page = tab->calculationPage();
    auto search = [&] {
        const int before = sim.count("attendance-search");
        page->findChild<QPushButton *>("btnSearch")->click();
        return waitFor([&] { return sim.count("attendance-search") > before; }, 20000) && settled(page);
    };
    auto nine = [&]() -> const BvAttendanceCalculationObj * {
        for (const BvAttendanceCalculationObj *r : page->calculationModel()->results())
            if (r->faceId == 9 && r->day == monday)
                return r;
        return nullptr;
    };
    ASSERT_TRUE(search());
    ASSERT_TRUE(nine());
    EXPECT_EQ(nine()->status, attendance::Absent);
    EXPECT_FALSE(nine()->leave);

    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->getRowPersonInfo(r)->FaceId == 9)
            row = r;
    ASSERT_GE(row, 0);
    Attendance_PersonnelManagementWidget::runEditorSeam() = [&](QWidget *w) {
        auto *editor = qobject_cast<bvAIAttendanceFillCheck *>(w);
        ASSERT_TRUE(editor);
        editor->setLeaveTypes({{"Leave", {"Sick"}}});
        editor->calendar()->setSelectDates({monday});
        editor->findChildren<QPushButton *>("tablebtn").value(0)->click();
    };
    personnel.FillCheckSetting(row);
    Attendance_PersonnelManagementWidget::runEditorSeam() = nullptr;

    ASSERT_TRUE(search());
    ASSERT_TRUE(nine());
    EXPECT_EQ(nine()->status, attendance::Normal);
    EXPECT_EQ(nine()->signIn, QTime(8, 30));
    EXPECT_EQ(nine()->signOut, QTime(17, 30));
    EXPECT_TRUE(nine()->leave);
}

// A row's edit button asks the device for the person's full record and opens the face library's
// person dialog on it, for that device alone; a save the device takes shows in the row and stays
// on the device, a refusal says so and leaves the row as it was, a closed dialog changes nothing.
TEST_F(AttendanceSimTest, APersonnelRowIsEditedInThePersonDialog)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim, QStringLiteral("2024-03"), {"--control"});
    ASSERT_TRUE(d);
    const QList<QPair<qint64, QString>> groups{{1, "Allow list"}, {2, "Block list"}, {3, "VIP"}, {4, "Stranger"}};
    for (const auto &g : groups)
        d->m_faceGroupMap.insert(g.first, QJsonObject{{"Id", g.first}, {"Name", g.second}});
    Attendance_PersonnelManagementWidget page(nullptr, registry.get(), store.get());
    page.resize(850, 400);
    page.show();
    BvPersonManagementModel *model = AttendanceServices::personModel();
    page.quickOpenSelectDev(d);
    ASSERT_TRUE(waitFor([&] { return !page.isWaiting() && model->rowCount() == 10; }, 30000));

    auto rowOf = [&](const QString &name) {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->getRowPersonInfo(r)->Name == name)
                return r;
        return -1;
    };
    // What the dialog showed, and what the user types before saving (empty: close it).
    struct Edit
    {
        QString name, phone;
    } edit;
    QString shownName;
    bool tableShown = true, pictureShown = false;
    int dialogs = 0;
    Attendance_PersonnelManagementWidget::runPersonDialogSeam() = [&](BvFaceConfigAddFaceDialog *dlg) {
        ++dialogs;
        shownName = dlg->nameField()->text();
        tableShown = !dlg->deviceTable()->isHidden();
        pictureShown = dlg->headPicture()->hasPicture();
        if (edit.name.isEmpty())
            return int(Dialog_Base::ClosedResult);
        dlg->nameField()->setText(edit.name);
        dlg->phoneField()->setText(edit.phone);
        int result = -2;
        QObject::connect(dlg, &Widget_DialogBase::doneRequest, dlg, [&](int r, QObject *) { result = r; });
        dlg->saveButton()->click();
        waitFor([&] { return result != -2; }, 20000);
        return result;
    };
    // The edit button is the first of the operations cell, as the user clicks it.
    auto clickEdit = [&](int row) {
        const int before = dialogs;
        QTableView *table = page.table();
        const QRect cell = table->visualRect(model->index(row, 8));
        const QPoint at = BvPersonnelManagementDelegate::buttonRect(cell, 0).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return waitFor([&] { return dialogs > before; }, 20000);
    };

    const int row = rowOf("Person 3");
    ASSERT_GE(row, 0);
    edit = {"Person 3 Ward", "555 0103"};
    ASSERT_TRUE(clickEdit(row));
    EXPECT_EQ(sim.count("ai-request", "msg=AI_getAddedFacesById"), 2) << "the list, then the one person";
    EXPECT_EQ(shownName, "Person 3");
    EXPECT_FALSE(tableShown) << "the person is edited on its own device only";
    EXPECT_TRUE(pictureShown) << "the full record carries the picture";
    EXPECT_EQ(sim.count("face-library", "action=modify-person"), 1);
    EXPECT_EQ(model->data(model->index(row, 2), Qt::DisplayRole).toString(), "Person 3 Ward");
    EXPECT_EQ(model->data(model->index(row, 7), Qt::DisplayRole).toString(), "555 0103");
    EXPECT_EQ(model->getFaceInfo(model->getRowPersonInfo(row)->FaceId).value("Name").toString(), "Person 3 Ward");

    // The device refuses the next one: the page says so and the row keeps its data.
    ASSERT_TRUE(sim.control("ai-refuse AI_modifyFaces"));
    clearToast();
    edit = {"Nobody", ""};
    ASSERT_TRUE(clickEdit(row));
    EXPECT_EQ(lastToast(), "modify failed !");
    EXPECT_EQ(model->data(model->index(row, 2), Qt::DisplayRole).toString(), "Person 3 Ward");

    // Closed without saving: no request, no message, no change.
    ASSERT_TRUE(sim.control("ai-refuse none"));
    clearToast();
    edit = {};
    const int modifies = sim.count("ai-request", "msg=AI_modifyFaces");
    ASSERT_TRUE(clickEdit(row));
    EXPECT_EQ(sim.count("ai-request", "msg=AI_modifyFaces"), modifies);
    EXPECT_TRUE(lastToast().isEmpty());
    Attendance_PersonnelManagementWidget::runPersonDialogSeam() = nullptr;

    // The local copy holds the edit too.
    model->getAllPersonInfo();
    ASSERT_TRUE(waitFor([&] { return model->rowCount() == 10; }, 10000));
    EXPECT_GE(rowOf("Person 3 Ward"), 0);

    // The saved edit is the device's: fetched again, the person comes back edited.
    page.obtainButton()->click();
    ASSERT_TRUE(waitFor([&] { return !page.isWaiting() && model->rowCount() == 10; }, 30000));
    EXPECT_GE(rowOf("Person 3 Ward"), 0);
    EXPECT_EQ(rowOf("Person 3"), -1);
}

// The scene's device chooser lists only online face devices with groups, in ID order, and
// announces the chosen entry's device by its ID even when another device bears its name.
TEST_F(AttendanceSimTest, TheSceneChooserOffersServingDevicesByTheirId)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    auto addOffline = [&](qint64 id, const QString &name, bool groups) {
        auto *o = new DeviceIteminfo(true, nullptr);
        o->ID = id;
        o->Name = name;
        o->SupportFaceOP = true;
        if (groups)
            o->m_faceGroupMap.insert(1, QJsonObject{{"Id", 1}});
        registry->addDeviceInfo(o, false);
        return o;
    };
    DeviceIteminfo *twin = addOffline(90, d->Name, true);  // same name, offline
    addOffline(5, QStringLiteral("Lobby"), false);

    bvSelectDeviceLabel label(nullptr, registry.get());
    QList<DeviceIteminfo *> announced;
    QObject::connect(&label, &bvSelectDeviceLabel::setCurDevice, [&](DeviceIteminfo *dev) { announced << dev; });
    ASSERT_EQ(label.menu()->actions().size(), 1) << "offline and group-less devices are not offered";
    EXPECT_EQ(label.menu()->actions().at(0)->text(), d->Name);
    label.setFirstDevice();
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.at(0), d);
    label.menu()->actions().at(0)->trigger();
    EXPECT_EQ(announced.last(), d) << "the entry's own device, not its namesake";
    EXPECT_NE(label.currentDevice(), twin);

    d->SupportFaceOP = false;
    announced.clear();
    label.updataDevLogin();
    EXPECT_TRUE(label.menu()->actions().isEmpty());
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.at(0), nullptr) << "nothing to offer: the scene is told so";
}


// Page 16 against a device whose persons work today: the face ids of each chosen group, today's
// matches and the matched persons become the counts and the cards, latest capture first; a
// person seen live who had no card is fetched and gets one, and a listed person moves to the front.
TEST_F(AttendanceSimTest, TheScenePageCountsTodayAndTakesLiveArrivals)
{
    bvtest::DevSim sim;
    const QString month = QDate::currentDate().toString("yyyy-MM");
    DeviceIteminfo *d = attendanceDevice(sim, month, {"--face-alarm", "--control"});
    ASSERT_TRUE(d);
    d->m_faceGroupMap.clear();
    // The device's own names: with face alarms its face link fetches the groups again whenever
    // it comes up, so the test's groups are the ones the device reports.
    const QList<QPair<qint64, QString>> groups{{1, "Allow list"}, {2, "Block list"}, {3, "VIP"}, {4, "Stranger"}};
    for (const auto &g : groups)
        d->m_faceGroupMap.insert(g.first, QJsonObject{{"Id", g.first}, {"Name", g.second}});
    if (BvAppSettings *s = BvAppSettings::instance())
        s->sceneAttendanceDevice.setValue(~qulonglong(0));

    bvAISceneAttendance page(nullptr, registry.get(), nullptr, store.get());
    page.resize(1124, 743);
    page.show();
    ASSERT_EQ(page.currentDevice(), d);
    EXPECT_EQ(page.groupIds(), (QList<int>{1, 2, 3})) << "group 4 is not a scene group";
    // Persons 1..10 in groups 1 + (n - 1) % 3; person 9 is never seen.
    ASSERT_TRUE(waitFor([&] { return page.persons().size() == 9; }, 20000));
    // Today: 21 matches of the persons and the stranger at noon, who gets no card.
    EXPECT_EQ(sim.count("attendance-search", "count=22"), 1);
    EXPECT_EQ(page.allGroupsBar()->totalLabel()->text(), "10");
    EXPECT_EQ(page.allGroupsBar()->presentLabel()->text(), "9");
    EXPECT_EQ(page.allGroupsBar()->absentLabel()->text(), "1");
    struct Row
    {
        int total, present, absent;
    };
    const Row expected[] = {{4, 4, 0}, {3, 3, 0}, {3, 2, 1}};
    ASSERT_EQ(page.groups().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page.groups()[i]->faceCount, expected[i].total) << i;
        EXPECT_EQ(page.groups()[i]->presentCount, expected[i].present) << i;
        EXPECT_EQ(page.groups()[i]->absentCount, expected[i].absent) << i;
    }
    // Person 8 works until 23:00, person 6 is seen once at 08:50.
    EXPECT_EQ(page.persons().first()->personName, "Person 8");
    EXPECT_EQ(page.persons().first()->onDutyTime, QTime(8, 50));
    EXPECT_EQ(page.persons().first()->offDutyTime, QTime(23, 0));
    EXPECT_EQ(page.persons().last()->personName, "Person 6");
    EXPECT_EQ(page.persons().last()->onDutyTime, page.persons().last()->offDutyTime);
    EXPECT_EQ(page.persons().first()->groupName, "Block list");
    EXPECT_FALSE(page.persons().first()->picData.isEmpty());
    ASSERT_EQ(page.personGrid()->personWidgets().size(), qMin(9, page.pageSize()));
    EXPECT_EQ(page.pageLabel()->text(), QString("/%1").arg((9 + page.pageSize() - 1) / page.pageSize()));

    // Person 9 arrives: queued, fetched by id on the timer's tick, then shown and counted.
    ASSERT_TRUE(waitFor([&] { return sim.count("face-alarm-open") + sim.count("face-alarm-poll") > 0; }, 15000))
        << sim.count("attendance-search") << " " << DeviceIteminfo::b_supportFaceAlarm;
    page.faceTimer()->setInterval(20);
    ASSERT_TRUE(sim.control("attendance-arrival person=9 ch=1"));
    ASSERT_TRUE(waitFor([&] { return page.persons().size() == 10; }, 20000));
    EXPECT_FALSE(page.isFaceTimerActive() && !page.pendingFaceIds().isEmpty());
    EXPECT_EQ(page.allGroupsBar()->presentLabel()->text(), "10");
    EXPECT_EQ(page.allGroupsBar()->absentLabel()->text(), "0");
    EXPECT_EQ(page.groups()[2]->presentCount, 3);

    // Person 1, listed, is seen again: the last capture moves to now and the card to the front
    // (unless the clock already stands past 23:00, when person 8 may stay ahead).
    const QTime before = QDateTime::currentDateTimeUtc().time().addSecs(-1);
    ASSERT_TRUE(sim.control("attendance-arrival person=1"));
    auto personOne = [&]() -> AttendancePicInfo * {
        for (AttendancePicInfo *p : page.persons())
            if (p->personName == "Person 1")
                return p;
        return nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return personOne() && personOne()->offDutyTime >= before; }, 20000));
    EXPECT_EQ(personOne()->onDutyTime, QTime(8, 50)) << "the first capture stays";
    if (before > QTime(23, 0, 5)) {
        EXPECT_EQ(page.persons().first()->personName, "Person 1");
    }
    EXPECT_EQ(page.persons().size(), 10);

    // An unknown person changes nothing.
    EXPECT_FALSE(sim.control("attendance-arrival person=77"));
    EXPECT_EQ(sim.count("control", "error=unknown"), 1);
}


// The person pages of a full day: 27 persons seen at 6 a page make 5 pages; Next, Previous and
// Enter in the page box move between them, never past either end.
TEST_F(AttendanceSimTest, TheScenePagesPersonsWithinTheirPages)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim, QDate::currentDate().toString("yyyy-MM"), {"--ai-persons", "30"});
    ASSERT_TRUE(d);
    bvAISceneAttendance page(nullptr, registry.get(), nullptr, store.get());
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(waitFor([&] { return page.persons().size() == 27; }, 20000)) << "persons 9, 19 and 29 are never seen";
    ASSERT_EQ(page.pageSize(), 6) << "a person grid of at most 620 pixels";
    EXPECT_EQ(page.pageCount(), 5);
    EXPECT_EQ(page.pageLabel()->text(), "/5");
    auto shown = [&] {
        QStringList names;
        for (bvAISceneAttendanceWid *w : page.personGrid()->personWidgets())
            names << w->nameLabel()->text();
        return names;
    };
    auto expected = [&](int pageNo) {
        QStringList names;
        for (int i = (pageNo - 1) * 6; i < qMin(pageNo * 6, 27); ++i)
            names << page.persons()[i]->personName;
        return names;
    };
    auto enter = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(page.pageEdit(), &key);
    };
    struct Step
    {
        const char *typed;
        char action;  // n next, p previous, e enter
        int page;
    };
    const Step steps[] = {
        {"1", 'n', 2}, {"9", 'n', 5}, {"5", 'n', 5}, {"0", 'e', 1}, {"1", 'p', 1},
        {"3", 'p', 2}, {"x", 'e', 1}, {"12", 'e', 5}, {"7", 'p', 5},
    };
    for (const Step &s : steps) {
        page.pageEdit()->setText(s.typed);
        if (s.action == 'n')
            page.onNextClicked();
        else if (s.action == 'p')
            page.onPrveClicked();
        else
            enter();
        EXPECT_EQ(page.pageEdit()->text(), QString::number(s.page)) << s.typed << s.action;
        EXPECT_EQ(shown(), expected(s.page)) << s.typed << s.action;
    }
}

// A record's replay asks the device for the recordings of the record's channel around the
// capture, with one player at a time; a capture without a recording opens nothing and frees the
// player again.
TEST_F(AttendanceSimTest, AReplayOpensOnePlayerAtATime)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    openTab(QDate(2024, 3, 1), QDate(2024, 3, 1));
    tab->setCurDevice(d);
    BvAttendanceRecordOrCalculation *page = tab->recordPage();
    ASSERT_TRUE(settled(page));
    ASSERT_GT(page->recordModel()->rowCount(), 0);
    giveTwoChannels(d);
    QList<bvChannelData *> channels;
    d->getChsForDev(channels, page->recordModel()->rows().at(0)->channel);
    ASSERT_FALSE(channels.isEmpty());

    auto &seams = PlaybackEnv::seams();
    const auto keep = seams.playbackRight;
    QList<int> toasts;
    const auto keepToast = seams.toast;
    seams.toast = [&](int id) { toasts << id; };
    seams.playbackRight = [](bvChannelData *) { return false; };
    page->PlayRecordVideo(0);
    EXPECT_EQ(toasts, QList<int>{255}) << "no playback right, no player";
    EXPECT_EQ(page->openPlayers(), 0);

    seams.playbackRight = [](bvChannelData *) { return true; };
    page->PlayRecordVideo(0);
    EXPECT_EQ(page->openPlayers(), 1);
    clearToast();
    page->PlayRecordVideo(1);
    EXPECT_EQ(lastToast(), LoadStringFromID(1377)) << "one player at a time";
    EXPECT_TRUE(waitFor([&] { return sim.count("record-search") > 0; }, 20000)) << "the device was asked";
    EXPECT_TRUE(waitFor([&] { return page->openPlayers() == 0; }, 40000)) << "March 2024 holds no recording";
    EXPECT_TRUE(toasts.contains(154)) << "and the player says so";
    page->PlayRecordVideo(page->recordModel()->rowCount());
    EXPECT_EQ(page->openPlayers(), 0) << "a row past the end plays nothing";
    seams.playbackRight = keep;
    seams.toast = keepToast;
}

// A device that never ends its record search: the player gives up after its search time, says
// that nothing was found and frees its place, so the next replay can open. A player whose search
// cannot start at all says so at once.
TEST_F(AttendanceSimTest, AReplayWhoseSearchNeverEndsSaysSoAndFreesThePlayer)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim, QStringLiteral("2024-03"), {"--record-delay", "600"});
    ASSERT_TRUE(d);
    openTab(QDate(2024, 3, 1), QDate(2024, 3, 1));
    tab->setCurDevice(d);
    BvAttendanceRecordOrCalculation *page = tab->recordPage();
    ASSERT_TRUE(settled(page));
    ASSERT_GT(page->recordModel()->rowCount(), 0);
    giveTwoChannels(d);
    auto &seams = PlaybackEnv::seams();
    const auto keep = seams.playbackRight;
    const auto keepToast = seams.toast;
    QList<int> toasts;
    seams.toast = [&](int id) { toasts << id; };
    seams.playbackRight = [](bvChannelData *) { return true; };

    page->PlayRecordVideo(0);
    ASSERT_EQ(page->openPlayers(), 1);
    EXPECT_TRUE(waitFor([&] { return sim.count("record-search") > 0; }, 20000)) << "the device was asked";
    Widget_Playback_Fisheye *player = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<Widget_Playback_Fisheye *>(w))
            player = p;
    ASSERT_TRUE(player);
    EXPECT_EQ(Widget_Playback_Fisheye::kSearchTimeoutMs, 30000);
    player->setSearchTimeout(1500);  // the search time, shortened for the test (restarts it)
    EXPECT_TRUE(waitFor([&] { return page->openPlayers() == 0; }, 10000)) << "the player gave up";
    EXPECT_TRUE(toasts.contains(154));

    Widget_Playback_Fisheye lone(nullptr, 1);
    QSignalSpy outcome(&lone, &Widget_Playback_Fisheye::getRecSuccess);
    toasts.clear();
    lone.searchRecFile(nullptr, 0, QDateTime(QDate(2024, 3, 1), QTime(8, 0)), QDateTime());
    ASSERT_EQ(outcome.count(), 1) << "no channel: the search cannot start";
    EXPECT_FALSE(outcome.at(0).at(0).toBool());
    EXPECT_EQ(toasts, QList<int>{154});
    seams.playbackRight = keep;
    seams.toast = keepToast;
}

// The group chooser offers the device's groups but group 4 and "Stranger", stores the choice in
// the device's scene row (made once, then updated by its ID) and reloads the page with it; an
// empty choice takes every group of the device.
TEST_F(AttendanceSimTest, TheSceneGroupChoiceIsStoredAndReloaded)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim, QDate::currentDate().toString("yyyy-MM"));
    ASSERT_TRUE(d);
    d->m_faceGroupMap.clear();
    const QList<QPair<qint64, QString>> groups{{1, "Staff"}, {2, "Guests"}, {3, "Night"}, {4, "Blocked"}, {5, "Stranger"}};
    for (const auto &g : groups)
        d->m_faceGroupMap.insert(g.first, QJsonObject{{"Id", g.first}, {"Name", g.second}});
    bvAISceneAttendance page(nullptr, registry.get(), nullptr, store.get());
    page.resize(1124, 743);
    page.show();
    ASSERT_TRUE(waitFor([&] { return page.persons().size() == 9; }, 20000));

    QStringList offered;
    QStringList tick;
    bvAISceneAttendance::chooserSeam() = [&](QWidget *content, const QString &) {
        auto *chooser = static_cast<bvAlarmOutWidget *>(content);
        offered.clear();
        for (QCheckBox *b : chooser->itemBoxes()) {
            offered << b->text();
            b->setChecked(tick.contains(b->text()));
        }
        return 0;
    };
    bvAttentdanceSceneTable table;
    tick = QStringList{"Night"};
    page.chooseGroups();
    EXPECT_EQ(offered, (QStringList{"Staff", "Guests", "Night"}));
    std::unique_ptr<attendanceScene> row(table.getAttendanceScene(quint64(d->ID)));
    EXPECT_EQ(row->GroupIDList, "3");
    EXPECT_EQ(row->ThemeName, d->Name);
    const qint64 rowId = row->ID;
    EXPECT_EQ(page.groupIds(), QList<int>{3});
    // Group 3 holds persons 3, 6 and 9; 9 is never seen.
    ASSERT_TRUE(waitFor([&] { return page.persons().size() == 2; }, 20000));
    EXPECT_EQ(page.allGroupsBar()->totalLabel()->text(), "3");
    EXPECT_EQ(page.allGroupsBar()->absentLabel()->text(), "1");

    tick = QStringList{"Staff", "Night"};
    page.chooseGroups();
    row.reset(table.getAttendanceScene(quint64(d->ID)));
    EXPECT_EQ(row->GroupIDList, "1-3");
    EXPECT_EQ(row->ID, rowId) << "the same row, updated";

    tick.clear();
    page.chooseGroups();
    row.reset(table.getAttendanceScene(quint64(d->ID)));
    EXPECT_EQ(row->GroupIDList, "");
    EXPECT_EQ(page.groupIds(), (QList<int>{1, 2, 3, 4, 5})) << "no choice: every group of the device";

    // Cancel changes nothing.
    bvAISceneAttendance::chooserSeam() = [](QWidget *, const QString &) { return 1; };
    page.chooseGroups();
    EXPECT_EQ(page.groupIds(), (QList<int>{1, 2, 3, 4, 5}));
    bvAISceneAttendance::chooserSeam() = nullptr;

    // No device any more: the page empties and says the device is gone, and the persons
    // fetched for the old device count as not fetched.
    AttendanceServices::personsRequested() = true;
    page.curDeviceChange(nullptr);
    EXPECT_FALSE(AttendanceServices::personsRequested());
    EXPECT_TRUE(page.persons().isEmpty());
    EXPECT_TRUE(page.personGrid()->personWidgets().isEmpty());
    EXPECT_TRUE(page.groupGrid()->groupWidgets().isEmpty());
    EXPECT_EQ(page.allGroupsBar()->totalLabel()->text(), "0");
    EXPECT_EQ(page.statusLabel()->text(), LoadStringFromID(1111));
}

// Page 16 as the main window makes it: Search opens (or brings forward) the data analysis page
// on its attendance page for the shown device; without a device, or without the right, it says so.
TEST_F(AttendanceSimTest, TheScenePageSearchOpensTheDevicesAnalysis)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    struct Host : BvPageHost
    {
        BvEquipmentModel *registry = nullptr;
        std::unique_ptr<bvDataAnalysis> analysis;
        QList<int> opened;
        QWidget *openPage(int id) override
        {
            opened << id;
            if (id != 19)
                return nullptr;
            if (!analysis)
                analysis = std::make_unique<bvDataAnalysis>(nullptr, nullptr, registry);
            return analysis.get();
        }
        BvEquipmentModel *deviceRegistry() const override { return registry; }
        QWidget *pageStackOf(QWidget *parent) const override { return parent; }
    } host;
    host.registry = registry.get();
    const BvPageList pages = bvPages_attendancescene();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].id, 16);
    std::unique_ptr<QWidget> widget(pages[0].factory(nullptr, host));
    auto *page = qobject_cast<bvAISceneAttendance *>(widget.get());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->currentDevice(), d);
    for (int i = 0; i < 2; ++i)
        QMetaObject::invokeMethod(page, "onSearchClicked");
    EXPECT_EQ(host.opened, (QList<int>{19, 19})) << "the one page, opened or brought forward";
    ASSERT_TRUE(host.analysis);
    EXPECT_EQ(host.analysis->stack()->currentWidget(), host.analysis->attendancePage());
    EXPECT_EQ(host.analysis->attendancePage()->recordPage()->currentDevice(), d);
    EXPECT_TRUE(page->findChildren<bvAttendanceDataAnalysis *>().isEmpty()) << "no window of its own";

    page->curDeviceChange(nullptr);
    clearToast();
    page->onSearchClicked();
    EXPECT_EQ(lastToast(), LoadStringFromID(1846));
}

// Page 16's Setup, as the main window makes the page: the face configuration page opens (or comes
// forward) on its attendance tab's personnel page for the shown device, whose persons come from
// that device once; a user without the AI configuration right is told so and nothing opens.
TEST_F(AttendanceSimTest, TheScenePageSetupOpensTheDevicesPersonnel)
{
    bvtest::DevSim sim;
    DeviceIteminfo *d = attendanceDevice(sim);
    ASSERT_TRUE(d);
    FaceConfigEnv::setRegistry(registry.get());
    struct Host : BvPageHost
    {
        BvEquipmentModel *registry = nullptr;
        std::unique_ptr<BvFaceConfig> config;
        QList<int> opened;
        QWidget *openPage(int id) override
        {
            opened << id;
            if (id != 18)
                return nullptr;
            if (!config)
                config = std::make_unique<BvFaceConfig>();
            return config.get();
        }
        BvEquipmentModel *deviceRegistry() const override { return registry; }
        QWidget *pageStackOf(QWidget *parent) const override { return parent; }
    } host;
    host.registry = registry.get();
    std::unique_ptr<QWidget> widget(bvPages_attendancescene()[0].factory(nullptr, host));
    auto *page = qobject_cast<bvAISceneAttendance *>(widget.get());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->currentDevice(), d);

    static BvUser operatorUser;
    operatorUser.Type = 1;
    operatorUser.AIConfigOP = false;
    BvSession::setCurUser(&operatorUser);
    clearToast();
    page->onSetupClicked();
    EXPECT_EQ(lastToast(), LoadStringFromID(1908));
    EXPECT_TRUE(host.opened.isEmpty()) << "nothing opens without the right";

    operatorUser.AIConfigOP = true;
    page->onSetupClicked();
    ASSERT_EQ(host.opened, QList<int>{18});
    BvFaceConfig *config = host.config.get();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->tabWidget()->currentIndex(), BvFaceConfig::kAttendanceTab);
    auto *attendance = qobject_cast<bvAttendanceWidget *>(config->page(BvFaceConfig::kAttendanceTab));
    ASSERT_TRUE(attendance);
    EXPECT_EQ(attendance->stack()->currentWidget(), attendance->personnelPage());
    EXPECT_EQ(attendance->personnelPage()->shownDevice(), d);
    BvPersonManagementModel *model = AttendanceServices::personModel();
    ASSERT_TRUE(waitFor([&] { return !attendance->personnelPage()->isWaiting() && model->rowCount() == 10; }, 30000));
    EXPECT_EQ(attendance->personnelPage()->deviceBox()->currentText(), d->Name);

    // Again, from another tab: the same window and tab, the persons not fetched a second time.
    config->tabWidget()->setCurrentIndex(0);
    attendance->OnBasicPageClick();
    page->onSetupClicked();
    EXPECT_EQ(host.opened, (QList<int>{18, 18}));
    EXPECT_EQ(config->page(BvFaceConfig::kAttendanceTab), attendance);
    EXPECT_EQ(config->tabWidget()->currentIndex(), BvFaceConfig::kAttendanceTab);
    EXPECT_EQ(attendance->stack()->currentWidget(), attendance->personnelPage());
    EXPECT_FALSE(attendance->personnelPage()->isWaiting()) << "what is held shows, nothing is fetched";
    EXPECT_EQ(model->rowCount(), 10);

    // No device: the page says so and opens nothing.
    page->curDeviceChange(nullptr);
    clearToast();
    page->onSetupClicked();
    EXPECT_EQ(lastToast(), LoadStringFromID(1846));
    EXPECT_EQ(host.opened.size(), 2);

    static BvUser superUser;
    superUser.Type = 0;
    BvSession::setCurUser(&superUser);
    widget.reset();
}
}  // namespace face_client_sim_test
