// The save-path model over a disk check of its own: the header's check state, the reserve typed
// in GiB, a folder refused on another volume, the mark of the path in use following the check
// when that path fills up, and the check's warning for a data folder's low volume.
#include "common/SettingsFileSupport.h"
#include "common/TestSupport.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/bvLocalDiskMng.h"
#include "localrecord/bvLocalRecDiskModel.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class LocalRecDiskModelTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { bvtest::processSettingsFolder(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *name : {"a", "b", "c"}) {
            QDir().mkpath(m_dir.filePath(name));
            m_paths << m_dir.filePath(name);
        }
        m_disks.freeMiB = [this](const QString &p) { return m_free.value(p, qint64(100) << 10); };
        // The budget of the path in use measures the same free space.
        m_disks.setBudgetFreeBytes([this](const QString &p) { return m_free.value(p, qint64(100) << 10) << 20; });
        m_disks.volumeOf = [](const QString &p) { return p; };
    }
    // Save paths a, b, c with the given statuses, reserve 1 GiB each, shown by the model.
    void use(const QVector<int> &statuses)
    {
        QVector<LocalSavePath> paths;
        for (int i = 0; i < statuses.size(); ++i)
            paths << LocalSavePath{m_paths[i], statuses[i], 1024, 0};
        m_disks.setSavePaths(paths);
        m_model.reload();
    }
    QModelIndex at(int row, int column) const { return m_model.index(row, column); }

    QTemporaryDir m_dir;
    QStringList m_paths;
    QMap<QString, qint64> m_free;
    bvLocalDiskMng m_disks;
    bvLocalRecDiskModel m_model{&m_disks, nullptr};
};

TEST_F(LocalRecDiskModelTest, TheHeaderShowsNoneSomeOrAllRowsChecked)
{
    QSignalSpy header(&m_model, &bvLocalRecDiskModel::checkStateToHeaderView);
    const struct { QVector<int> checks; int state; } cases[] = {
        {{0, 0, 0}, 0}, {{2, 0, 0}, 1}, {{0, 2, 2}, 1}, {{2, 2, 2}, 2},
    };
    for (const auto &c : cases) {
        use({0, 0, 0});
        header.clear();
        for (int r = 0; r < c.checks.size(); ++r)
            ASSERT_TRUE(m_model.setData(at(r, bvLocalRecDiskModel::CheckColumn), c.checks[r], Qt::CheckStateRole));
        ASSERT_FALSE(header.isEmpty());
        EXPECT_EQ(header.last().at(0).toInt(), c.state) << c.checks[0] << c.checks[1] << c.checks[2];
        EXPECT_EQ(m_model.headerState(), c.state);
    }
    // The header's own box checks or unchecks every row.
    for (const int state : {2, 0}) {
        m_model.onCheckStateChange(state);
        for (int r = 0; r < m_model.rowCount(); ++r)
            EXPECT_EQ(at(r, bvLocalRecDiskModel::CheckColumn).data(Qt::CheckStateRole).toInt(), state);
    }
    // Statuses as loaded: enabled and in use are checked, off is not.
    use({2, 1, 0});
    EXPECT_EQ(m_model.headerState(), 1);
    EXPECT_TRUE(m_model.rowInUse(0));
    EXPECT_EQ(at(2, bvLocalRecDiskModel::CheckColumn).data(Qt::CheckStateRole).toInt(), 0);
}

TEST(LocalRecDiskReserve, ParsedInGiBHeldToTheFreeSpaceAndThreeOnTheSystemDisk)
{
    const struct { const char *text; qint64 freeMiB; bool systemDisk; bool ok; qint64 reservedMiB; } cases[] = {
        {"2.5", 10240, true, false, 0},   {"3", 10240, true, true, 3072},   {"2.5", 10240, false, true, 2560},
        {"0", 10240, false, true, 0},     {"11", 10240, false, false, 0},   {"10", 10240, true, true, 10240},
        {"-1", 10240, false, false, 0},   {"abc", 10240, false, false, 0},  {" 3.5 ", 10240, true, true, 3584},
    };
    for (const auto &c : cases) {
        qint64 reserved = -1;
        EXPECT_EQ(bvLocalRecDiskModel::parseReserve(c.text, c.freeMiB, c.systemDisk, reserved), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(reserved, c.reservedMiB) << c.text;
        }
    }
}

