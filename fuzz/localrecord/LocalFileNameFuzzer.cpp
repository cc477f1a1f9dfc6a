// Arbitrary bytes as a file name read back from the disk: its pieces, suffix and kind text, and
// the same bytes as the stem of a new name, which must come out as one short component.
#include "localrecord/LocalFileName.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const LocalFileNameParts parts = LocalFileName::parse(name);
    (void)LocalFileName::kindText(parts.kindIndex).size();
    (void)LocalFileName::suffix(name).size();
    if (parts.time.isValid())
        (void)parts.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).size();
    const QString made = LocalFileName::sanitizeComponent(name, QStringLiteral(".png"));
    if (made.isEmpty() || made.contains(QLatin1Char('/')) || made.toUtf8().size() > 255)
        abort();
    return 0;
}
