/*
 * Compares the sizes reported by BvLocalDiskInfo with those the system gives through statvfs(), in
 * MiB. The helpers below compute the expected numbers independently, and the tests cover a nested
 * mount, the space open to ordinary users and paths that do not exist.
 */
#include "settings/disk/BvLocalDiskInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/statvfs.h>

namespace {

// A failed call gives the largest possible number, which no real volume reaches, so it cannot pass
// for a valid size.
quint64 availMiB(const char *path)
{
    struct statvfs st {};
    if (statvfs(path, &st) != 0)
        return ~quint64(0);
    // Block counts are in units of f_frsize. The product is formed in 128 bits so that it cannot
    // overflow, and the shift turns bytes into MiB: 262144 blocks of 4096 bytes give 1024.
    return static_cast<quint64>((static_cast<unsigned __int128>(st.f_bavail) * st.f_frsize) >> 20);
}

quint64 totalMiB(const char *path)
{
    struct statvfs st {};
    if (statvfs(path, &st) != 0)
        return ~quint64(0);
    return static_cast<quint64>((static_cast<unsigned __int128>(st.f_blocks) * st.f_frsize) >> 20);
}

// The block count backs up the file system id, in case two volumes report the same id. A path that
// cannot be read counts as a different volume.
bool sameVolume(const char *a, const char *b)
{
    struct statvfs sa {}, sb {};
    return statvfs(a, &sa) == 0 && statvfs(b, &sb) == 0 && sa.f_fsid == sb.f_fsid && sa.f_blocks == sb.f_blocks;
}

}  // namespace

// A folder two levels below a mount point must be measured on that mount, not on the volume of
// its first folder ("/dev" here, a different file system from "/dev/shm").
TEST(LocalDiskInfo, DeepFolderIsMeasuredOnTheVolumeThatHoldsIt)
{
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable() || sameVolume("/dev/shm", "/dev"))
        GTEST_SKIP() << "no separate /dev/shm mount";
    QTemporaryDir dir(QStringLiteral("/dev/shm/setpages-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString deep = dir.path() + QStringLiteral("/a");
    ASSERT_TRUE(QDir().mkpath(deep));

    quint64 total = 1, available = 1;
    ASSERT_TRUE(BvLocalDiskInfo::getDiskSizeInfo(deep, total, available));
    EXPECT_EQ(total, totalMiB("/dev/shm"));
    EXPECT_NE(total, totalMiB("/dev"));
    EXPECT_LE(available, total);
    // Other programs may write between the two measurements, so free space gets a margin of 2 MiB;
    // the total is fixed and compared exactly.
    EXPECT_NEAR(double(BvLocalDiskInfo::getDiskFreeSpace(deep)), double(availMiB("/dev/shm")), 2.0);
}

TEST(LocalDiskInfo, FreeSpaceIsWhatTheUserMayWrite)
{
    // The administrator's reserve (f_bfree - f_bavail) is not counted: disk-full handling
    // must start before ordinary writes fail.
    const QString home = QDir::rootPath();
    EXPECT_NEAR(double(BvLocalDiskInfo::getDiskFreeSpace(home)), double(availMiB("/")), 2.0);
    quint64 total = 0, available = 0;
    ASSERT_TRUE(BvLocalDiskInfo::getDiskSizeInfo(home, total, available));
    EXPECT_EQ(total, totalMiB("/"));
}

TEST(LocalDiskInfo, MissingPathReportsFailureAndLeavesOutputsAlone)
{
    const QString missing = QStringLiteral("/nonexistent-setpages/x/y");
    EXPECT_EQ(BvLocalDiskInfo::getDiskFreeSpace(missing), 0u);
    EXPECT_EQ(BvLocalDiskInfo::getDiskFreeSpace(QString()), 0u);
    // 7 and 9 are arbitrary marks: they must survive the failed call, so a caller's earlier values
    // are not overwritten.
    quint64 total = 7, available = 9;
    EXPECT_FALSE(BvLocalDiskInfo::getDiskSizeInfo(missing, total, available));
    EXPECT_EQ(total, 7u);
    EXPECT_EQ(available, 9u);
}

TEST(LocalDiskInfo, OneInstance)
{
    EXPECT_EQ(BvLocalDiskInfo::instance(), BvLocalDiskInfo::instance());
}
