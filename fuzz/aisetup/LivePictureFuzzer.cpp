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
    // A header that claims a picture of millions of pixels within the limit makes a picture that
    // large from a few bytes: that costs only memory and time, so such claims are left out.
    if (size >= 26) {
        const auto side = [&](size_t at) {
            const quint32 v = quint32(data[at]) | quint32(data[at + 1]) << 8 | quint32(data[at + 2]) << 16
                              | quint32(data[at + 3]) << 24;
            return std::abs(qint64(qint32(v)));
        };
        const qint64 w = side(18), h = side(22);
        if (w <= LivePicture::kMaxSide && h <= LivePicture::kMaxSide && w * h > (qint64(1) << 22))
            return 0;
    }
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
