// The local video player over record files in each format (as downloads write them): rows with
// their size and duration, the player kind, play, pause, speeds, single frame, seek, capture,
// zoom, the fish-eye mouse, the end of a file, removing the current row, and drops.
#include "filemanage/Widget_Menu_OpenVideo.h"
#include "filemanage/bvPlayerListItem.h"
#include "filemanage/RecordingFixture.h"

#include "BvPlay/BvPlay.h"
#include "BvPlay/BvPlayFile.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "settings/BvAppSettings.h"
#include "videowindow/Widget_Video.h"
#include "widgets/buttons/SSToolButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMimeData>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {


// Polls every 10 ms while the event loop runs, so timers and queued signals of the player still
// get delivered. The limit counts nominal 10 ms waits, not clock time, so a slow predicate can
// stretch it.
bool waitFor(const std::function<bool()> &seen, int ms = 10000)
{
    for (int waited = 0; waited < ms && !seen(); waited += 10)
        QTest::qWait(10);
    // The predicate runs once more here even after the loop saw it true. It must therefore stay
    // true once reached, and any side effect in it happens at least twice.
    return seen();
}

TEST(PlayerListTest, SizesDurationsKindsAndSpeeds)
{
    // The values sit on the unit edges: 1023 stays in bytes and 1024 becomes 1K. 1572864 / 1048576
    // gives 1.5, and whole results carry no decimal part.
    const struct
    {
        qint64 bytes;
        const char *text;
    } sizes[] = {{1023, "1023B"}, {1024, "1K"}, {1572864, "1.5M"}, {1073741824, "1G"}};
    for (const auto &s : sizes)
        EXPECT_EQ(bvPlayerListItem::sizeTextOf(s.bytes), QLatin1String(s.text));
    EXPECT_EQ(bvPlayerListItem::durationTextOf(
                  0, R"({"begin time":"2024-05-01 10:00:00","end time":"2024-05-01 10:01:30"})"),
              QStringLiteral("00:01:30"));
    // The span is 25 hours, 90000 s, and whole days drop out: 90000 - 86400 = 3600 s, shown as one
    // hour.
    EXPECT_EQ(bvPlayerListItem::durationTextOf(
                  0, R"({"begin time":"2024-05-01 10:00:00","end time":"2024-05-02 11:00:00"})"),
              QStringLiteral("01:00:00"));
    EXPECT_EQ(bvPlayerListItem::durationTextOf(0, R"({"begin time":"x"})"), QStringLiteral("invalid File"));
    // A negative first argument with empty text yields the same wording as unreadable times.
    EXPECT_EQ(bvPlayerListItem::durationTextOf(-16, ""), QStringLiteral("invalid File"));

    QTemporaryDir dir;
    // The kind comes from the leading bytes, since these names have no extension. Four bytes are
    // enough for an answer, and RIFF data shares kind 0 with ALBv.
    const struct
    {
        const char *name;
        QByteArray bytes;
        int kind;
    } kinds[] = {{"short", "ALBv", 0}, {"own", "ALBvFile....", 0}, {"h", "IMKHxxxxxx", 1}, {"d", "DHAVxxxxxx", 2},
                 {"avi", "RIFF....AVI ", 0}};
    for (const auto &k : kinds) {
        QFile f(dir.filePath(QLatin1String(k.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(k.bytes);
        // Closing flushes the bytes to disk before getFileFactory opens the file by its path.
        f.close();
        EXPECT_EQ(Widget_Menu_OpenVideo::getFileFactory(f.fileName()), k.kind) << k.name;
    }
    // A file that can't be opened gets 5, distinct from the kinds of readable files above.
    EXPECT_EQ(Widget_Menu_OpenVideo::getFileFactory(dir.filePath("missing")), 5);
    // Speed indexes centre on 5, normal speed, and each step doubles or halves: 9 is 2^4 = x16 and
    // 1 is 16 times slower. Index 0 lies outside that range and falls back to normal.
    EXPECT_EQ(Widget_Menu_OpenVideo::speedRequest(1), QStringLiteral("16 times slower"));
    EXPECT_EQ(Widget_Menu_OpenVideo::speedLabel(9), QStringLiteral("x16"));
    EXPECT_EQ(Widget_Menu_OpenVideo::speedRequest(0), QStringLiteral("normal"));
}

class LocalVideoPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once, before the first test of the suite. The language file has to be loaded
        // because a later check compares a label with LoadStringFromID.
        BvPlayInitPlayLib(4, 0, nullptr);
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    }
    void SetUp() override
    {
        m_oldPicture = BvAppSettings::instance()->picture.value();
        // Captures go below this setting, so they land in the temporary directory and vanish with
        // it. The settings object is shared by the process, hence the saved old value.
        BvAppSettings::instance()->picture.setValue(m_dir.filePath(QStringLiteral("picture")));
    }
    // Runs even when an ASSERT ends the test body early, so the changed setting can't leak into
    // other tests.
    void TearDown() override { BvAppSettings::instance()->picture.setValue(m_oldPicture); }
    QTemporaryDir m_dir;
    QString m_oldPicture;
};

TEST_F(LocalVideoPlayerTest, PlaysEachFormatWithPauseSpeedsSeekCaptureAndZoom)
{
    // Each step starts from the state the previous one left, so their order matters. A failed
    // ASSERT leaves the whole test, and the remaining formats are then not tried.
    for (const char *ext : {"bf", "avi", "mp4"}) {
        const QString path = m_dir.filePath(QStringLiteral("1_8_G_20240501100000.%1").arg(QLatin1String(ext)));
        ASSERT_TRUE(filetest::writeRecording(path, 4)) << ext;
        Widget_Menu_OpenVideo player;
        player.resize(1148, 598);
        player.show();
        player.setFileName(path);
        ASSERT_TRUE(player.isPlaying()) << ext;
        // playingPaths is static, so a path left over from the previous format's player would show
        // up here.
        EXPECT_EQ(Widget_Menu_OpenVideo::playingPaths(), QStringList{path});
        EXPECT_EQ(player.playState(), Widget_Menu_OpenVideo::Playing);
        // The row's details arrive after playing has started, and the null check on the row must
        // come first. The duration may read 9 or 10: times 0.0 to 9.6 give 9, while 0.5 to 10.1
        // give 10.
        ASSERT_TRUE(waitFor([&] { return player.rowAt(0) && player.rowAt(0)->infoReady(); }));
        // 9.6 s of pictures: whole seconds of the first and last picture's times.
        EXPECT_TRUE(QRegExp(QStringLiteral("00:00:(09|10)")).exactMatch(player.rowAt(0)->timeText()))
            << ext << ": " << qPrintable(player.rowAt(0)->timeText());
        EXPECT_FALSE(player.rowAt(0)->sizeText().isEmpty());
        // The same path again adds no row.
        player.setFileName(path);
        EXPECT_EQ(player.listWidget()->count(), 1);

        player.button("playBtn")->click();
        EXPECT_EQ(player.playState(), Widget_Menu_OpenVideo::Paused);
        EXPECT_FALSE(player.button("fastBtn")->isEnabled());
        player.button("playBtn")->click();
        EXPECT_EQ(player.playState(), Widget_Menu_OpenVideo::Playing);
        // Fast to the top and no further; a single frame at x4, then fast goes to x2.
        for (int i = 0; i < 5; ++i)
            player.fast();
        // Four steps lead from 5 to 9; the fifth changes nothing.
        EXPECT_EQ(player.speedIndex(), 9);
        EXPECT_EQ(player.speedLabelWidget()->text(), QStringLiteral("x16"));
        player.slow();
        player.slow();
        EXPECT_EQ(player.speedIndex(), 7);
        player.single_step();
        EXPECT_FALSE(player.button("fishBtn")->isEnabled());
        player.fast();
        // Leaving single frame counts from normal speed, so the result is 5 + 1 = 6 and not 7 + 1
        // = 8.
        EXPECT_EQ(player.speedIndex(), 6);
        // In state 3 the play button returns to normal speed rather than pausing.
        player.button("playBtn")->click();
        EXPECT_EQ(player.playState(), Widget_Menu_OpenVideo::Playing);
        EXPECT_EQ(player.speedIndex(), 5);
        EXPECT_TRUE(player.speedLabelWidget()->text().isEmpty());

        // A seek to the middle shows there at the next tick.
        player.seekTo(500);
        player.OnTimer();
        // Ticks are driven by hand rather than left to the player's timer. The bound of 400 lets
        // the picture shown lie somewhat before the requested 500.
        ASSERT_TRUE(waitFor([&] {
            player.OnTimer();
            return player.slider()->value() >= 400;
        }));
        EXPECT_TRUE(player.timeLabel()->text().endsWith(QLatin1String("/") + player.rowAt(0)->timeText()))
            << qPrintable(player.timeLabel()->text());

        // A capture names the played file and the play time, under Manual Capture.
        ASSERT_TRUE(waitFor([&] {
            player.capture();
            return !player.lastCapture().isEmpty();
        }));
        // The second field is 8 in the recording's name but 0 in the capture's.
        EXPECT_TRUE(QFileInfo(player.lastCapture()).fileName().startsWith(QLatin1String("1_0_G_20240501100000_")));
        EXPECT_TRUE(player.lastCapture().contains(QLatin1String("/Manual Capture/20240501/")));
        EXPECT_GT(QFileInfo(player.lastCapture()).size(), 0);

        // Zoom: a drag selects a region; a click restores the whole picture.
        player.zoom();
        Widget_Video *area = player.videoArea();
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(100, 100));
        // Built by hand so that the event carries the left button as held, which makes it a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 250), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(300, 250));
        // The size is the plain difference of the corners, 300 - 100 by 250 - 100, not a
        // corner-inclusive count of 201 by 151.
        EXPECT_EQ(player.zoomRegion(), QRect(100, 100, 200, 150));
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(50, 50));
        EXPECT_TRUE(player.zoomRegion().isEmpty());
        // zoom() toggles, and the mode must be off before the fish-eye part uses the same mouse
        // gestures.
        player.zoom();
        EXPECT_FALSE(player.zoomMode());

        // Fish-eye: the release reports the last move's position as "mouse lbutton up".
        player.hideOrShowFishDlg();
        EXPECT_TRUE(player.fisheyeMode());
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
        QMouseEvent fishMove(QEvent::MouseMove, QPointF(40, 20), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &fishMove);
        // Released at 90,90, away from the last move at 40,20, so the two positions can be told
        // apart.
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(90, 90));
        const QJsonObject up = QJsonDocument::fromJson(player.lastFisheyeRequest()).object();
        EXPECT_EQ(up.value(QStringLiteral("mouse flag")).toString(), QStringLiteral("mouse lbutton up"));
        // Positions are sent as a fraction of the video area's width, here 40 / width.
        EXPECT_NEAR(up.value(QStringLiteral("mouse x")).toDouble(), 40.0 / area->width(), 1e-4);
        player.hideOrShowFishDlg();

        // To the end at x16: "file play end" stops the file; play starts it again.
        for (int i = 0; i < 4; ++i)
            player.fast();
        // Speed is back at 5 here, so the four steps above give x16.
        ASSERT_TRUE(waitFor([&] { return !player.isPlaying(); }, 20000)) << ext;
        EXPECT_EQ(player.slider()->value(), 0);
        EXPECT_EQ(player.timeLabel()->text(), LoadStringFromID(675));
        EXPECT_TRUE(player.button("playBtn")->isEnabled());
        EXPECT_FALSE(player.button("stopBtn")->isEnabled());
        player.play();
        EXPECT_TRUE(player.isPlaying());
        // Removing the current row stops it.
        player.remoteCurItemWidget(player.rowAt(0));
        EXPECT_FALSE(player.isPlaying());
        EXPECT_TRUE(Widget_Menu_OpenVideo::playingPaths().isEmpty());
        EXPECT_TRUE(player.names().isEmpty());
    }
}

