#include "settings/disk/BvLocalDiskInfo.h"

#include <QDebug>
#include <QFile>

#include <sys/statvfs.h>

namespace {

// Both queries measure the volume that really holds the path: cutting the path to its first
// folder would measure the system volume for anything mounted below it (external disks).
bool volumeStats(const QString &path, struct statvfs *out)
{
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty() || statvfs(native.constData(), out) != 0) {
        qDebug() << "ERROR: Call to GetDiskFreeSpaceEx() failed.";
        return false;
    }
    return true;
}

quint64 toMiB(quint64 blocks, quint64 blockSize)
{
    // 128-bit product: block counts times sizes never wrap, whatever the file system reports.
    return static_cast<quint64>((static_cast<unsigned __int128>(blocks) * blockSize) >> 20);
}

quint64 fragmentSize(const struct statvfs &st)
{
    return st.f_frsize ? st.f_frsize : st.f_bsize;
}

}  // namespace

BvLocalDiskInfo *BvLocalDiskInfo::instance()
{
    static BvLocalDiskInfo *one = new BvLocalDiskInfo;
    return one;
}

quint64 BvLocalDiskInfo::getDiskFreeSpace(const QString &path)
{
    struct statvfs st {};
    if (!volumeStats(path, &st))
        return 0;
    // Blocks kept for the administrator are of no use to the client: counting them would let
    // disk-full handling start only after writes already fail.
    return toMiB(st.f_bavail, fragmentSize(st));
}

bool BvLocalDiskInfo::getDiskSizeInfo(const QString &path, quint64 &total, quint64 &available)
{
    struct statvfs st {};
    if (!volumeStats(path, &st))
        return false;
    total = toMiB(st.f_blocks, fragmentSize(st));
    available = toMiB(st.f_bavail, fragmentSize(st));
    return true;
}
