// The face recognition tab over device-chosen answers: each line of the input is "<request index>
// <answer text>", the text read through the device JSON gate and handed to the tab's answer
// router as the device's HTTP client hands it (the channels' recognition models, the face groups
// and the answers to their Set, Add, Modify and Remove). Then every cell of both tables is read
// as the views show it. The tab is built once and left with empty tables after each input; the
// group table shows the device's groups of the last list alone, however many lists came.
#include "faceconfig/FaceConfigEnv.h"
#include "faceconfig/bvRecognition.h"
#include "faceui/BvFaceConfigModels.h"
#include "faceui/FaceLibraryRules.h"
#include "base/DeviceJson.h"
#include "../common/OffscreenApp.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The page's labels load the system's fonts once; fontconfig keeps that cache until exit.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void readAll(const QAbstractItemModel &m)
{
    for (int r = 0; r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::UserRole)})
                (void)m.data(m.index(r, c), role);
}

void runOn(bvRecognition &tab, const QByteArray &text)
{
    int listed = -1;  // rows of the last group list taken
    for (const QByteArray &line : text.split('\n')) {
        const int space = line.indexOf(' ');
        bool ok = false;
        const int index = line.left(space).toInt(&ok);
        if (space < 0 || !ok)
            continue;
        const QJsonObject answer = DeviceJson::parse(line.mid(space + 1)).object();
        tab.recHttpResp(index, answer, 0);
        const QJsonObject data = answer.value(QLatin1String("data")).toObject();
        if (index == bvRecognition::kGroupGet && !data.isEmpty() &&
            FaceLibraryRules::firstResult(data.value(QLatin1String("Result"))) == 0)
            listed = std::clamp(data.value(QLatin1String("Count")).toInt(), 0, 1024);
    }
    if (listed >= 0 && tab.groupTable()->rowCount() != listed)
        abort();
    readAll(*tab.modelTable());
    readAll(*tab.groupTable());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bvRecognition *tab()
{
    static bvRecognition *t = [] {
        FaceConfigEnv::seams().toast = [](int) {};
        return new bvRecognition;
    }();
    return t;
}

// An empty model list and an empty group list: tables that hold nothing.
void clearTables(bvRecognition &t)
{
    t.recHttpResp(bvRecognition::kModelGet,
                  QJsonObject{{"result", "success"}, {"data", QJsonObject{{"rows", QJsonArray()}}}}, 0);
    t.recHttpResp(bvRecognition::kGroupGet, QJsonObject{{"data", QJsonObject{{"Result", 0}, {"Count", 0}}}}, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return bvfuzz::runGuiInput<QApplication>(data, size, [] { tab(); }, [](const QByteArray &text) {
        runOn(*tab(), text);
        // What the input left goes with it (an input that keeps what it made looks like a leak,
        // and each such input costs a leak check).
        clearTables(*tab());
    });
}