TEST_F(LocalVideoPlayerTest, DropsAddTheFirstRecordOverTheVideoOnly)
{
    QStringList paths;
    for (const char *n : {"a.MP4", "b.bf", "c.mp4"}) {
        // The upper-case extension of a.MP4 is not taken as a record, which makes b.bf the first
        // match; c.mp4 shows that later matches are left out.
        paths << m_dir.filePath(QLatin1String(n));
        ASSERT_TRUE(filetest::writeRecording(paths.last(), 1));
    }
    Widget_Menu_OpenVideo player;
    player.resize(1148, 598);
    player.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1]), QUrl::fromLocalFile(paths[2])});
    // Ten pixels above the bottom edge, outside the video area.
    const QPoint overList(player.width() / 2, player.height() - 10);
    // A drop comes after an accepted enter and move, as a drag delivers it.
    auto drag = [&player, &data](const QPoint &at) {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&player, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&player, &move);
        // Read before the drop, which is sent whatever the answer was; the empty list afterwards
        // shows that a refused position adds nothing.
        const bool accepted = move.isAccepted();
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&player, &drop);
        return accepted;
    };
    EXPECT_FALSE(drag(overList));  // over the control bar
    EXPECT_TRUE(player.names().isEmpty());
    EXPECT_TRUE(drag(player.videoArea()->geometry().center()));
    EXPECT_EQ(player.names(), QStringList{QFileInfo(paths[1]).absoluteFilePath()});
    EXPECT_TRUE(player.isPlaying());
    // Closing both stops the file and empties the list.
    player.closeRsp();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.listWidget()->count(), 0);
}

}  // namespace
