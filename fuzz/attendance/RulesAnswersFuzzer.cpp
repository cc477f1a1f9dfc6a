// The attendance tab's record and calculation pages and its personnel page over device-chosen
// answers: each line of the input is one answer text of the face-parameter channel, checked and
// routed by the device's own face client as it routes a device's text; a line "R" presses Search
// on the record page, "C" on the calculation page, "P" Obtain on the personnel page. The answers
// reach the pages as a device's do: the person lists into the shared person model (stored in a
// real "base" database), the match counts and pages into the record table and the calculated
// days. The device is online but has no link, so nothing the pages ask leaves. The rules, the
// database, the device and the pages are made once and left with no persons and no results
// after each input.
#include "attendance/AttendanceDb.h"
#include "attendance/AttendanceServices.h"
#include "attendance/BvAttendanceCalculationModel.h"
#include "attendance/BvAttendanceDataModel.h"
#include "attendance/BvPersonManagementModel.h"
#include "attendance/bvAttendanceConfigTable.h"
#include "attendancerules/Attendance_PersonnelManagementWidget.h"
#include "attendancerules/BvAttendanceRecordOrCalculation.h"
#include "attendancerules/bvAttendanceDataAnalysis.h"
#include "database/bvDatabaseSetup.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "tree/BvEquipmentModel.h"
#include "videowindow/PlaybackEnv.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "../common/OffscreenApp.h"
#include "../common/RunFolder.h"

#include <QApplication>
#include <QJsonObject>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The page's labels load the system's fonts once; fontconfig keeps that cache until exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

struct Pages
{
    QString folder = bvfuzz::runFolder()->path();
    BvEquipmentModel *registry = nullptr;
    bvAttendanceConfigTable *store = nullptr;
    DeviceIteminfo *device = nullptr;
    FaceOperateObj *client = nullptr;  // the device's own, a child of it
    bvAttendanceDataAnalysis *tab = nullptr;
    Attendance_PersonnelManagementWidget *personnel = nullptr;
};

// On duty 09:00 to 17:30, sign-in 06:00-09:00, sign-out 17:30-18:00, Saturday and Sunday off;
// two overtime levels and a holiday inside the searched week.
void storeRules(bvAttendanceConfigTable &store)
{
    basic b;
    b.Weekend_settings = (1 << 5) | (1 << 6);
    b.Late = 10;
    b.Leave_early = 15;
    b.On_duty_time = QTime(9, 0);
    b.Off_duty_time = QTime(17, 30);
    b.In_effective_start = QTime(6, 0);
    b.In_effective_end = QTime(9, 0);
    b.Out_effective_start = QTime(17, 30);
    b.Out_effective_end = QTime(18, 0);
    store.insertBasicRulesData(b);
    QMap<int, schedule> levels;
    for (int l = 1; l <= 3; ++l) {
        schedule s;
        s.Level_state = l < 3;
        for (int d = 1; d <= 5; ++d)
            s.setDay(d, l == 1 ? QStringLiteral("18:00-20:00") : QStringLiteral("20:00-23:30"));
        s.Sat = s.Sun = QStringLiteral("09:00-18:00");
        s.Weekend_overtime = l == 2;
        levels.insert(l, s);
    }
    store.insertWorkOvertimeData(levels);
    Holiday_data_ h;
    h.Holiday = QStringLiteral("Day off");
    h.Date = QDate(2024, 3, 6);
    h.Days = 1;
    h.Grade = 2;
    h.Holiday_type = 1;
    store.insertHolidayData({h});
}

