// The face-alarm feed over device-chosen reports: the bytes up to the first line feed are the
// report's descriptor, the rest its JSON text. The feed has no cache folder here, so every
// check runs and nothing is written.
#include "face/FaceOperateObj.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static FaceOperateObj feed;
    if (size > (8u << 20))
        return 0;
    const auto *bytes = reinterpret_cast<const char *>(data);
    const void *nl = size ? std::memchr(bytes, '\n', size) : nullptr;
    const size_t cut = nl ? size_t(static_cast<const char *>(nl) - bytes) : size;
    const QString descriptor = QString::fromLatin1(bytes, int(cut));
    const QByteArray report = cut < size ? QByteArray(bytes + cut + 1, int(size - cut - 1)) : QByteArray();
    feed.parseReport(report, descriptor, 1, QStringLiteral("fuzz"));
    return 0;
}
