// Arbitrary bytes as a local picture: the preview a capture carries and the row-by-row PNG
// shrink, each at a one-pixel cell, a tiny one and a grid-sized one. The bytes go through a memory file, so the decoder opens a real path as
// it does for a capture.
#include "filemanage/ThumbnailReader.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace {

int memoryFile()
{
    static const int fd = memfd_create("thumbnail", MFD_CLOEXEC);
    if (fd < 0)
        abort();
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int fd = memoryFile();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        abort();
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    for (const QSize cell : {QSize(1, 1), QSize(3, 2), QSize(160, 90)}) {
        const QImage preview = ThumbnailReader::readEmbedded(path, cell);
        if (!preview.isNull() && preview.size() != cell)
            abort();
        const QImage image = ThumbnailReader::readPngShrunk(path, cell);
        if (!image.isNull() && image.size() != cell)
            abort();
    }
    return 0;
}
