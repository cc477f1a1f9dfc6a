// The export without a dialog: size texts, the refusals before a start, and the copy into a
// folder (a whole copy under the real name only, a file never copied onto itself); the dialog's face.
#include "localplayback/BvLoDownloadFileDelegate.h"
#include "localplayback/BvLoDownloadFileModel.h"
#include "localplayback/LocalRecordExport.h"
#include "localplayback/widget_localplayback_downloadrecord_file.h"
#include "common/ThemeStyleSheet.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "localrecord/FileSearch.h"

#include <gtest/gtest.h>

namespace lre = LocalRecordExport;

namespace {

// 40 MiB: a copy long enough to report progress and to be stopped part-way.
bool writeLargeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(1 << 20, 'v');
    for (int i = 0; i < 40; ++i)
        if (f.write(block) != block.size())
            return false;
    return true;
}

}  // namespace

TEST(LocalRecordExportTest, SizeTexts)
{
    struct Free
    {
        quint64 mib;
        const char *text;
    } free[] = {{5, "05M"}, {1000, "1000M"}, {1001, "0.98G"}, {20480, "20.00G"}};
    for (const Free &f : free)
        EXPECT_EQ(lre::freeSpaceText(f.mib), QLatin1String(f.text)) << f.mib;
    EXPECT_EQ(lre::selectedSizeText(0), QStringLiteral("0.00M"));
    EXPECT_EQ(lre::selectedSizeText(900), QStringLiteral("900.00M"));
    EXPECT_EQ(lre::selectedSizeText(1024), QStringLiteral("1.00G"));
}

TEST(LocalRecordExportTest, RefusalsInOrder)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    struct Case
    {
        int chosen;
        bool allCopied;
        QString folder;
        quint64 freeMib;
        double chosenMib;
        int text;
    } cases[] = {
        {0, false, folder, 5000, 1, 994},  {2, true, folder, 5000, 1, 995},
        {2, false, folder + "/none", 5000, 1, 1168}, {2, false, QString(), 5000, 1, 1168},
        {2, false, folder, 20, 10, 1169},  {2, false, folder, 21, 10, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lre::refusal(c.chosen, c.allCopied, c.folder, c.freeMib, c.chosenMib), c.text) << c.text;
}

