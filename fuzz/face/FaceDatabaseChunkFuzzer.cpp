// The readers of a face database transfer over device-chosen answers: the digest and size, a
// backup chunk of each size the dialog may ask (taken from the input's first bytes), and the
// results and positions that drive an import.
#include "base/DeviceJson.h"
#include "face/FaceDatabaseChunks.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4 || size > (2u << 20))
        return 0;
    // The first four bytes choose the size asked, the rest is the answer's text.
    const int asked = int((uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | uint32_t(data[2])) % (FaceDatabaseChunks::kChunk + 2));
    const qint64 limit = qint64(data[3]) << 16;
    const QByteArray text(reinterpret_cast<const char *>(data + 4), int(size - 4));
    QJsonParseError err{};
    const QJsonObject answer = DeviceJson::parse(text, &err).object();
    const QJsonObject d = answer.value(QLatin1String("data")).toObject();
    const FaceDatabaseChunks::Info info = FaceDatabaseChunks::readInfo(d);
    if (info.ok && (info.size < 0 || info.size > FaceDatabaseChunks::kMaxSize || info.md5.size() != 32))
        __builtin_trap();
    const FaceDatabaseChunks::Chunk c = FaceDatabaseChunks::readChunk(d, asked);
    if (c.ok && c.bytes.size() != asked)
        __builtin_trap();
    const qint64 pos = FaceDatabaseChunks::position(d.value(QLatin1String("Pos")), limit);
    if (pos < -1 || pos > limit)
        __builtin_trap();
    FaceDatabaseChunks::result(d.value(QLatin1String("Result")));
    return 0;
}
