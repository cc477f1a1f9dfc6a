// What the batch upgrade reads of devices and switches: the first byte picks the reader (0 the
// agent's check answer, 1 the switch's broadcast answer for the versions, 2 to 4 a port
// device's HTTP answer to the transfer key, the upgrade token or the upload), the rest is the
// JSON text. The record has no HTTP login, so the requests an answer leads to are not sent.
#include "base/DeviceJson.h"
#include "switches/upgrade/BvDevUpgradeModel.h"
#include "switches/upgrade/BvSubDevInfo.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QThreadPool>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // The key answer's hash runs on the pool: its threads end after each job, so that nothing of
    // theirs is left at exit.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
    if (size < 1 || size > (4u << 20))
        return 0;
    const QJsonObject reply = DeviceJson::parse(QByteArray(reinterpret_cast<const char *>(data) + 1, int(size - 1))).object();
    BvSubDevInfo::toast() = [](const QString &) {};
    auto *record = new BvSubDevInfo;
    record->m_mac = QStringLiteral("02-00-00-00-00-03");
    record->m_password = QStringLiteral("123456");
    BvDevUpgradeModel model;
    model.SetSubDevList({record});
    static const int indexes[] = {BvSubDevInfo::kKeyIndex, BvSubDevInfo::kTokenIndex, BvSubDevInfo::kUploadIndex};
    switch (data[0] % 5) {
    case 0:
        record->HttpCheckRes(QString(), 0, nullptr, 0, reply);
        break;
    case 1:
        model.UpdateVersion(reply);
        break;
    default: {
        // A key of a million iterations takes a second of work: valid, but too slow to fuzz.
        const QJsonArray keys = reply.value(QLatin1String("data")).toObject().value(QLatin1String("Key_lists")).toArray();
        if (!keys.isEmpty() && keys.at(0).toObject().value(QLatin1String("iter")).toInt() > 20000)
            return 0;
        record->AnalySubObj(indexes[data[0] % 5 - 2], reply, 0);
        break;
    }
    }
    // The hash's answer comes back by the delivery road and leads to the token request.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    for (int c = 0; c < model.columnCount(); ++c)
        (void)model.index(0, c).data();
    return 0;
}