Pages &pages()
{
    static Pages *p = [] {
        auto *s = new Pages;
        if (!bvfuzz::runFolder()->isValid())
            std::abort();
        bvDatabasePaths paths;
        paths.dataFolder = s->folder + QStringLiteral("/data");
        paths.runFolder = QStringLiteral(BV_RUN_FOLDER);
        paths.dbFolder = s->folder + QStringLiteral("/sqldatabase");
        QString error;
        if (!bvDatabaseSetup::openMain(paths, &error)) {
            fprintf(stderr, "base database: %s\n", qPrintable(error));
            std::abort();
        }
        // The connections' threads end before the statics that list them go.
        std::atexit([] { bvDatabaseSetup::releaseAll(); });
        qInstallMessageHandler(quiet);
        PlaybackEnv::seams().toast = [](int) {};
        FaceOperateObj::toastHook() = [](int) {};
        Attendance_PersonnelManagementWidget::runPersonDialogSeam() = [](BvFaceConfigAddFaceDialog *) { return 1; };
        Attendance_PersonnelManagementWidget::runEditorSeam() = [](QWidget *) {};
        BvAttendanceRecordOrCalculation::saveFileSeam() = [] { return QString(); };

        s->store = new bvAttendanceConfigTable;
        storeRules(*s->store);
        s->registry = new BvEquipmentModel;
        s->device = new DeviceIteminfo(true, nullptr);
        s->device->ID = 41;
        s->device->Name = QStringLiteral("Gate");
        s->device->ChannelNum = 2;
        s->device->SupportFaceOP = true;
        s->device->m_nLoginStatus = 1;
        for (qint64 g : {1, 2, 3})
            s->device->m_faceGroupMap.insert(g, QJsonObject{{"Id", g}, {"Name", QStringLiteral("G%1").arg(g)}});
        s->client = new FaceOperateObj(s->device);
        s->registry->addDeviceInfo(s->device, false);

        s->tab = new bvAttendanceDataAnalysis(nullptr, s->registry, s->store);
        for (BvAttendanceRecordOrCalculation *page : {s->tab->recordPage(), s->tab->calculationPage()}) {
            page->updataDevLogin();
            page->startEdit()->setDate(QDate(2024, 3, 4));
            page->endEdit()->setDate(QDate(2024, 3, 10));
        }
        s->personnel = new Attendance_PersonnelManagementWidget(nullptr, s->registry, s->store);
        s->personnel->quickOpenSelectDev(s->device);
        return s;
    }();
    return *p;
}

// What the pages queued on the database is done and its answers delivered: a blocking job
// runs after every job queued before it.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        attendancedb::read([](QSqlQuery &) { return true; });
        QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void readTable(QAbstractItemModel *model)
{
    if (!model)
        return;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            (void)model->data(model->index(r, c), Qt::DisplayRole);
}

void runOn(const QByteArray &text)
{
    Pages &s = pages();
    BvPersonManagementModel *persons = AttendanceServices::personModel();
    for (const QByteArray &line : text.split('\n')) {
        if (line == "R")
            s.tab->recordPage()->OnSearchAttendanceRecord();
        else if (line == "C")
            s.tab->calculationPage()->OnSearchAttendanceRecord();
        else if (line == "P")
            s.personnel->obtainButton()->click();
        else
            s.client->ParseJsonData(line.constData(), line.size(), s.device);
    }
    settle();
    readTable(s.tab->recordPage()->recordModel());
    readTable(s.tab->calculationPage()->calculationModel());
    readTable(persons);

    // What the input left goes with it, or each input that keeps more than the one before looks
    // like a leak and costs a leak check: the persons dropped, and a page that holds results
    // searches again for nobody, which clears it.
    persons->ClearAllFaceInfo();
    persons->curDevice = s.device;
    for (BvAttendanceRecordOrCalculation *page : {s.tab->recordPage(), s.tab->calculationPage()})
        if (!page->snapshots().isEmpty() || page->table()->model()->rowCount() > 0)
            page->OnSearchAttendanceRecord();
    persons->curDevice = nullptr;
    settle();
}

const char kWarmUp[] =
    "R\n"
    "{\"msgType\":\"AI_getAddedFacesId\",\"data\":{\"MsgId\":\"getCurModel_GetAddedFacesId_VMS\",\"Result\":0,"
    "\"FaceIds\":[1]}}\n"
    "{\"msgType\":\"AI_getAddedFacesById\",\"data\":{\"MsgId\":\"getCurModel_GetAddedFaces_VMS\",\"Result\":0,"
    "\"FaceInfo\":[{\"Id\":1,\"Name\":\"A\",\"GrpId\":1}]}}\n"
    "{\"msgType\":\"AI_searchSnapedFaces\",\"data\":{\"MsgId\":\"Clock_SearchSnapedFaces_VMS\",\"Count\":1}}\n"
    "{\"msgType\":\"AI_getSnapedFaces\",\"data\":{\"MsgId\":\"Clock_GetSnapedFaces_VMS\",\"Count\":1,"
    "\"SnapedFaceInfo\":[{\"UUId\":5,\"Chn\":0,\"StartTime\":1709542200,\"EndTime\":1709542202,\"MatchedFaceId\":1}]}}\n"
    "C\nP\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bvfuzz::offscreenApp<QApplication>([] {
        pages();
        runOn(QByteArray(kWarmUp));
    });
    if (size > (1u << 20))
        return 0;
    runOn(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
