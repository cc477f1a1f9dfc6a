/*
 * Exercises the save and read halves of Widget_Status against INI files in temporary folders and
 * against prepared fixtures. The data is a tree: windows hold views, views hold main views and
 * emaps, and main views hold streams, so a test walks down that nesting to reach a value. Save
 * tests write first and then open the file anew, which makes the disk the only link between the
 * two steps. The last test lets an external tool write the status and uses the same reader to
 * judge it.
 */
#include "BuildPaths.h"
#include "shell/window/Widget_Status.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The flag drives three fields in opposite directions: true gives a current main window that is
// not full screen, false a full-screen one that is neither. Two saved windows therefore differ,
// and swapped or merged records show up in the comparison.
WindowStatus sampleWindow(bool main)
{
    WindowStatus w;
    w.windowGeometry = QRect(10, 20, 800, 600);
    w.isFullScreen = !main;
    w.isCurWindow = main;
    w.isMainWindow = main;
    w.maxTabIndex = 2;
    ViewStatus first;
    first.viewType = 1;
    first.order = 0;
    ViewStatus live;
    live.viewType = 1;
    live.isCurView = true;
    live.order = 3;
    MainViewStatus m;
    m.isFullScreen = true;
    m.screenIndex = 4;
    m.screenBeginIndex = 8;
    m.isScreenEnlarge = 1;
    m.autoSwitchInterval = 30;
    m.autoSwitchIndependent = 1;
    m.autoSwitchIsOn = 1;
    // The ids start at 2^32, so one cut to 32 bits would come back as 0, 1 or 2. Only stream 1 is
    // marked as selected, and only stream 2 has the last flag set.
    for (int i = 0; i < 3; ++i)
        m.streams << StreamStatus{0x100000000LL + i, i, i == 1, i == 2};
    live.mainViews << m;
    live.emaps << EmapStatus{7};
    w.views << first << live;
    return w;
}
}  // namespace

TEST(WindowStatusFile, RoundTripKeepsNestingOrderAndValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statusConfig.ini"));
    const QList<WindowStatus> saved = {sampleWindow(true), sampleWindow(false)};
    Widget_Status::saveWidgetsStatus(path, saved);
    const QList<WindowStatus> read = Widget_Status::readWidgetsStatus(path);
    ASSERT_EQ(read.size(), 2);
    for (int w = 0; w < 2; ++w) {
        EXPECT_EQ(read[w].windowGeometry, saved[w].windowGeometry);
        EXPECT_EQ(read[w].isMainWindow, saved[w].isMainWindow);
        EXPECT_EQ(read[w].isFullScreen, saved[w].isFullScreen);
        EXPECT_EQ(read[w].maxTabIndex, 2);
        ASSERT_EQ(read[w].views.size(), 2);
        // Index 1 is the live view, the one with nested records; index 0 was saved without any.
        const ViewStatus &v = read[w].views[1];
        EXPECT_TRUE(v.isCurView);
        EXPECT_EQ(v.order, 3);
        ASSERT_EQ(v.mainViews.size(), 1);
        EXPECT_EQ(v.mainViews[0].screenBeginIndex, 8);
        EXPECT_EQ(v.mainViews[0].autoSwitchInterval, 30);
        ASSERT_EQ(v.mainViews[0].streams.size(), 3);
        EXPECT_EQ(v.mainViews[0].streams[2].groupChannelID, 0x100000002LL);
        EXPECT_EQ(v.mainViews[0].streams[1].isCurSelected, 1);
        ASSERT_EQ(v.emaps.size(), 1);
        EXPECT_EQ(v.emaps[0].emapIDIndex, 7);
        // A view saved with no main views must stay empty and not pick up those of its neighbour.
        EXPECT_TRUE(read[w].views[0].mainViews.isEmpty());
    }
}

TEST(WindowStatusFile, SavingStartsFromAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statusConfig.ini"));
    {
        // The inner scope matters: QSettings writes its pending changes when destroyed, so the
        // stray key is on disk before the save under test runs.
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("stray/key"), 1);
    }
    QList<WindowStatus> none;
    Widget_Status::saveWidgetsStatus(path, none);
    QSettings s(path, QSettings::IniFormat);
    EXPECT_FALSE(s.contains(QStringLiteral("stray/key")));
    EXPECT_EQ(s.value(QStringLiteral("window_status/size")).toInt(), 0);
    EXPECT_TRUE(Widget_Status::readWidgetsStatus(path).isEmpty());
    EXPECT_TRUE(Widget_Status::readWidgetsStatus(dir.filePath(QStringLiteral("missing.ini"))).isEmpty());
}

