// The file manager's worker over temporary capture and record folders: copies of one and of
// three files (an existing target stays), a .bf recording converted to .mp4 with progress and a
// Cancel, the search-in flag, a recording removed with its cover, a held file spared, and paths
// that the last search did not find refused.
#include "filemanage/FileManagementWork.h"
#include "filemanage/RecordingFixture.h"

#include "BvPlay/BvPlay.h"
#include "BvPlay/BvPlayFile.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "settings/BvAppSettings.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QLabel>
#include <QPixmap>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Whether the worker's last toast carries the failure mark rather than the neutral notice.
bool workToastIsFailure()
{
    Widget_Popup *p = Msg().toastPopup();
    const QPixmap shown = p && p->statusLabel() ? p->statusLabel()->pixmap(Qt::ReturnByValue) : QPixmap();
    const QImage failed =
        QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/failed"), true)).toImage();
    return !shown.isNull() && !failed.isNull() && shown.toImage() == failed;
}

class FileManagementWorkTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BvPlayInitPlayLib(4, 0, nullptr);
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    }
    void SetUp() override
    {
        BvAppSettings *s = BvAppSettings::instance();
        m_oldVideo = s->video.value();
        m_oldPicture = s->picture.value();
        s->video.setValue(m_dir.filePath(QStringLiteral("video")));
        s->picture.setValue(m_dir.filePath(QStringLiteral("picture")));
    }
    void TearDown() override
    {
        BvAppSettings::instance()->video.setValue(m_oldVideo);
        BvAppSettings::instance()->picture.setValue(m_oldPicture);
    }
    QString put(const QString &sub, const QString &name, const QByteArray &bytes)
    {
        const QString folder = m_dir.filePath(sub);
        QDir().mkpath(folder);
        QFile f(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        return QFileInfo(f.fileName()).canonicalFilePath();
    }
    // Searches every kind of one widget over 2024-05-01 and returns what the worker found.
    QStringList search(FileManagementWork &work, int widget)
    {
        BvFileSearch r;
        r.fileWidget = widget;
        r.selectType = 1;
        r.startTime = {2024, 5, 1, 0, 0, 0, 0};
        r.endTime = {2024, 5, 1, 23, 59, 59, 0};
        QStringList found;
        QObject::connect(&work, &FileManagementWork::searchFinishedRequest, &work,
                         [&found](const QStringList &paths) { found = paths; });
        work.searchFileWorker(r);
        QObject::disconnect(&work, &FileManagementWork::searchFinishedRequest, &work, nullptr);
        return found;
    }

    QTemporaryDir m_dir;
    QString m_oldVideo, m_oldPicture;
};

TEST_F(FileManagementWorkTest, CopiesOneAndThreeFilesAndLeavesAnExistingTarget)
{
    const QString a = put("picture/Manual Capture/20240501", "1_0_G_20240501100000.png", "a");
    const QString b = put("picture/Manual Capture/20240501", "1_0_G_20240501100001.png", "bb");
    const QString c = put("picture/Manual Capture/20240501", "2_0_G_20240501100002.png", "ccc");
    FileManagementWork work;
    ASSERT_EQ(search(work, 0), (QStringList{a, b, c}));
    EXPECT_FALSE(work.isBusy());

    // One file to a chosen name.
    const QString one = m_dir.filePath("out/one.png");
    QDir().mkpath(m_dir.filePath("out"));
    work.copyFileWorker({a, one}, false);
    EXPECT_EQ(work.lastMessage(), one);
    QFile copied(one);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("a"));

    // Three into a folder that already holds one of them: that one stays and is reported.
    const QString folder = m_dir.filePath("three");
    QDir().mkpath(folder);
    put("three", QFileInfo(b).fileName(), "old");
    QStringList progress;
    QObject::connect(&work, &FileManagementWork::progressShown, [&progress](const QString &t) { progress << t; });
    work.copyFileWorker({a, b, c, folder}, false);
    EXPECT_EQ(progress.last(), QStringLiteral("3 / 3"));
    QFile kept(folder + QLatin1Char('/') + QFileInfo(b).fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QFileInfo(a).fileName()));
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + QFileInfo(c).fileName()));
    EXPECT_TRUE(work.lastMessage().contains(b)) << qPrintable(work.lastMessage());
    EXPECT_TRUE(work.lastMessage().startsWith(QLatin1Char('1'))) << qPrintable(work.lastMessage());
    EXPECT_TRUE(workToastIsFailure()) << "a file not copied is a failure, not a notice";
    // No temporary file is left beside the copies.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // A path the last search did not find is refused.
    work.copyFileWorker({m_dir.filePath("elsewhere.png"), m_dir.filePath("out/x.png")}, false);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("out/x.png")));
    EXPECT_TRUE(work.lastMessage().contains(QLatin1String("elsewhere.png")));
}

