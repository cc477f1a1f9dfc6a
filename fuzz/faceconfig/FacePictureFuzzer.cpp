// Arbitrary bytes as a head picture for a device: the type check, the claimed size read before
// any pixel, the scaling and re-encoding. Whatever the header claims, what comes out is a JPEG
// the device takes, or a refusal with its text.
#include "faceui/FaceLibraryRules.h"
#include "../common/OffscreenApp.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bvfuzz::offscreenApp<QGuiApplication>();
    if (size > size_t(FaceLibraryRules::kFileLimit))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const FaceLibraryRules::Picture p = FaceLibraryRules::devicePicture(bytes);
    if (p.ok == (p.textId != 0))
        abort();  // a result is either a picture or a refusal
    if (p.ok) {
        if (p.bytes.size() > FaceLibraryRules::kDeviceBytes || !p.bytes.startsWith("\xff\xd8\xff"))
            abort();
        const QImage img = QImage::fromData(p.bytes, "JPEG");
        if (img.isNull() || img.width() > FaceLibraryRules::kDeviceSide || img.height() > FaceLibraryRules::kDeviceSide)
            abort();
    }
    return 0;
}