TEST(WindowStatusFile, MissingKeysReadAsZero)
{
    const QList<WindowStatus> read =
        Widget_Status::readWidgetsStatus(bvtest::fixturePath(QStringLiteral("mainwindow/stream-without-channel-id.ini")));
    ASSERT_EQ(read.size(), 1);
    EXPECT_TRUE(read[0].windowGeometry.isNull());
    ASSERT_EQ(read[0].views.size(), 1);
    ASSERT_EQ(read[0].views[0].mainViews.size(), 1);
    ASSERT_EQ(read[0].views[0].mainViews[0].streams.size(), 1);
    // A missing id gives 0 without costing the record its other values: videoIndex 5 is still read
    // from the same stream.
    EXPECT_EQ(read[0].views[0].mainViews[0].streams[0].groupChannelID, 0);
    EXPECT_EQ(read[0].views[0].mainViews[0].streams[0].videoIndex, 5);
    EXPECT_EQ(read[0].views[0].mainViews[0].screenIndex, 0);  // "abc" is no number
}

// The file's counts are only text: huge ones read a bounded number of records, quickly.
TEST(WindowStatusFile, HugeArraySizesReadABoundedNumberOfRecords)
{
    const QList<WindowStatus> one =
        Widget_Status::readWidgetsStatus(bvtest::fixturePath(QStringLiteral("mainwindow/window-status-array-size-2147483647.ini")));
    // One array yields at most 256 records, whatever size the file states. The entries after the
    // first fall back to defaults, hence the false main-window flag at index 1.
    ASSERT_EQ(one.size(), 256);
    EXPECT_TRUE(one[0].isMainWindow);
    EXPECT_FALSE(one[1].isMainWindow);

    const QList<WindowStatus> nested =
        Widget_Status::readWidgetsStatus(bvtest::fixturePath(QStringLiteral("mainwindow/window-status-nested-sizes-2147483647.ini")));
    // Counts records on every level, because a limit per array is not enough: 256 windows of 256
    // views would already make 65536. The whole read has to stay within 4096.
    int records = 0;
    for (const WindowStatus &w : nested) {
        records += 1 + w.views.size();
        for (const ViewStatus &v : w.views) {
            records += v.mainViews.size() + v.emaps.size();
            for (const MainViewStatus &m : v.mainViews)
                records += m.streams.size();
        }
    }
    EXPECT_LE(records, 4096);
    ASSERT_FALSE(nested.isEmpty());
    // The first branch is still filled up to the array limit: one window, 256 views and the 256
    // main views of view 0 make 513 records, well inside the total.
    ASSERT_EQ(nested[0].views.size(), 256);
    EXPECT_EQ(nested[0].views[0].mainViews.size(), 256);
}

TEST(WindowStatusFile, ExtremeGeometryIsClampedAndAnEmptyOneIsNull)
{
    const QList<WindowStatus> read =
        Widget_Status::readWidgetsStatus(bvtest::fixturePath(QStringLiteral("mainwindow/window-status-geometry-extreme.ini")));
    ASSERT_EQ(read.size(), 4);
    EXPECT_TRUE(read[0].windowGeometry.isNull()) << "its right edge wraps: no window has it";
    // Position and size are both held to a magnitude of 32767. The right edge is then -32767 +
    // 32767 - 1 = -1, far from integer overflow.
    EXPECT_EQ(read[1].windowGeometry, QRect(-32767, -32767, 32767, 32767));
    EXPECT_TRUE(read[2].windowGeometry.isNull());
    EXPECT_EQ(read[3].windowGeometry, QRect(10, 20, 800, 600));
}

