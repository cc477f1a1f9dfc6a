// The AI search pages over device-chosen answers: each line of the input is one answer text of
// the face-parameter channel, checked and routed by the device's own face client as it routes a
// device's text, to the face page and the human-and-vehicle page (counts, summary lists, a
// page's records with their pictures, compare uploads, library faces). Then each page sorts its
// results both ways. The pages are built once; each input starts from one
// fresh device tab on each.
#include "aisearch/BvFaceID.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "../common/OffscreenApp.h"

#include <QApplication>
#include <QDateTime>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The page's labels load the system's fonts once; fontconfig keeps that cache until exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

struct Pages
{
    DeviceIteminfo device;
    FaceOperateObj *client = nullptr;  // the device's own, a child of it
    std::vector<std::unique_ptr<bvChannelData>> channels;
    BvFaceID *face = nullptr;
    BvFaceID *objects = nullptr;
};

Pages &pages()
{
    static Pages *p = [] {
        auto *s = new Pages;
        PlaybackEnv::seams().toast = [](int) {};
        FaceOperateObj::toastHook() = [](int) {};
        s->device.ID = 7;
        s->device.Name = QStringLiteral("recorder");
        s->client = new FaceOperateObj(&s->device);
        for (int ch = 0; ch < 2; ++ch) {
            auto c = std::make_unique<bvChannelData>();
            c->m_deviceID = quint64(s->device.ID);
            c->m_chNo = quint64(ch);
            s->channels.push_back(std::move(c));
        }
        BvFaceID::checkedSeam() = [s](bool) {
            QList<bvChannelData *> out;
            for (const auto &c : s->channels)
                out << c.get();
            return out;
        };
        const QDateTime start(QDate(2024, 3, 1), QTime(0, 0));
        for (bool face : {true, false}) {
            auto *page = new BvFaceID(face, nullptr);
            page->setTimeRange(start, start.addDays(1));
            (face ? s->face : s->objects) = page;
        }
        return s;
    }();
    return *p;
}

void runOn(const QByteArray &text)
{
    Pages &s = pages();
    for (BvFaceID *page : {s.face, s.objects})
        page->createDevBtn({&s.device});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QByteArray &line : text.split('\n'))
        s.client->ParseJsonData(line.constData(), line.size(), &s.device);
    for (BvFaceID *page : {s.face, s.objects}) {
        page->OnSortComboBoxChanged(1);
        page->OnSortComboBoxChanged(0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return bvfuzz::runGuiInput<QApplication>(data, size, [] { pages(); }, runOn);
}
