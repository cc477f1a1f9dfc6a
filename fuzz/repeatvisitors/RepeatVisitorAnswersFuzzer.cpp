// The repeat visitors page over device-chosen answers: each line of the input is one answer
// envelope (read as the face client reads device text), routed by its MsgId to the chain's
// handlers (counts, feature ids, filter results, representatives, library matches and entries, a
// visitor's captures) in the order given, on a page whose requests reach no device. The page is
// built once; each input leaves it cleared as a new search clears it.
#include "base/DeviceJson.h"
#include "repeatvisitors/BvRepeatVisitors.h"
#include "videowindow/PlaybackEnv.h"
#include "../common/OffscreenApp.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QJsonObject>
#include <QList>

#include <cstddef>
#include <cstdint>

// The page's labels load the system's fonts once; fontconfig keeps that cache until exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void runOn(BvRepeatVisitors &page, const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n'))
        page.RepeatVisitor_rspSlot(DeviceJson::parse(line).object());
    page.occurrencesEdit()->setText(QStringLiteral("2"));
    for (int kind = 0; kind < 4; ++kind) {
        QList<BvRepeatVisitorsObj *> list = page.GetCurInfoLs();
        BvRepeatVisitors::Array_Sort(kind, list);
    }
    if (!page.GetCurInfoLs().isEmpty())
        page.OnPicClickRsp(page.GetCurInfoLs().first()->m_key);
    // What the page posted for itself goes with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One whole chain before the first input: the caches Qt fills on first use (fonts, styles,
// texts) are made here, not charged to an input.
const char kWarmUp[] =
    "{\"data\":{\"MsgId\":\"Repeat_searchSnapedFaces_VMS\",\"Count\":2}}\n"
    "{\"data\":{\"MsgId\":\"Repeat_GetSnapedFeaturesId_VMS\",\"UUIds\":[1,2],\"FtIds\":[1,2]}}\n"
    "{\"data\":{\"MsgId\":\"Repeat_FilterSnapedFaces_VMS\",\"MatchedIds\":[1,2],\"Counting\":[1,1],\"Count\":2}}\n"
    "{\"data\":{\"MsgId\":\"Repeat_GetSnapedFacesById_VMS\",\"SnapedFaceInfo\":[{\"UUId\":1,\"StartTime\":5}]}}\n"
    "{\"data\":{\"MsgId\":\"Repeat_MatchAddedFaces_VMS\",\"FaceIds\":[3]}}\n"
    "{\"data\":{\"MsgId\":\"Repeat_GetAddedFacesById_VMS\",\"FaceInfo\":[{\"Id\":3,\"Name\":\"x\"}]}}\n"
    "{\"data\":{\"MsgId\":\"Repeat_GetInfoByTableClick_VMS\",\"SnapedFaceInfo\":[{\"UUId\":1,\"Chn\":0}]}}\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static BvRepeatVisitors *page = nullptr;
    bvfuzz::offscreenApp<QApplication>([] {
        // The messages a page shows are not what is fuzzed here.
        PlaybackEnv::seams().toast = [](int) {};
        page = new BvRepeatVisitors;
        for (int i = 0; i < 2; ++i) {
            runOn(*page, QByteArray(kWarmUp));
            page->clearState();
        }
    });
    if (size > (1u << 20))
        return 0;
    runOn(*page, QByteArray(reinterpret_cast<const char *>(data), int(size)));
    // What the input left goes with it, as a new search clears it.
    page->clearState();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