TEST(LocalRecordExportTest, CopyIntoFolderReplacesOnlyWithAWholeCopyAndSkipsItself)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("day");
    root.mkpath("out");
    const QString src = root.filePath("day/31_Gate_0_20241219.mp4");
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'r'));
    f.close();
    QFile old(root.filePath("out/31_Gate_0_20241219.mp4"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();

    QString dest;
    EXPECT_EQ(lre::copyInto(src, root.filePath("out"), &dest), lre::CopyResult::Copied);
    EXPECT_EQ(dest, root.filePath("out/31_Gate_0_20241219.mp4"));
    EXPECT_EQ(QFileInfo(dest).size(), 4096);
    EXPECT_FALSE(QFileInfo::exists(dest + ".part"));

    // Exported into its own day folder: the recording stays as it is.
    EXPECT_EQ(lre::copyInto(src, root.filePath("day"), &dest), lre::CopyResult::SkippedOwnFolder);
    EXPECT_EQ(QFileInfo(src).size(), 4096);
    EXPECT_EQ(lre::copyInto(root.filePath("day/gone.mp4"), root.filePath("out"), &dest), lre::CopyResult::Failed);
    EXPECT_EQ(lre::copyInto(src, root.filePath("nowhere"), &dest), lre::CopyResult::Failed);
}

// A stop while a large file is being copied ends that copy where it is: no copy under the real
// name or the temporary one, and an earlier export of that name stays as it was.
TEST(LocalRecordExportTest, AStopEndsTheCopyOfTheFileUnderWay)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("out");
    const QString src = root.filePath("big.mp4");
    ASSERT_TRUE(writeLargeFile(src));
    QFile old(root.filePath("out/big.mp4"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    old.close();

    QList<int> percents;
    bool stop = false;
    QString dest;
    const lre::CopyResult result = lre::copyInto(
        src, root.filePath("out"), &dest,
        [&](int p) {
            percents << p;
            stop = true;  // the user pressed stop once the copy had begun
        },
        [&] { return stop; });
    EXPECT_EQ(result, lre::CopyResult::Stopped);
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_LT(percents.last(), 100) << "the copy ran to its end";
    EXPECT_FALSE(QFileInfo::exists(dest + ".part"));
    EXPECT_EQ(QFileInfo(dest).size(), 5) << "the earlier export was replaced";

    // Stopped before it began: nothing is copied either.
    QFile::remove(dest);
    EXPECT_EQ(lre::copyInto(src, root.filePath("out"), &dest, {}, [] { return true; }), lre::CopyResult::Stopped);
    EXPECT_FALSE(QFileInfo::exists(dest));
    EXPECT_FALSE(QFileInfo::exists(dest + ".part"));
}

// A large file's copy reports its progress as it goes, rising to 100; the export table's
// delegate draws it as a bar in the row's state cell.
TEST(LocalRecordExportTest, CopyReportsItsProgressAndTheTableDrawsIt)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("out");
    const QString src = root.filePath("big.mp4");
    ASSERT_TRUE(writeLargeFile(src));
    QList<int> percents;
    QString dest;
    EXPECT_EQ(lre::copyInto(src, root.filePath("out"), &dest, [&](int p) { percents << p; }), lre::CopyResult::Copied);
    ASSERT_GE(percents.size(), 2) << "one step for 40 MiB shows no progress";
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LT(percents.first(), 100);

    BvLoDownloadFileModel model;
    BvLocalRecordFileInfo row;
    row.filePath = src;
    model.setRecfileInfo({row});
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(new BvLoDownloadFileDelegate(&view));
    view.resize(900, 200);
    view.verticalHeader()->setDefaultSectionSize(50);
    view.setColumnWidth(4, 200);
    const auto grab = [&] { return view.viewport()->grab().toImage(); };
    // Copying, nothing copied yet: an empty cell.
    model.updateDownloadState(0, 0, BvLoDownloadFileModel::InProgress);
    const QImage before = grab();
    model.updateDownloadState(0, 60, BvLoDownloadFileModel::InProgress);
    EXPECT_EQ(model.data(model.index(0, 4), BvLoDownloadFileModel::ProgressRole).toInt(), 60);
    const QImage during = grab();
    const QRect cell = view.visualRect(model.index(0, 4));
    EXPECT_NE(before.copy(cell), during.copy(cell)) << "the state cell shows no bar";
}

// The export dialog has the theme's dark face inside its light frame, as every dialog content:
// its labels lie on it, not as dark boxes on the frame's light face.
TEST(LocalRecordExportTest, TheExportDialogPaintsTheThemesFaceUnderItsLabels)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    auto *content = new widget_localplayback_downloadrecord_file(nullptr);
    Dialog_Base frame(content, QStringLiteral("Export"));
    frame.resize(700, 680);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    auto *label = content->findChild<QLabel *>(QStringLiteral("m_pLabSelect"));
    ASSERT_NE(label, nullptr);
    const QImage shot = frame.grab().toImage();
    const QColor dark(0x12, 0x1b, 0x23);
    const QPoint labelAt = label->mapTo(&frame, QPoint(1, 1));
    EXPECT_EQ(shot.pixelColor(labelAt), dark);
    // Beside the label, in the content's own margin.
    const QPoint besideAt = content->mapTo(&frame, QPoint(2, label->geometry().center().y()));
    EXPECT_EQ(shot.pixelColor(besideAt), dark) << "the content's face, not the frame's";
}

// Starting an export remembers its folder as the one later downloads of playback video take.
TEST(LocalRecordExportTest, AStartedExportRemembersItsFolderForDownloads)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("out");
    const QString src = root.filePath("clip.mp4");
    {
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    FileSearch::setDownloadFolder(QString());
    widget_localplayback_downloadrecord_file dialog(nullptr);
    BvLocalRecordFileInfo row;
    row.filePath = src;
    dialog.SetChannelInfo(nullptr, {row});
    dialog.setTargetFolder(root.filePath("out"));
    dialog.setFreeSpaceForTest(100000);
    dialog.model()->setData(dialog.model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    dialog.downloadFile();
    EXPECT_EQ(FileSearch::downloadFolder(), root.filePath("out"));
    dialog.stopDownload();
    FileSearch::setDownloadFolder(QString());
}
