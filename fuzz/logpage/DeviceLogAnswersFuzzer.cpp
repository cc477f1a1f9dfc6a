// Arbitrary bytes as a device's answer to a log search: its HTTP reply, a text of its session's
// log message and its log parameter page's answer, each read as the searcher reads them.
#include "logpage/BvRemoteLogObj.h"

#include "base/DeviceJson.h"
#include "common/QtFileFuzzInput.h"

#include <QJsonArray>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bvfuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bool ok = false;
    const QJsonDocument doc = DeviceJson::parse(QByteArray(reinterpret_cast<const char *>(data), int(size)), &ok);
    if (!ok || !doc.isObject())
        return 0;
    const QJsonObject o = doc.object();
    BvRemoteLogObj::parseHttpAnswer(o, QStringLiteral("dev"));
    BvLogRow row;
    for (const QJsonValue &v : o.value(QLatin1String("data")).toObject().value(QLatin1String("logInfo")).toArray())
        BvRemoteLogObj::ParseLogJsonObj(v.toObject(), QStringLiteral("dev"), row);
    for (const QJsonValue &v : o.value(QLatin1String("logArr")).toArray())
        BvRemoteLogObj::ParseLogJsonObjEx(v.toObject(), QStringLiteral("dev"), row);
    return 0;
}
