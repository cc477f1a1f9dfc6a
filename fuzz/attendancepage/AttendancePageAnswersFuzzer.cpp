// The attendance page over device-chosen answers: each line of the input is one answer envelope
// (read as the face client reads device text), routed by its MsgId to the group, person, search
// and snapshot-page handlers in the order given, on a fresh page whose requests reach no device.
// Then every table row is put on the time line and painted, and the detail window opens on it;
// the person picker takes the same answers.
#include "attendance/BvAttendanceTableModel.h"
#include "attendancepage/BvAttendance.h"
#include "attendancepage/BvAttendanceDetail.h"
#include "attendancepage/BvAttendanceTimeLine.h"
#include "attendancepage/SelAttendancePicDialog.h"
#include "faceui/BvFacePicItem.h"
#include "faceui/BvSearchPicWidget.h"
#include "widgets/buttons/SSToolButton.h"
#include "base/DeviceJson.h"
#include "videowindow/PlaybackEnv.h"
#include "../common/OffscreenApp.h"

#include <QApplication>
#include <QJsonObject>
#include <QTimer>

#include <cstddef>
#include <cstdint>

// The page's labels load the system's fonts once; fontconfig keeps that cache until exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void runOn(const QByteArray &text)
{
    BvAttendanceTableModel model;
    BvAttendance page;
    page.setModel(&model);
    model.updateHeaderData({QDate(2024, 3, 1), QDate(2024, 3, 2)});
    model.setPersonInfo({QJsonObject{{"Id", 1}, {"Name", "A"}, {"GrpId", 1}}}, {{1, QJsonObject{{"Name", "G"}}}});
    for (const QByteArray &line : text.split('\n'))
        page.Attendance_rspSlot(DeviceJson::parse(line).object());
    BvAttendance::detailRunner() = [](BvAttendanceDetail *w) {
        w->OnNext();
        w->OnPrevious();
    };
    for (int row = 0; row < qMin(model.rowCount(), 4); ++row) {
        page.OnTableClicked(model.index(row, 0));
        page.timeLine()->grab();
        page.openDetail(row);
    }
    BvAttendance::detailRunner() = nullptr;

    // The same answers to the person picker (its own MsgIds among them); a zero timer ends each
    // wait it starts, as an answer would.
    SelAttendancePicDialog picker(nullptr);
    QTimer ender;
    ender.setInterval(0);
    QObject::connect(&ender, &QTimer::timeout, &picker, &SelAttendancePicDialog::stopWaitForDialg);
    ender.start();
    for (const QByteArray &line : text.split('\n'))
        picker.Attendance_rspSlot(DeviceJson::parse(line).object());
    for (BvFacePicItem *tile : picker.grid()->items())
        tile->setChecked(true);
    QList<QJsonObject> picked;
    picker.getSelPic(picked);
    picker.lastButton()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const char kWarmUp[] =
    "{\"data\":{\"MsgId\":\"Attendance_GetAddedFacesId_VMS\",\"FaceIds\":[1]}}\n"
    "{\"data\":{\"MsgId\":\"Attendance_GetAddedFacesById_VMS\",\"FaceInfo\":[{\"Id\":1,\"Name\":\"A\"}]}}\n"
    "{\"data\":{\"MsgId\":\"Attendance_SearchSnapedFaces_VMS\",\"Count\":1}}\n"
    "{\"data\":{\"MsgId\":\"Attendance_GetSnapedFaces_VMS\",\"Count\":1,\"SnapedFaceInfo\":[{\"UUId\":5,\"Chn\":0,"
    "\"StartTime\":1709283000,\"EndTime\":1709283002,\"MatchedFaceId\":1}]}}\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bvfuzz::offscreenApp<QApplication>([] {
        PlaybackEnv::seams().toast = [](int) {};
        runOn(QByteArray(kWarmUp));
    });
    if (size > (1u << 20))
        return 0;
    runOn(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    return 0;
}
