// What local recording reads of its libraries, by the first byte: 0 to 2 a recording file (.bf,
// .mp4, .avi) measured as the start-up index repair measures it (the play library's reader and
// the times it answers), 3 a status text of the device and play libraries (recording, download,
// conversion) through the gate and its members as the readers take them.
#include "base/DeviceJson.h"
#include "localrecord/LocalRecordSql.h"

#include "common/QtFileFuzzInput.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    bvfuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 4 << 20)
        return 0;
    const int kind = data[0] % 4;
    if (kind < 3) {
        static const char *const names[] = {"measure.bf", "measure.mp4", "measure.avi"};
        const QString path = bvfuzz::inputAsFile(QLatin1String(names[kind]), data + 1, size - 1);
        QDateTime start, end;
        localrec::measureFile(0, path, start, end);
        return 0;
    }
    const QByteArray text(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const QJsonObject o = DeviceJson::objectOf(text.constData(), text.size());
    (void)o.value(QStringLiteral("status")).toString();
    (void)o.value(QStringLiteral("progress")).toInt(-1);
    (void)DeviceJson::integerOf(o.value(QStringLiteral("index")), -1);
    (void)DeviceJson::integerOf(o.value(QStringLiteral("begin time millisecond")));
    (void)QDateTime::fromString(o.value(QStringLiteral("begin time")).toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return 0;
}
