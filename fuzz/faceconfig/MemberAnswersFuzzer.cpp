// The face group member editor over device-chosen answer sequences: each line of the input is
// "<request index> <answer text>", the text read through the device JSON gate and handed to the
// editor as the device hands it (80-84 through its HTTP client: the group's count, a page of ids,
// the page's persons, a removal, a move; 107 through its face client: extra faces, a new group, a
// saved person). After each input the first person is shown in the form, then the form and the
// grid are emptied again.
#include "faceconfig/FaceConfigEnv.h"
#include "faceconfig/bvChangeGroupFace.h"
#include "faceui/BvPersonGrid.h"
#include "base/DeviceJson.h"
#include "devices/DeviceIteminfo.h"
#include "../common/OffscreenApp.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>

#include <cstddef>
#include <cstdint>

// The page's labels load the system's fonts once; fontconfig keeps that cache until exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

DeviceIteminfo *device()
{
    static DeviceIteminfo *d = [] {
        auto *dev = new DeviceIteminfo(true, nullptr);
        dev->ID = 1;
        dev->Name = QStringLiteral("fuzz");
        dev->SupportFaceOP = true;
        dev->m_IsHttps = 0;
        for (qint64 id : {1, 3, 4})
            dev->m_faceGroupMap.insert(id, QJsonObject{{"Id", id}, {"Name", id == 4 ? "Stranger" : "Group"}});
        return dev;
    }();
    return d;
}

bvChangeGroupFace *editor()
{
    static bvChangeGroupFace *e = [] {
        FaceConfigEnv::seams().toast = [](int) {};
        FaceConfigEnv::seams().devices = [] { return QList<DeviceIteminfo *>{device()}; };
        auto *page = new bvChangeGroupFace(nullptr, device());
        page->setGroupId(1);
        return page;
    }();
    return e;
}

void runOn(bvChangeGroupFace &e, const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        const int space = line.indexOf(' ');
        bool ok = false;
        const int index = line.left(space).toInt(&ok);
        if (space < 0 || !ok)
            continue;
        const QJsonObject answer = DeviceJson::parse(line.mid(space + 1)).object();
        if (index == bvChangeGroupFace::kFaceMsg)
            e.FaceConfigAddFaceDialogSlot(answer, device());
        else
            e.recHttpResp(index, answer, 0);
    }
    const QList<BvPersonTile *> tiles = e.grid()->tiles();
    if (!tiles.isEmpty())
        e.initDataByObj(tiles.first()->person());
    (void)e.nameField()->text();
    (void)e.ageField()->text();
}

// The form in new-person mode and a group without persons: nothing of the input is kept.
void clear(bvChangeGroupFace &e)
{
    e.initDataByObj(QJsonObject());
    e.recHttpResp(bvChangeGroupFace::kSearch, QJsonObject{{"data", QJsonObject{{"Result", 0}, {"Count", 0}}}}, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return bvfuzz::runGuiInput<QApplication>(data, size, [] { editor(); }, [](const QByteArray &text) {
        runOn(*editor(), text);
        clear(*editor());
    });
}
