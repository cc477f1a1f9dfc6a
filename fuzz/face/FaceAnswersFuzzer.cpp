// The face client over device-chosen answers of the face-parameter channel: the check and the
// routing of the text, and the readers the pages page through (counts, record arrays, a page's
// slice and order, the pictures of the tiles of one page).
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"

#include "base/DeviceJson.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static DeviceIteminfo device;
    static FaceOperateObj *client = [] {
        FaceOperateObj::toastHook() = [](int) {};
        return new FaceOperateObj(&device);
    }();
    if (size > (8u << 20))
        return 0;
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    client->ParseJsonData(text.constData(), text.size(), &device);

    QJsonParseError err{};
    const QJsonObject answer = DeviceJson::parse(text, &err).object();
    const QJsonObject d = answer.value(QLatin1String("data")).toObject();
    FaceRecords::readCount(d);
    for (const char *key : {"SnapedFaceInfo", "SnapedObjInfo", "FaceInfo"}) {
        QList<QJsonObject> all = FaceRecords::readRecords(d, QLatin1String(key));
        QList<QJsonObject> page = FaceRecords::pageSlice(all, 0, 1);
        FaceRecords::sortByTime(page, 1);
        for (const QJsonObject &r : page)
            FaceRecords::decodePicture(FaceRecords::pictureText(r));
    }
    return 0;
}
