// The attendance page over device-chosen answers: each line of the input is one answer envelope
// (read as the face client reads device text), routed by its MsgId to the group, person, search
// and snapshot-page handlers in the order given, on a page whose requests reach no device (built
// once, cleared after each input as a new search clears it).
// Then the first table row is put on the time line and painted; the person picker takes the same
// answers. The detail window is left out: it reads nothing from the device, only the row the page
// made, and built per input it halved the inputs a second.
#include "attendance/BvAttendanceTableModel.h"
#include "attendancepage/BvAttendance.h"
#include "attendancepage/BvAttendanceTimeLine.h"
#include "attendancepage/SelAttendancePicDialog.h"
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

struct Pages
{
    BvAttendanceTableModel model;
    BvAttendance page;
    SelAttendancePicDialog picker{nullptr};
    QTimer ender;
};

Pages &pages()
{
    static Pages *p = [] {
        auto *s = new Pages;
        s->page.setModel(&s->model);
        // A zero timer ends each wait the picker starts, as an answer would.
        s->ender.setInterval(0);
        QObject::connect(&s->ender, &QTimer::timeout, &s->picker, &SelAttendancePicDialog::stopWaitForDialg);
        s->ender.start();
        return s;
    }();
    return *p;
}

void runOn(const QByteArray &text)
{
    Pages &s = pages();
    BvAttendanceTableModel &model = s.model;
    BvAttendance &page = s.page;
    model.updateHeaderData({QDate(2024, 3, 1), QDate(2024, 3, 2)});
    model.setPersonInfo({QJsonObject{{"Id", 1}, {"Name", "A"}, {"GrpId", 1}}}, {{1, QJsonObject{{"Name", "G"}}}});
    for (const QByteArray &line : text.split('\n'))
        page.Attendance_rspSlot(DeviceJson::parse(line).object());
    for (int row = 0; row < qMin(model.rowCount(), 1); ++row) {
        page.OnTableClicked(model.index(row, 0));
        page.timeLine()->grab();
    }

    // The same answers to the person picker (its own MsgIds among them).
    SelAttendancePicDialog &picker = s.picker;
    for (const QByteArray &line : text.split('\n'))
        picker.Attendance_rspSlot(DeviceJson::parse(line).object());
    picker.grid()->setAllPicChkStates(true);
    QList<QJsonObject> picked;
    picker.getSelPic(picked);
    picker.lastButton()->click();
    // What the input left goes with it, as a new search clears it; the events it posted too.
    page.clearState();
    QCoreApplication::sendPostedEvents();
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
