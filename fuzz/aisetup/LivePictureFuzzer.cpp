// Arbitrary bytes as a live picture: whatever the header claims, nothing is read past the bytes
// and nothing larger than the limit is made.
#include "aisetup/LivePicture.h"
#include "../common/OffscreenApp.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    bvfuzz::offscreenApp<QGuiApplication>();
    if (size > (1u << 24))
        return 0;
    const QImage image = LivePicture::fromBmp(data, int(size));
    if (!image.isNull() && (image.width() > LivePicture::kMaxSide || image.height() > LivePicture::kMaxSide))
        abort();
    // Rows used where they are: the same picture as the copied rows, compared pixel by pixel (the
    // sanitizer sees any read past the input), and the bytes are given back exactly once.
    const QImage kept = LivePicture::keepBmp(data, int(size));
    int released = 0;
    {
        const QImage wrapped = LivePicture::wrapBmp(data, int(size), [](void *n) { ++*static_cast<int *>(n); }, &released);
        if (wrapped != kept)
            abort();
    }
    if (released != 1)
        abort();
    return 0;
}