TEST_F(LocalRecDiskModelTest, AReserveEditIsTakenOnlyWithinTheFreeSpace)
{
    m_free[m_paths[0]] = 8 << 10;
    use({2});
    m_disks.scanDisk();  // the measured free space reaches the row
    ASSERT_TRUE(bvtest::waitUntil([&] { return at(0, bvLocalRecDiskModel::FreeColumn).data().toString() == "8.000"; }, 5000));
    const QModelIndex reserve = at(0, bvLocalRecDiskModel::ReserveColumn);
    EXPECT_TRUE(m_model.setData(reserve, "3"));
    EXPECT_EQ(reserve.data().toString(), "3.000");
    EXPECT_EQ(m_model.rowReserve(0), 3072);
    for (const char *refused : {"9", "abc", ""}) {
        EXPECT_FALSE(m_model.setData(reserve, refused)) << refused;
        EXPECT_EQ(m_model.rowReserve(0), 3072) << refused;
    }
    EXPECT_TRUE(m_model.flags(reserve) & Qt::ItemIsEditable);
    EXPECT_FALSE(m_model.flags(at(0, bvLocalRecDiskModel::PathColumn)) & Qt::ItemIsEditable);
}

TEST_F(LocalRecDiskModelTest, AFolderOnAnotherVolumeIsRefused)
{
    use({2});
    const QString same = m_dir.filePath("a/sub"), other = m_dir.filePath("elsewhere");
    auto &volume = BvLocalRecordFileInfoTable::volumeOf();
    const auto realVolume = volume;
    volume = [&](const QString &p) { return p == other ? QString("/mnt/other") : QString("/"); };
    EXPECT_FALSE(m_model.setRowPath(0, other));
    EXPECT_EQ(m_model.rowPath(0), m_paths[0]);
    EXPECT_TRUE(m_model.setRowPath(0, same));
    EXPECT_EQ(m_model.rowPath(0), same);
    EXPECT_FALSE(m_model.setRowPath(3, same));
    volume = realVolume;
    // A folder that is gone starts the chooser at its first three characters.
    EXPECT_EQ(m_model.startFolder(0), same.left(3));
    // Nothing is handed over until a save.
    EXPECT_EQ(m_disks.savePaths()[0].path, m_paths[0]);
}

TEST_F(LocalRecDiskModelTest, TheMarkOfThePathInUseFollowsTheCheckWhenItFills)
{
    use({2, 1});
    ASSERT_TRUE(m_model.rowInUse(0));
    m_free[m_paths[0]] = 10;  // below its reserve
    m_disks.scanDisk();
    EXPECT_EQ(m_disks.getRecrodDir(), m_paths[1]);
    ASSERT_TRUE(bvtest::waitUntil([&] { return m_model.rowInUse(1); }, 5000));
    EXPECT_FALSE(m_model.rowInUse(0));
    EXPECT_EQ(at(0, bvLocalRecDiskModel::FreeColumn).data().toString(), "0.010");
    // Both rows stay checked: the full one is still enabled.
    EXPECT_EQ(m_model.headerState(), 2);
}

// A data folder (pictures, clips) on a volume at or below the low-space figure is reported at
// every check while it lasts; the save paths are not affected.
TEST_F(LocalRecDiskModelTest, ALowDataFolderIsReportedAtEveryCheck)
{
    use({2});
    const QString pictures = m_dir.filePath("pictures");
    m_disks.setDataFolders({pictures, QString()}, 600);
    QSignalSpy low(&m_disks, &bvLocalDiskMng::diskFullReq);
    const struct { qint64 freeMiB; int reports; } cases[] = {{500, 1}, {600, 1}, {601, 0}};
    for (const auto &c : cases) {
        m_free[pictures] = c.freeMiB;
        low.clear();
        m_disks.scanDisk();
        ASSERT_EQ(low.size(), c.reports) << c.freeMiB;
        if (c.reports) {
            EXPECT_EQ(low[0].at(0).toString(), pictures);
        }
        EXPECT_EQ(m_disks.getRecrodDir(), m_paths[0]);
    }
}

// A save while a check holds the save paths (it may be deleting files) waits for nothing: the
// copies the GUI reads show the new paths and policy at once, and the check takes them when it
// lets go.
TEST_F(LocalRecDiskModelTest, ASaveDuringACheckWaitsForNothingAndTakesEffect)
{
    use({2, 1});
    std::atomic<bool> held{false}, release{false}, timedOut{false};
    std::thread check([&] {
        std::lock_guard<std::mutex> lock(bvLocalRecDiskModel::s_localSaveMutex);
        held = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!release && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        timedOut = !release;
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_disks.setSavePaths({LocalSavePath{m_paths[0], 1, 1024, 0}, LocalSavePath{m_paths[2], 2, 1024, 0}});
    m_disks.setPolicy(3);
    release = true;
    check.join();
    EXPECT_FALSE(timedOut);  // the calls returned while the "check" still held the paths
    EXPECT_EQ(m_disks.getRecrodDir(), m_paths[2]);
    EXPECT_EQ(m_disks.policy(), 3);
    ASSERT_EQ(m_disks.savePaths().size(), 2);
    // The next check works on the new paths.
    m_disks.scanDisk();
    EXPECT_EQ(m_disks.getRecrodDir(), m_paths[2]);
    EXPECT_EQ(m_disks.savePaths().at(1).path, m_paths[2]);
}

}  // namespace