// A damaged "@Variant" value reads as missing; reading leaves the file as it is, and the next
// save writes a clean file.
TEST(WindowStatusFile, DamagedVariantValueReadsAsMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("statusConfig.ini"));
    ASSERT_TRUE(QFile::copy(bvtest::fixturePath(QStringLiteral("mainwindow/window-status-variant-64-bytes-garbage.ini")), path));
    // QFile::copy carries the permissions over, so a read-only fixture would give a copy that the
    // later save could not write.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Opens the file afresh on each call, so it sees what is on disk at that moment; a file that
    // can't be opened gives an empty array.
    const auto bytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    QList<WindowStatus> read = Widget_Status::readWidgetsStatus(path);
    ASSERT_EQ(read.size(), 1);
    EXPECT_TRUE(read[0].windowGeometry.isNull());
    // The damage stays confined to its own key; another value of the same window is still read.
    EXPECT_EQ(read[0].maxTabIndex, 3);
    EXPECT_EQ(bytes(), before);

    read[0].windowGeometry = QRect(1, 2, 300, 400);
    Widget_Status::saveWidgetsStatus(path, read);
    // QSettings has a plain text form for a QRect and needs "@Variant" only for types without one,
    // so none may remain after the save.
    EXPECT_FALSE(bytes().contains("@Variant"));
    const QList<WindowStatus> again = Widget_Status::readWidgetsStatus(path);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].windowGeometry, QRect(1, 2, 300, 400));
}

// bv-devseed's automatic login leads to a live view with the seeded channels in its windows:
// the status it writes reads back as the client's own, and a status already there is kept.
TEST(WindowStatus, SeededAutomaticLoginOpensTheSeededChannelsInTheLiveView)
{
    // A run folder of its own: the tool also writes the settings file there.
    QTemporaryDir dir;
    const QString run = dir.filePath("run");
    ASSERT_TRUE(QDir().mkpath(run + "/plugins/sqldrivers"));
    // Files absent from the shared run folder are skipped, but one that exists must copy
    // successfully.
    for (const char *file : {"base.db", "Alarm.db", "Local.db", "plugins/sqldrivers/libqsqlcipher.so"}) {
        if (QFile::exists(bvtest::runDir() + "/" + file)) {
            ASSERT_TRUE(QFile::copy(bvtest::runDir() + "/" + file, run + "/" + file)) << file;
        }
    }
    const QString status = run + "/statusConfig.ini";
    // Runs the tool once and replaces the output text, so a later check never sees an earlier
    // run's messages. Two ports with three channels each give the six channels expected below.
    const auto seed = [&](const QString &user, QByteArray *out) {
        QProcess p;
        p.start(QStringLiteral(BV_TOOLS_DIR "/bv-devseed"),
                {"--run-folder", run, "--data-folder", dir.filePath("data"), "--port", "9000", "--port", "9001",
                 "--channels", "3", "--auto-login-user", user, "--auto-login-password", "Some-pass-1"});
        // A tool that fails to start or exceeds 30 seconds makes the wait return false, and the
        // exit code is then not consulted.
        const bool ok = p.waitForFinished(30000) && p.exitCode() == 0;
        *out = p.readAllStandardOutput() + p.readAllStandardError();
        return ok;
    };
    QByteArray out;
    ASSERT_TRUE(seed("admin", &out)) << out.toStdString();
    EXPECT_TRUE(out.contains("the live view opens with 6 seeded channels")) << out.toStdString();
    const QList<WindowStatus> windows = Widget_Status::readWidgetsStatus(status);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0].isMainWindow);
    ASSERT_EQ(windows[0].views.size(), 1);
    EXPECT_EQ(windows[0].views[0].viewType, 1) << "a live view";
    ASSERT_EQ(windows[0].views[0].mainViews.size(), 1);
    const MainViewStatus &live = windows[0].views[0].mainViews[0];
    EXPECT_EQ(live.screenIndex, 4) << "the nine-window layout holds six channels";
    ASSERT_EQ(live.streams.size(), 6);
    // A set drops duplicates, so six ids for six streams means that no channel appears twice.
    QSet<qint64> ids;
    for (int i = 0; i < live.streams.size(); ++i) {
        EXPECT_EQ(live.streams[i].videoIndex, i);
        EXPECT_EQ(live.streams[i].isCurSelected, i == 0 ? 1 : 0);
        ids << live.streams[i].groupChannelID;
    }
    EXPECT_EQ(ids.size(), 6) << "each window its own channel";
    // 0 is what the reader returns for an absent id, so it would mean a stream written without its
    // channel.
    EXPECT_FALSE(ids.contains(0));

    const QByteArray before = [&] {
        QFile f(status);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The second run must succeed as well, with another user but the same run folder, where a
    // status file now exists.
    ASSERT_TRUE(seed("second", &out)) << out.toStdString();
    EXPECT_FALSE(out.contains("the live view opens")) << "the client's own status stays";
    QFile f(status);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing bytes also catches a rewrite that would read back as the same windows.
    EXPECT_EQ(f.readAll(), before);
}
