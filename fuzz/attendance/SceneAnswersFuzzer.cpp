// The attendance scene page over device-chosen answers and live entries: each line of the input
// is one answer envelope (read as the face client reads device text), routed by its MsgId to the
// pass's handlers in the order given; a line starting with "L" is a live recognition entry. The
// page has no device, so nothing it asks leaves; person and group pages are stepped through.
// The page is built once and forgets the answers after each input.
#include "attendancescene/bvAISceneAttendance.h"
#include "base/DeviceJson.h"
#include "../common/OffscreenApp.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include <cstddef>
#include <cstdint>

// The page's labels load the system's fonts once; fontconfig keeps that cache until exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void runOn(bvAISceneAttendance &page, const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith('L'))
            page.curDeviceattendanceChange(DeviceJson::parse(line.mid(1)).object());
        else
            page.Attendance_rspSlot(DeviceJson::parse(line).object());
    }
    for (const char *p : {"2", "999", "0"}) {
        page.pageEdit()->setText(QLatin1String(p));
        page.onNextClicked();
        page.onPrveClicked();
    }
    page.onDataNextClicked();
    page.onDataPrveClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const char kWarmUp[] =
    "{\"data\":{\"MsgId\":\"Attendance_GetAddedFacesId_VMS\",\"FaceIds\":[1,2]}}\n"
    "{\"data\":{\"MsgId\":\"Attendance_SearchSnapedFaces_VMS\",\"Count\":2}}\n"
    "{\"data\":{\"MsgId\":\"Attendance_GetSnapedFaces_VMS\",\"Count\":2,\"SnapedFaceInfo\":"
    "[{\"MatchedFaceId\":1,\"StartTime\":100,\"EndTime\":102,\"Chn\":0,\"UUId\":7}]}}\n"
    "L{\"Id\":2,\"GrpId\":1,\"Name\":\"b\",\"StartTime\":200,\"EndTime\":202}\n"
    "{\"data\":{\"MsgId\":\"Attendance_NewGetAddedFacesById_VMS\",\"FaceInfo\":[{\"Id\":2,\"GrpId\":1,\"Name\":\"b\"}]}}\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto warmUp = [] {
        for (int i = 0; i < 2; ++i) {
            bvAISceneAttendance warm;
            runOn(warm, QByteArray(kWarmUp));
        }
    };
    return bvfuzz::runGuiInput<QApplication>(data, size, warmUp, [](const QByteArray &text) {
        // One page for the whole run, left as before the first answer after each input.
        static bvAISceneAttendance *page = new bvAISceneAttendance;
        runOn(*page, text);
        page->forgetAnswers();
    });
}