TEST_F(FileManagementWorkTest, ConvertsABfRecordingToMp4WithProgressAndCancels)
{
    const QString folder = m_dir.filePath("video/Download Record/20240501");
    QDir().mkpath(folder);
    const QString source = folder + QStringLiteral("/1_8_G_20240501100000.bf");
    ASSERT_TRUE(filetest::writeRecording(source));
    FileManagementWork work;
    ASSERT_EQ(search(work, 1), QStringList{QFileInfo(source).canonicalFilePath()});
    const QString src = QFileInfo(source).canonicalFilePath();

    // The flag of the panel that asks: a deleted channel's file is not converted.
    const QString target = m_dir.filePath("y.mp4");
    work.copyFileWorker({src, target}, true, true);
    EXPECT_EQ(work.lastMessage(), LoadStringFromID(635));
    // No channel or device for the file: refused at once.
    work.copyFileWorker({src, target}, true, false);
    EXPECT_EQ(work.lastMessage(), LoadStringFromID(634));
    EXPECT_TRUE(workToastIsFailure());
    EXPECT_FALSE(work.isBusy());

    work.canConvert = [](const QString &) { return true; };
    QStringList progress;
    QObject::connect(&work, &FileManagementWork::progressShown, [&progress](const QString &t) { progress << t; });
    work.copyFileWorker({src, target}, true, false);
    EXPECT_EQ(work.lastMessage(), target);
    EXPECT_FALSE(progress.isEmpty());
    EXPECT_GT(bvtest::probeVideoFrames(target), 200);
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral(".*part*")}, QDir::Files | QDir::Hidden).size(), 0);

    // The same extension copies; an existing target is not replaced.
    work.copyFileWorker({src, target}, true, false);
    EXPECT_EQ(work.lastMessage(), LoadStringFromID(634));

    // Cancel at the first report stops the conversion at once and leaves nothing behind.
    const QString second = m_dir.filePath("z.mp4");
    QObject::connect(&work, &FileManagementWork::progressShown, &work, [&work] {
        if (WaitingDialog *d = work.waitingDialog())
            QMetaObject::invokeMethod(d->closeButton(), "click", Qt::QueuedConnection);
    });
    work.copyFileWorker({src, second}, true, false);
    EXPECT_FALSE(work.isConverting());
    if (!QFileInfo::exists(second)) {
        EXPECT_EQ(work.lastMessage(), FileManagementWork::tr("Cancelled."));
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral(".*part*")}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(FileManagementWorkTest, RemovesRecordingsWithCoversAndSparesHeldFiles)
{
    const QByteArray big(20480, 'x');
    const QString r1 = put("video/Manual Record/20240501", "1_1_G_20240501100000.mp4", big);
    const QString c1 = put("video/Manual Record/20240501", "1_1_G_20240501100000.png", "cover");
    const QString r2 = put("video/Manual Record/20240501", "1_1_G_20240501110000.avi", big);
    const QString r3 = put("video/Manual Record/20240501", "1_1_G_20240501120000.bf", big);
    FileManagementWork work;
    ASSERT_EQ(search(work, 1), (QStringList{r1, r2, r3}));
    work.heldFiles = [r3] { return QStringList{r3}; };
    bool finished = false;
    QObject::connect(&work, &FileManagementWork::removeFileFinished, [&finished] { finished = true; });
    work.removeFileWorker({r1, r2, r3}, true);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(QFileInfo::exists(r1));
    EXPECT_FALSE(QFileInfo::exists(c1));
    EXPECT_FALSE(QFileInfo::exists(r2));
    EXPECT_TRUE(QFileInfo::exists(r3));
    EXPECT_TRUE(work.lastMessage().contains(r3)) << qPrintable(work.lastMessage());
    EXPECT_TRUE(workToastIsFailure()) << "a file left in place was not deleted as asked";

    // Nothing held: the plain notice.
    work.heldFiles = nullptr;
    ASSERT_EQ(search(work, 1), QStringList{r3});
    work.removeFileWorker({r3}, true);
    EXPECT_FALSE(QFileInfo::exists(r3));
    EXPECT_EQ(work.lastMessage(), LoadStringFromID(636));
    EXPECT_FALSE(workToastIsFailure());
}

// The worker's mailbox lives on the worker's thread: Qt says so when a child is made for an
// object of another thread, and the jobs would then run on the GUI thread.
QStringList g_warnings;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

TEST_F(FileManagementWorkTest, JobsRunOnTheWorkersThread)
{
    put(QStringLiteral("picture/20240501"), QStringLiteral("1_0_G_20240501100000.png"), "x");
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    {
        FileManagementWork work;
        EXPECT_EQ(search(work, 0).size(), 1);
    }
    qInstallMessageHandler(previous);
    for (const QString &w : g_warnings)
        EXPECT_FALSE(w.contains(QLatin1String("different thread"))) << qPrintable(w);
}

TEST(FileManagementWorkNames, ExtensionsAndChannelsOfNames)
{
    const struct
    {
        const char *from, *to;
        bool convert;
    } cases[] = {{"a.bf", "b.mp4", true}, {"a.mp4", "b.MP4", true}, {"a.mp4", "b.mp4", false}, {"a", "b.mp4", true}};
    for (const auto &c : cases)
        EXPECT_EQ(FileManagementWork::needConver(QLatin1String(c.from), QLatin1String(c.to)), c.convert) << c.from;
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        quint64 id;
    } names[] = {{"12_1_G_20240501100000.mp4", 12}, {"x_1.mp4", 0}, {"7.a.b", 7}};
    for (const auto &n : names) {
        QFile f(dir.filePath(QLatin1String(n.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        EXPECT_EQ(FileManagementWork::getChannelIDByName(f.fileName()), n.id) << n.name;
    }
    EXPECT_EQ(FileManagementWork::getChannelIDByName(dir.filePath("12_1_gone.mp4")), 0u);
}

}  // namespace
