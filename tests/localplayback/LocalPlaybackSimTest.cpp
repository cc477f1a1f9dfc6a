// The local playback page over recordings that the local recorder made from the device
// simulator: month marks, Search filling the windows' rows, play control of a window (pause,
// speeds, single frame, seek by the bar), all windows in step, the right check, a search that
// replaces one still running, the device's logout, leaving the page, a snapshot, a clip found
// by the next search, the export of the window's files, and Search pressed while the period
// pop-up is open.
#include "LiveSimFixture.h"

#include "common/TestSupport.h"
#include "common/BarClick.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "database/BvLocalManualRecordFileInfoTable.h"
#include "database/BvUser.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "settings/GlobalArg.h"
#include "videowindow/BvVideoScreenLayoutMenu.h"
#include "localplayback/BvLoDownloadFileModel.h"
#include "localplayback/LocalPlaybackIndex.h"
#include "localplayback/LocalPlaybackLog.h"
#include "localplayback/widget_localplayback_downloadrecord_file.h"
#include "localplayback/Widget_LocalPlayback.h"
#include "localplayback/Widget_LocalPlayback_Controlbar.h"
#include "localplayback/Widget_LocalPlayback_Fisheye.h"
#include "localplayback/Widget_LocalPlayback_Videos.h"
#include "widgets/menus/BvWidgetAction.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecord/LocalRecDevices.h"
#include "common/NodeTestServices.h"
#include "settings/BvAppSettings.h"
#include "users/BvChannelRight.h"
#include "users/BvCurUserRight.h"
#include "users/BvSession.h"
#include "settings/EditionFlags.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/Widget_Video.h"
#include "videowindow/Widget_Video_Controlbar.h"
#include "widgets/volume/BvVolumeWidget.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/calendar/BvCalendar.h"
#include "common/ThemeStyleSheet.h"
#include "widgets/datetime/periodDateTimeEdit.h"
#include "widgets/datetime/periodDateTimePopup.h"
#include "widgets/filters/bvRecordTYpeWidget.h"
#include "widgets/filters/CheckComboBox.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"
#include "widgets/fisheye/BvFisheyeModeWidget.h"

#include "widgets/messages/Widget_Popup.h"
#include "sdkwrapper/QDevDataEvent.h"
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A case that changes the edition puts the one before back when it ends.
struct RestoreEdition
{
    decltype(bvtest::nodeServices().editionFlagFn) saved = bvtest::nodeServices().editionFlagFn;
    ~RestoreEdition() { bvtest::nodeServices().editionFlagFn = saved; }
};

class LocalPlaybackSimTest : public LiveMediaSimFixture
{
protected:
    void SetUp() override
    {
        // Snapshots, clips and the "Local" database go into this case's folder.
        LiveMediaSimFixture::SetUp();
        BvLocalRecordFileInfoTable::resetRememberedTable();
        BvLocalRecordStrategy s;
        s.ID = 1;
        s.cells.fill(1);
        s.switchFileTime = 5;
        strategies.set({s});
        Widget_LocalPlayback::Seams &seams = Widget_LocalPlayback::seams();
        seams.toast = [this](int id) { toasts << id; };
        seams.toastText = [this](const QString &t) { texts << t; };
        seams.playbackRight = [this](bvChannelData *c) { return !denied.contains(c); };
        seams.channels = [this] { return checked; };
        Widget_LocalPlayback_Controlbar::rights().capture = [](bvChannelData *) { return true; };
        Widget_LocalPlayback_Controlbar::rights().record = [this](bvChannelData *c) { return !denied.contains(c); };
    }
    void TearDown() override
    {
        LiveMediaSimFixture::TearDown();
        Widget_LocalPlayback::seams() = Widget_LocalPlayback::Seams();
        Widget_LocalPlayback_Controlbar::rights() = Widget_LocalPlayback_Controlbar::Rights();
    }
    void endCase() override
    {
        page.reset();
        recorder.reset();
        LiveMediaSimFixture::endCase();
    }
    // `count` channels of the logged-in device recorded until each file holds some key frames,
    // then stopped: every row has its times.
    void record(int count, qint64 fileBytes = 60000) { recordUntil(QVector<qint64>(count, fileBytes).toList()); }
    // Channel i recorded until its file holds sizes[i] bytes: those that reach their size first
    // stop first.
    void recordUntil(const QList<qint64> &sizes)
    {
        const int count = sizes.size();
        recorder = std::make_unique<BvLocalRecordOperator>(&devices, &strategies);
        recorder->setSaveDir(m_dir.filePath(QStringLiteral("rec")));
        QList<quint64> ids;
        for (int i = 0; i < count; ++i) {
            LocalRecChannel c;
            c.id = 31 + quint64(i);
            c.devId = 7;
            c.no = i;
            c.name = QStringLiteral("Gate:%1").arg(i);
            c.strategyId = 1;
            recorder->setChannel(c);
            if (std::none_of(chans.begin(), chans.end(), [&](const LocalRecChannel &k) { return k.id == c.id; }))
                chans << c;
            ids << c.id;
            ch(i)->m_id = c.id;
            ch(i)->setTreeItemName(c.name);
        }
        recorder->startChannels(ids);
        devices.refresh(chans);
        recorder->RecordScheManger();
        QList<int> order;
        for (int i = 0; i < count; ++i)
            order << i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sizes[a] < sizes[b]; });
        QList<quint64> reached;
        for (int k = 0; k < count; ++k) {
            const int i = order[k];
            ASSERT_TRUE(bvtest::waitUntil([&] {
                const QString f = recorder->currentFile(ids[i]);
                return !f.isEmpty() && QFileInfo(f).size() >= sizes[i];
            }, int(std::max<qint64>(15000, sizes[i] / 5))));
            reached << ids[i];
            if (k + 1 < count && sizes[order[k + 1]] == sizes[i])
                continue;
            recorder->stopChannels(reached);
            devices.refresh(chans);
            recorder->RecordScheManger();
            reached.clear();
        }
    }
    void openPage()
    {
        page = std::make_unique<Widget_LocalPlayback>();
        page->resize(1280, 800);
        page->show();
        page->calendar()->setSelectDate(QDate::currentDate());
        ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isMonthSearching(); }, 10000));
    }
    bool search()
    {
        page->searchButton()->click();
        return bvtest::waitUntil([&] { return !page->isSearching(); }, 15000);
    }
    Widget_LocalPlayback_Video *wnd(int i) { return page->getPlaybackWndByIndex(i); }
    // A one-channel simulator's device logged in, its channel recorded once and checked.
    void recordOneChannel()
    {
        ASSERT_TRUE(newSim().start({"--channels", "1"}));
        loginDevice(1);
        ASSERT_FALSE(HasFatalFailure());
        record(1);
        ASSERT_FALSE(HasFatalFailure());
        checked = {ch(0)};
    }

    LocalRecDevices devices;
    QList<LocalRecChannel> chans;
    localrecordscheduleModelMng strategies;
    std::unique_ptr<BvLocalRecordOperator> recorder;
    std::unique_ptr<Widget_LocalPlayback> page;
    QList<bvChannelData *> checked, denied;
    QList<int> toasts;
    QStringList texts;
};

TEST_F(LocalPlaybackSimTest, RecordedChannelsAreFoundDrawnAndPlayed)
{
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    record(2);
    ASSERT_FALSE(HasFatalFailure());

    // Nothing checked: Search says so.
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    page->searchButton()->click();
    EXPECT_EQ(toasts, QList<int>{1225});
    toasts.clear();

    // Both channels checked: the month search marks today.
    checked = {ch(0), ch(1)};
    page->onCalendarMonth();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isMonthSearching(); }, 10000));
    EXPECT_TRUE(page->calendar()->curDateHasRecord());

    ASSERT_TRUE(search());
    EXPECT_TRUE(toasts.isEmpty());
    Widget_Playback_TimeCtrl *bar = page->timeBar();
    for (int i : {0, 1}) {
        EXPECT_EQ(wnd(i)->getRecFileCount(), 1) << i;
        EXPECT_EQ(wnd(i)->channelId(), 31u + quint64(i));
        const auto rects = bar->segmentRects(i);
        ASSERT_FALSE(rects.isEmpty()) << i;
        EXPECT_EQ(rects.first().second, QColor(0, 255, 0));
    }
    EXPECT_EQ(wnd(2)->getRecFileCount(), 0);

    // Play the selected window; pause, resume, the speed steps and a single frame. Each start
    // and stop of a window's playback gives its operation-log row.
    QList<QPair<int, quint64>> logRows;
    LocalPlaybackLog::setHook([&](int kind, int op, quint64 ch) {
        EXPECT_EQ(kind, 9);
        logRows.append({op, ch});
    });
    // Every bar button shows a theme picture, not a text; play's picture says pause while playing.
    for (const char *name : {"m_pBtnDownload", "mode", "m_pBtnPlay", "m_pBtnStop", "m_pBtnSlower", "m_pBtnFaster",
                             "m_pBtnPlaySingle", "m_pBtnSound", "m_pBtnPlayAll", "m_pBtnStopAll",
                             "m_pBtnLayoutMenu", "m_pBtnFullScreen", "m_pBtnFisheye"}) {
        const QString picture = page->button(name)->property("picture").toString();
        EXPECT_TRUE(page->button(name)->text().isEmpty()) << name;
        EXPECT_TRUE(QFile::exists(ResFun::GetPngResUrlByName(picture, true))) << name << " " << picture.toStdString();
    }
    EXPECT_EQ(page->button("m_pBtnPlay")->property("picture").toString(), QStringLiteral("playback/Play"));
    wnd(0)->setSelected(true);
    page->button("m_pBtnPlay")->click();
    Widget_LocalPlayback_Video *w = wnd(0);
    EXPECT_EQ(page->button("m_pBtnPlay")->property("picture").toString(), QStringLiteral("playback/Pause"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isPlaying() && w->surface()->hasPicture(); }, 15000));
    ASSERT_TRUE(bvtest::waitUntil([&] { w->SetTitelTime(); return w->titleTime() != QLatin1String("0000-00-00 00:00:00"); }, 5000));
    page->button("m_pBtnPlay")->click();
    EXPECT_TRUE(w->isPaused());
    EXPECT_EQ(w->playState(), 1);
    page->button("m_pBtnPlay")->click();
    EXPECT_FALSE(w->isPaused());
    EXPECT_EQ(w->playState(), 2);
    page->button("m_pBtnFaster")->click();
    EXPECT_EQ(w->speedText(), QStringLiteral(">>2x"));
    page->button("m_pBtnFaster")->click();
    EXPECT_EQ(w->speedText(), QStringLiteral(">>4x"));
    page->button("m_pBtnSlower")->click();
    EXPECT_EQ(w->speedText(), QStringLiteral(">>1/2"));
    page->button("m_pBtnPlaySingle")->click();
    EXPECT_EQ(w->speedText(), QStringLiteral(">>>"));
    // The speed popup's code: 16 times.
    page->setVideoWndSpeed(9);
    EXPECT_EQ(w->speedCode(), 9);
    EXPECT_EQ(w->speedText(), QStringLiteral("16x"));
    w->normalPlay();

    // The hover bar: hidden over an idle window; over a playing one placed along its bottom edge,
    // snapshot and clip enabled, the clip not while paused; gone when the mouse leaves.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    Widget_Video_Controlbar *idleStrip = wnd(2)->hoverBar()->getVideoControlbar();
    QCoreApplication::sendEvent(wnd(2), &enter);
    EXPECT_TRUE(idleStrip->isHidden());
    Widget_LocalPlayback_Controlbar *hover = w->hoverBar();
    Widget_Video_Controlbar *strip = hover->getVideoControlbar();
    QCoreApplication::sendEvent(w, &enter);
    ASSERT_FALSE(strip->isHidden());
    EXPECT_EQ(strip->parentWidget(), w);
    EXPECT_EQ(strip->width(), w->width() - 2);
    EXPECT_EQ(strip->y(), w->height() - strip->height() - 1);
    EXPECT_TRUE(hover->button(Widget_LocalPlayback_Controlbar::Capture)->isEnabled());
    EXPECT_TRUE(hover->button(Widget_LocalPlayback_Controlbar::Record)->isEnabled());
    EXPECT_TRUE(hover->button(Widget_LocalPlayback_Controlbar::Zoom)->isVisibleTo(strip));
    w->pause(QStringLiteral("pause"));
    hover->updateControlBar(w);
    EXPECT_TRUE(hover->button(Widget_LocalPlayback_Controlbar::Capture)->isEnabled());
    EXPECT_FALSE(hover->button(Widget_LocalPlayback_Controlbar::Record)->isEnabled());
    w->normalPlay();
    denied = {ch(0)};
    hover->updateControlBar(w);
    EXPECT_FALSE(hover->button(Widget_LocalPlayback_Controlbar::Record)->isEnabled());
    denied.clear();
    QCoreApplication::sendEvent(w, &leave);
    EXPECT_TRUE(strip->isHidden());
    hover->hideControlbar(true);
    EXPECT_TRUE(strip->isHidden());

    // Digital zoom from the bar: a dragged rectangle becomes the view, a second one is taken
    // inside the first, one too small for the picture keeps the view, a click shows the whole.
    hover->hideControlbar(false);
    SSToolButton *zoomButton = hover->button(Widget_LocalPlayback_Controlbar::Zoom);
    zoomButton->click();
    ASSERT_TRUE(w->isZoomMode());
    EXPECT_TRUE(zoomButton->isChecked());
    QWidget *surface = w->surface();
    const QSize size = surface->size();
    ASSERT_GT(size.width(), 200);
    ASSERT_GT(size.height(), 100);
    // Sent as plain events: QTest would turn quick presses into double clicks.
    const auto mouse = [surface](QEvent::Type type, QPoint at) {
        QMouseEvent e(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(surface, &e);
    };
    const auto drag = [&mouse](QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    };
    // A move of under 4 px from the press on one axis selects nothing yet.
    mouse(QEvent::MouseButtonPress, QPoint(10, 10));
    mouse(QEvent::MouseMove, QPoint(40, 12));
    EXPECT_EQ(w->zoomSelection(), QRect());
    mouse(QEvent::MouseButtonRelease, QPoint(40, 12));
    EXPECT_EQ(w->zoomView(), QRect()) << "a press without a selection is a click";
    drag(QPoint(20, 10), QPoint(120, 90));
    EXPECT_EQ(w->zoomView(), QRect(20, 10, 100, 80));
    EXPECT_EQ(w->zoomSelection(), QRect());
    const QRect firstView = w->zoomView();
    drag(QPoint(0, 0), QPoint(size.width() / 2, size.height() / 2));
    const QRect nested = w->zoomView();
    EXPECT_TRUE(firstView.contains(nested)) << nested.x() << "," << nested.y() << " " << nested.width() << "x" << nested.height();
    EXPECT_LT(nested.width(), firstView.width());
    drag(QPoint(0, 0), QPoint(5, 5));
    EXPECT_EQ(w->zoomView(), nested) << "below the minimum the view stays";
    mouse(QEvent::MouseButtonPress, QPoint(30, 30));
    mouse(QEvent::MouseButtonRelease, QPoint(30, 30));
    EXPECT_EQ(w->zoomView(), QRect());
    drag(QPoint(20, 10), QPoint(120, 90));
    zoomButton->click();
    EXPECT_FALSE(w->isZoomMode());
    EXPECT_FALSE(zoomButton->isChecked());
    EXPECT_EQ(w->zoomView(), QRect());
    hover->hideControlbar(true);

    // Sound: the button opens the volume popup, whose switch opens the window's sound; stopping
    // every window resets and hides it.
    BvVolumeWidget *vol = page->volumePopup();
    page->button("m_pBtnSound")->click();
    EXPECT_TRUE(vol->isVisible());
    vol->button()->click();
    EXPECT_TRUE(vol->isOn());
    EXPECT_TRUE(w->isSoundOn());
    page->button("m_pBtnSound")->click();
    EXPECT_FALSE(vol->isVisible());
    EXPECT_TRUE(w->isSoundOn()) << "hiding the popup keeps the sound";

    // A click on the bar seeks inside the recording, once for the same time.
    const QList<BvLocalRecordFileInfo> rows = w->getRecordFileLs();
    ASSERT_EQ(rows.size(), 1);
    const QTime target = rows.first().StartTime.time().addSecs(1);
    page->changePlayPos(target, 0);
    EXPECT_EQ(w->lastSeek(), QDateTime(rows.first().StartTime.date(), target).toString("yyyy-MM-dd hh:mm:ss"));
    EXPECT_FALSE(w->changeVideoPlayTime(target));
    EXPECT_FALSE(w->changeVideoPlayTime(QTime(0, 0, 1))) << "outside the recording";

    // A snapshot is named after the play time; a second one in the same second gets a suffix.
    // (The seek's first picture may not be decoded yet: nothing to capture until it is.)
    QString shot;
    ASSERT_TRUE(bvtest::waitUntil([&] { return !(shot = w->capture()).isEmpty(); }, 5000));
    EXPECT_TRUE(shot.contains(QStringLiteral("/Manual Capture/"))) << shot.toStdString();
    EXPECT_TRUE(QFileInfo(shot).fileName().startsWith(QStringLiteral("31_11_Gate_0_"))) << shot.toStdString();
    EXPECT_TRUE(bvtest::waitUntil([&] { return QFileInfo(shot).size() > 0; }, 5000)) << shot.toStdString();
    const QString again = w->capture();
    EXPECT_NE(again, shot);
    EXPECT_TRUE(QFileInfo::exists(shot));
    // A clip of the played file, begun from the hover bar: indexed as a manual recording, found
    // by the next search.
    hover->hideControlbar(false);
    hover->button(Widget_LocalPlayback_Controlbar::Record)->click();
    EXPECT_TRUE(w->isRecording());
    EXPECT_EQ(hover->recordPicture(), QStringLiteral("playback/Controlbar_recording"));
    const QString clip = w->clipFile();
    EXPECT_TRUE(clip.contains(QStringLiteral("/Manual Record/"))) << clip.toStdString();
    EXPECT_TRUE(bvtest::waitUntil([&] { return QFileInfo(clip).size() > 0; }, 8000)) << clip.toStdString();
    ch(0)->m_bHasRecord = false;
    EXPECT_FALSE(w->record());
    EXPECT_TRUE(QFileInfo::exists(clip));
    EXPECT_TRUE(ch(0)->m_bHasRecord);
    hover->updateControlBar(w);
    EXPECT_EQ(hover->recordPicture(), QStringLiteral("playback/Controlbar_record"));

    // In step: the toggle waits for the windows to stop; then one group plays both windows on
    // one pointer, with the speed steps of the group; leaving the page stops it.
    page->setSyncMode(true);
    EXPECT_FALSE(page->syncMode());
    page->stopAllVideo();
    EXPECT_EQ(logRows.value(0), qMakePair(3, quint64(31)));
    EXPECT_EQ(logRows.count(qMakePair(4, quint64(31))), logRows.count(qMakePair(3, quint64(31))));
    LocalPlaybackLog::setHook(nullptr);
    EXPECT_FALSE(vol->isOn());
    EXPECT_FALSE(vol->isVisible());
    page->setSyncMode(true);
    ASSERT_TRUE(page->syncMode());
    page->button("m_pBtnPlay")->click();
    ASSERT_NE(page->syncHandle(), nullptr);
    EXPECT_TRUE(wnd(0)->isPlaying());
    EXPECT_TRUE(wnd(1)->isPlaying());
    EXPECT_TRUE(bar->isCommonPointer());
    // A single frame and the fish-eye page act on one window: off while the group plays.
    EXPECT_FALSE(page->button("m_pBtnPlaySingle")->isEnabled());
    EXPECT_FALSE(page->button("m_pBtnFisheye")->isEnabled());
    EXPECT_TRUE(page->button("m_pBtnFaster")->isEnabled());
    page->onBtnPlaySingleClicked();
    EXPECT_EQ(wnd(0)->speedText(), QString());
    // The play button pauses the group and resumes it: the play time stands, then goes on.
    const auto shownTime = [&] { wnd(0)->SetTitelTime(); return wnd(0)->titleTime(); };
    ASSERT_TRUE(bvtest::waitUntil([&] { return shownTime() != QLatin1String("0000-00-00 00:00:00"); }, 5000));
    page->button("m_pBtnPlay")->click();
    EXPECT_FALSE(page->button("m_pBtnPlay")->isChecked());
    const QString pausedAt = shownTime();
    QTest::qWait(1500);
    EXPECT_EQ(shownTime(), pausedAt);
    page->button("m_pBtnPlay")->click();
    EXPECT_TRUE(page->button("m_pBtnPlay")->isChecked());
    EXPECT_TRUE(bvtest::waitUntil([&] { return shownTime() != pausedAt; }, 5000)) << pausedAt.toStdString();
    page->button("m_pBtnFaster")->click();
    EXPECT_EQ(wnd(1)->speedText(), QStringLiteral(">>2x"));
    page->button("m_pBtnFaster")->click();
    EXPECT_EQ(wnd(0)->speedText(), QStringLiteral(">>4x"));
    page->button("m_pBtnPlay")->click();
    EXPECT_EQ(wnd(0)->speedText(), QString());
    page->pageVisibilityChanged(true);
    EXPECT_EQ(page->syncHandle(), nullptr);
    EXPECT_FALSE(page->isVideoPlaying());
    EXPECT_FALSE(bar->isCommonPointer());
    page->setSyncMode(false);

    // The device's logout stops its windows and empties their rows.
    page->playAllVideo();
    ASSERT_TRUE(wnd(1)->isPlaying());
    emit dev->DevLogout(7, -1);
    EXPECT_FALSE(page->isVideoPlaying());
    EXPECT_EQ(wnd(1)->getRecFileCount(), 0);
    EXPECT_TRUE(bar->segmentRects(1).isEmpty());

    // A channel without the right is named with text 183 and searched no further; a search
    // started while one runs replaces it, and the rows are not doubled.
    denied = {ch(1)};
    page->searchButton()->click();
    page->searchButton()->setEnabled(true);
    ASSERT_TRUE(search());
    const QList<BvLocalRecordFileInfo> found = wnd(0)->getRecordFileLs();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(wnd(0)->getRecFileCount(), 2);
    const auto manual = std::find_if(found.begin(), found.end(), [](const BvLocalRecordFileInfo &r) { return r.AlarmType == -2; });
    ASSERT_NE(manual, found.end());
    EXPECT_EQ(manual->filePath, clip);
    EXPECT_EQ(wnd(1)->getRecFileCount(), 0);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.last().startsWith(QStringLiteral("Gate:1 "))) << texts.last().toStdString();

    // Windows swap places by a drag between them; a payload that is not its source's own index
    // is refused. A double click shows the selected window alone, a second one the grid again.
    Widget_LocalPlayback_Video *first = page->windows().at(0), *second = page->windows().at(1);
    QMimeData swap;
    swap.setData(Widget_LocalPlayback_Video::dragFormat(), "5");
    EXPECT_FALSE(first->takeSwapDrop(&swap, second));
    swap.setData(Widget_LocalPlayback_Video::dragFormat(), "1");
    EXPECT_TRUE(first->takeSwapDrop(&swap, second));
    EXPECT_EQ(page->windows().at(0), second);
    EXPECT_EQ(page->windows().at(1), first);
    page->mouseDoubleRes();
    EXPECT_EQ(page->currentLayout(), 0);
    page->mouseDoubleRes();
    EXPECT_EQ(page->currentLayout(), 1);
    // Full screen and back with Escape.
    page->button("m_pBtnFullScreen")->click();
    QWidget *area = page->videoArea();
    EXPECT_EQ(area->parentWidget(), nullptr);
    EXPECT_TRUE(area->isFullScreen());
    // Closing it alone is refused with the reason; Escape brings it home.
    toasts.clear();
    EXPECT_FALSE(area->close());
    EXPECT_EQ(toasts, QList<int>{1914});
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_NE(area->parentWidget(), nullptr);
    EXPECT_FALSE(area->isFullScreen());

    // Export of the window's two files: refused without room, then copied whole into a folder;
    // a second start has nothing left to copy.
    widget_localplayback_downloadrecord_file exportDialog;
    exportDialog.SetChannelInfo(ch(0), found);
    exportDialog.headerCheckBox()->click();
    EXPECT_EQ(exportDialog.model()->getChkFileLs(), (QList<int>{0, 1}));
    EXPECT_NE(exportDialog.selectedSizeText(), QStringLiteral("0.00M"));
    const QString out = m_dir.filePath(QStringLiteral("export"));
    ASSERT_TRUE(QDir().mkpath(out));
    exportDialog.setTargetFolder(out);
    exportDialog.setFreeSpaceForTest(5);
    toasts.clear();
    exportDialog.downloadButton()->click();
    EXPECT_EQ(toasts, QList<int>{1169});
    EXPECT_FALSE(exportDialog.isDownloading());
    exportDialog.setFreeSpaceForTest(100000);
    exportDialog.downloadButton()->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !exportDialog.isDownloading(); }, 15000));
    for (int r : {0, 1}) {
        EXPECT_EQ(exportDialog.model()->state(r), BvLoDownloadFileModel::Copied) << r;
        const QString copy = exportDialog.model()->targetPath(r);
        EXPECT_EQ(QFileInfo(copy).size(), QFileInfo(found[r].filePath).size()) << copy.toStdString();
        EXPECT_EQ(QFileInfo(copy).absolutePath(), out);
    }
    toasts.clear();
    exportDialog.downloadButton()->click();
    EXPECT_EQ(toasts, QList<int>{995});
}

// The share of the picture's corners that is black: high for the bare lens circle, low once
// dewarped views fill the window.
double darkCorners(QWidget *surface)
{
    const QImage img = surface->grab().toImage();
    int dark = 0, all = 0;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4) {
            const double dx = (x - img.width() / 2.0) / (img.width() / 2.0);
            const double dy = (y - img.height() / 2.0) / (img.height() / 2.0);
            if (dx * dx + dy * dy < 1.3)
                continue;
            ++all;
            dark += qGray(img.pixel(x, y)) < 24 ? 1 : 0;
        }
    return all ? double(dark) / all : 0;
}

// A found recording whose file is gone by the time play is pressed says so, and the window stays
// idle; it did nothing at all before.
TEST_F(LocalPlaybackSimTest, PlayingARecordingWhoseFileIsGoneSaysSo)
{
    recordOneChannel();
    ASSERT_FALSE(HasFatalFailure());
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(search());
    Widget_LocalPlayback_Video *w = wnd(0);
    ASSERT_EQ(w->getRecFileCount(), 1);
    for (const auto &row : w->getRecordFileLs())
        ASSERT_TRUE(QFile::remove(row.filePath)) << row.filePath.toStdString();
    toasts.clear();
    w->setSelected(true);
    page->button("m_pBtnPlay")->click();
    EXPECT_EQ(toasts, QList<int>{679});
    EXPECT_FALSE(w->isPlaying());
    EXPECT_EQ(page->button("m_pBtnPlay")->property("picture").toString(), QStringLiteral("playback/Play"));
}

// A clip whose file the recorder cannot create on a full disk ends there as a failure: the
// window no longer says it records, the empty file goes, no row names it and the last message
// does not show the clip as saved.
TEST_F(LocalPlaybackSimTest, AClipOnAFullDiskEndsAsAFailure)
{
    const auto clipRows = [] {
        QStringList rows;
        DataBaseWrap::getSqlDB(QStringLiteral("Local"))->sendSqlexec([&](bvDataBase *db) {
            if (!db || !db->execSql(QStringLiteral("SELECT filePath FROM TLocalManualRecordFileInfo")))
                return;
            QSqlQuery *q = db->getQuery();
            while (q->next())
                rows << q->value(0).toString();
            q->finish();
        });
        return rows;
    };
    bvtest::SmallDisk disk(1024);
    if (disk.path().isEmpty())
        GTEST_SKIP() << disk.reason().toStdString();
    recordOneChannel();
    ASSERT_FALSE(HasFatalFailure());
    BvAppSettings::instance()->video.setValue(disk.path() + "/videos");
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(search());
    Widget_LocalPlayback_Video *w = wnd(0);
    w->setSelected(true);
    page->button("m_pBtnPlay")->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isPlaying() && w->surface()->hasPicture(); }, 15000));
    ASSERT_TRUE(bvtest::waitUntil([&] { w->SetTitelTime(); return w->titleTime() != QLatin1String("0000-00-00 00:00:00"); }, 5000));
    ASSERT_TRUE(QDir().mkpath(disk.path() + "/videos/Manual Record/" + QDate::currentDate().toString("yyyyMMdd")));
    {
        QFile filler(disk.path() + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const int rowsBefore = clipRows().size();
    w->record();
    ASSERT_TRUE(w->isRecording());
    const QString clip = w->clipFile();
    EXPECT_TRUE(bvtest::waitUntil([&] { return !w->isRecording(); }, 30000));
    const Widget_Popup *shown = Msg().toastPopup();
    EXPECT_TRUE(!shown || shown->getUrlText() != clip) << "the clip is not shown as saved";
    EXPECT_FALSE(QFileInfo::exists(clip));
    QCoreApplication::processEvents();
    EXPECT_EQ(clipRows().size(), rowsBefore);
    page->stopAllVideo();
    page.reset();
}

TEST_F(LocalPlaybackSimTest, TheFisheyePageDewarpsTheWindowAndHandsItsTimeBack)
{
    RestoreEdition restoreEdition;
    bvtest::nodeServices().editionFlagFn = nullptr;
    {
        Widget_LocalPlayback plain;
        EXPECT_TRUE(plain.button("m_pBtnFisheye")->isHidden());
    }
    bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == EditionFlag::kFishEye; };
    ASSERT_TRUE(newSim().start({"--channels", "1", "--fisheye", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    // A few seconds of recording, so that each round has pictures left to play.
    record(1, 400000);
    ASSERT_FALSE(HasFatalFailure());
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    SSToolButton *fisheyeBtn = page->button("m_pBtnFisheye");
    EXPECT_FALSE(fisheyeBtn->isHidden());
    checked = {ch(0)};
    page->onCalendarMonth();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isMonthSearching(); }, 10000));
    ASSERT_TRUE(search());
    Widget_LocalPlayback_Video *w = wnd(0);
    w->setSelected(true);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0);
    EXPECT_FALSE(fisheyeBtn->isEnabled()) << "only a playing window";
    ASSERT_EQ(w->getRecFileCount(), 1);
    page->button("m_pBtnPlay")->click();
    ASSERT_TRUE(w->isPlaying());
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->surface()->hasPicture(); }, 15000));
    ASSERT_TRUE(bvtest::waitUntil([&] { w->SetTitelTime(); return w->titleTime() != QLatin1String("0000-00-00 00:00:00"); }, 5000));
    EXPECT_TRUE(fisheyeBtn->isEnabled());

    Widget_LocalPlayback_Fisheye *p = page->fisheyePage();
    Widget_LocalPlayback_Video *v = p->video();
    auto *stack = page->findChild<QStackedWidget *>(QStringLiteral("m_pVideosStackedWidget"));
    QSignalSpy frames(v, &Widget_LocalPlayback_Video::fisheyeModeFrameChanged);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // From near the record's begin, a second in.
        const QDateTime begin = w->getRecordFileLs().value(0).StartTime;
        ASSERT_TRUE(w->changeVideoPlayTime(begin.time().addSecs(1)));
        ASSERT_TRUE(bvtest::waitUntil([&] {
            w->SetTitelTime();
            return w->titleTime() <= begin.addSecs(2).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }, 5000)) << w->titleTime().toStdString();
        const QString handed = w->titleTime();
        fisheyeBtn->click();
        EXPECT_EQ(stack->currentWidget(), p);
        EXPECT_EQ(page->fisheyeSource(), w);
        EXPECT_FALSE(w->isPlaying());
        EXPECT_EQ(w->resumeTime(), handed);
        EXPECT_TRUE(page->timeBar()->isHidden());
        ASSERT_TRUE(v->isPlaying());
        EXPECT_TRUE(v->isFisheyePageWindow());
        EXPECT_TRUE(v->isFisheyeControl());
        EXPECT_EQ(v->channelId(), w->channelId());
        EXPECT_EQ(p->playPicture(), QStringLiteral("playback/Pause"));
        EXPECT_FALSE(p->timeCtrl()->segmentRects(0).isEmpty());
        // It starts where the window stood, not at the file's begin.
        ASSERT_TRUE(bvtest::waitUntil([&] { v->SetTitelTime(); return v->titleTime() >= handed; }, 15000))
            << v->titleTime().toStdString() << " " << handed.toStdString();
        // No mode yet, also after a hand-over: the bare lens circle.
        EXPECT_EQ(p->fisheyeMode(), 0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return v->surface()->hasPicture() && darkCorners(v->surface()) > 0.9; }, 15000))
            << darkCorners(v->surface()) << " playing " << v->isPlaying() << " "
            << w->getRecordFileLs().value(0).StartTime.toString().toStdString() << " - "
            << w->getRecordFileLs().value(0).EndTime.toString().toStdString() << " handed " << handed.toStdString();
        // The session tells once that its pictures are fish-eye ones.
        ASSERT_TRUE(bvtest::waitUntil([&] { return frames.count() >= 1; }, 5000));
        EXPECT_EQ(v->lastFrameKind(), QStringLiteral("fisheye frame"));
        QCoreApplication::processEvents();
        EXPECT_EQ(frames.count(), 1) << "once per opening";
        frames.clear();

        // Four PTZ views fill the window.
        p->picker()->m_listCeilBtn[4]->click();
        EXPECT_NE(p->fisheyeMode(), 0);
        ASSERT_TRUE(bvtest::waitUntil([&] { return darkCorners(v->surface()) < 0.2; }, 5000)) << darkCorners(v->surface());

        // Leaving reports the page's time first, then the grid resumes from it.
        QStringList order;
        QObject::connect(p, &Widget_LocalPlayback_Fisheye::setCurTime, p, [&](const QString &t) { order << t; });
        QObject::connect(p, &Widget_LocalPlayback_Fisheye::restoreRequest, p, [&] { order << QStringLiteral("restore"); });
        v->SetTitelTime();
        const QString back = v->titleTime();
        p->button("fisheyeBtn")->click();
        QObject::disconnect(p, nullptr, p, nullptr);
        EXPECT_EQ(order, (QStringList{back, QStringLiteral("restore")}));
        EXPECT_EQ(p->fisheyeMode(), 0);
        EXPECT_EQ(p->picker()->stack()->currentIndex(), 0);
        EXPECT_FALSE(v->isPlaying());
        EXPECT_TRUE(p->timeCtrl()->segmentRects(0).isEmpty());
        EXPECT_EQ(stack->currentWidget(), page->videoArea());
        EXPECT_EQ(page->fisheyeSource(), nullptr);
        EXPECT_FALSE(page->timeBar()->isHidden());
        ASSERT_TRUE(w->isPlaying());
        EXPECT_TRUE(page->button("m_pBtnPlay")->isChecked());
        EXPECT_EQ(w->resumeTime(), back);
        ASSERT_TRUE(bvtest::waitUntil([&] { w->SetTitelTime(); return w->titleTime() >= back; }, 15000))
            << w->titleTime().toStdString() << " " << back.toStdString();
    }
}

// The logged-in user's own rights, not a replacement: a fixed user of the session (it keeps the
// pointer) with a channel-right row for `ch` giving `capture` and `record`, or the super user.
static void logInUserWithRights(int slot, bool super, bool capture, bool record, bvChannelData *ch)
{
    static BvUser users[8];
    BvUser &u = users[slot];
    u.Type = super ? 0 : 1;
    u.ID = 500 + slot;
    BvSession::loginType = 0;
    BvSession::setCurUser(&u);
    if (super)
        return;
    BvChannelRight right;
    right.initDefaultRight(u.ID, qint64(ch->m_id));
    right.Capture = capture;
    right.Record = record;
    BvSession::curUserRight()->addRightsforChannel(ch->m_id, right);
}

// Opened from the second window, the page's bar shows that window's row at once (a click on it
// seeks), and its snapshot and clip buttons follow the logged-in user's rights.
TEST_F(LocalPlaybackSimTest, TheFisheyePageOfAnyWindowShowsItsRowAndFollowsTheUsersRights)
{
    Widget_LocalPlayback_Controlbar::rights() = Widget_LocalPlayback_Controlbar::Rights();
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    record(2, 400000);
    ASSERT_FALSE(HasFatalFailure());
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    checked = {ch(0), ch(1)};
    page->onCalendarMonth();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isMonthSearching(); }, 10000));
    page->SetScreenLayout(1);
    ASSERT_TRUE(search());
    Widget_LocalPlayback_Video *w = wnd(1);
    ASSERT_EQ(w->getRecFileCount(), 1);
    Widget_LocalPlayback_Fisheye *p = page->fisheyePage();
    Widget_LocalPlayback_Video *v = p->video();
    struct Case
    {
        const char *who;
        bool super, capture, record;
    } cases[] = {
        {"super user", true, true, true},
        {"snapshots only", false, true, false},
        {"clips only", false, false, true},
        {"neither", false, false, false},
    };
    int slot = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        logInUserWithRights(slot++, c.super, c.capture, c.record, w->getChannel());
        w->setSelected(true);
        page->button("m_pBtnPlay")->click();
        ASSERT_TRUE(w->isPlaying());
        ASSERT_TRUE(bvtest::waitUntil([&] { w->SetTitelTime(); return w->titleTime() != QLatin1String("0000-00-00 00:00:00"); }, 15000));
        page->onBtnFisheyeClicked();
        ASSERT_EQ(page->fisheyeSource(), w);
        ASSERT_TRUE(v->isPlaying());
        EXPECT_EQ(p->button("captureBtn")->isEnabled(), c.capture);
        EXPECT_EQ(p->button("recordBtn")->isEnabled(), c.record);
        ASSERT_TRUE(bvtest::waitUntil([&] { return v->surface()->hasPicture(); }, 15000));
        ASSERT_TRUE(bvtest::waitUntil([&] { v->SetTitelTime(); return v->titleTime() != QLatin1String("0000-00-00 00:00:00"); }, 15000));
        // A road past the buttons is refused too: no snapshot, no clip. Under load the first
        // decoded picture of the page's own play may still be on its way: a granted snapshot is
        // asked again until it comes.
        if (c.capture)
            EXPECT_TRUE(bvtest::waitUntil([&] { return !v->capture().isEmpty(); }, 10000));
        else
            EXPECT_TRUE(v->capture().isEmpty());
        EXPECT_EQ(v->record(), c.record);
        if (v->isRecording())
            v->record();

        // The one row is the second window's, with its segment; a click into it seeks there.
        Widget_Playback_TimeCtrl *bar = p->timeCtrl();
        EXPECT_EQ(bar->GetCurSelWnd_(), 1);
        ASSERT_FALSE(bar->segmentRects(0).isEmpty());
        ASSERT_TRUE(bvtest::waitUntil([&] { QCoreApplication::processEvents(); return bar->pixelsPerInterval() > 0; }, 5000));
        // The finest scale, around the play pointer: the segment's middle is pixels away from its ends.
        for (int i = 0; i < Widget_Playback_TimeCtrl::kZoomLevels; ++i)
            bar->btnZoomOut();
        const BvLocalRecordFileInfo row = w->getRecordFileLs().value(0);
        const QTime target = row.StartTime.time().addSecs(int(row.StartTime.secsTo(row.EndTime) / 2));
        QSignalSpy seeks(bar, &Widget_Playback_TimeCtrl::SendChangePos);
        bvtest::clickAt(bar, QPoint(Widget_Playback_TimeCtrl::kLeft + bar->positionOf(target) + 1,
                                    Widget_Playback_TimeCtrl::kTop + 10));
        ASSERT_EQ(seeks.count(), 1);
        EXPECT_EQ(seeks.at(0).at(1).toInt(), 1);
        // The bar follows the playing pointer and may move a pixel between measuring and the
        // click on a loaded machine: two pixels' time.
        EXPECT_LE(qAbs(seeks.at(0).at(0).toTime().secsTo(target)), 2 * 60 * bar->minutesPerInterval() / bar->pixelsPerInterval() + 1);

        p->button("fisheyeBtn")->click();
        ASSERT_EQ(page->fisheyeSource(), nullptr);
        page->stopVideo();
        ASSERT_TRUE(bvtest::waitUntil([&] { return !w->isPlaying(); }, 5000));
    }
}

// The page's bar and the fish-eye page's bar draw the local pages' look: hour ticks, the
// buttons from x = 80, and a playing window's pointer in black where its play time is.
TEST_F(LocalPlaybackSimTest, TheTimeBarsShowTicksAndABlackPointer)
{
    recordOneChannel();
    ASSERT_FALSE(HasFatalFailure());
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    page->onCalendarMonth();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isMonthSearching(); }, 10000));
    ASSERT_TRUE(search());
    Widget_LocalPlayback_Video *w = wnd(0);
    ASSERT_EQ(w->getRecFileCount(), 1);
    Widget_Playback_TimeCtrl *bar = page->timeBar();
    EXPECT_TRUE(page->fisheyePage()->timeCtrl()->localPlaybackLook());
    ASSERT_TRUE(bvtest::waitUntil([&] { QCoreApplication::processEvents(); return bar->pixelsPerInterval() > 0; }, 5000));
    EXPECT_EQ(bar->leftButton()->x(), 80);
    EXPECT_EQ(bar->zoomOutButton()->x(), bar->width() - 18);
    w->setSelected(true);
    page->button("m_pBtnPlay")->click();
    ASSERT_TRUE(w->isPlaying());
    ASSERT_TRUE(bvtest::waitUntil([&] { return bar->getCurPlayTime(0) != QTime(0, 0, 0); }, 15000));
    const QTime at = bar->getCurPlayTime(0);
    const QImage img = bar->grab().toImage();
    const int x = Widget_Playback_TimeCtrl::kLeft + bar->positionOf(at);
    EXPECT_EQ(img.pixelColor(x, Widget_Playback_TimeCtrl::kTop + 12), QColor(Qt::black)) << at.toString().toStdString();
    EXPECT_EQ(img.pixelColor(Widget_Playback_TimeCtrl::kLeft + bar->pixelsPerInterval(), 26), QColor(199, 214, 222));
    page->stopVideo();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !w->isPlaying(); }, 5000));
}

// The video area's right-click menu: six entries, set by the selected window's state and the
// logged-in user's rights; play and full screen act from it, and full screen hides the page's window.
TEST_F(LocalPlaybackSimTest, TheVideoAreaMenuFollowsTheWindowAndTheUsersRights)
{
    RestoreEdition restoreEdition;
    bvtest::nodeServices().editionFlagFn = nullptr;
    {
        Widget_LocalPlayback_Videos plain;
        EXPECT_FALSE(plain.entry(Widget_LocalPlayback_Videos::Fisheye)->isVisible());
    }
    bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == EditionFlag::kFishEye; };
    Widget_LocalPlayback_Controlbar::rights() = Widget_LocalPlayback_Controlbar::Rights();
    recordOneChannel();
    ASSERT_FALSE(HasFatalFailure());
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    Widget_LocalPlayback_Videos *area = page->videoArea();
    using E = Widget_LocalPlayback_Videos;
    const int texts[E::EntryCount] = {827, 828, 30, 263, 88, 99};
    QList<QAction *> shown;
    for (QAction *a : area->menu()->actions())
        if (!a->isSeparator())
            shown << a;
    ASSERT_EQ(shown.size(), int(E::EntryCount));
    for (int i = 0; i < E::EntryCount; ++i) {
        EXPECT_EQ(shown[i], area->entry(E::Entry(i))) << i;
        EXPECT_EQ(shown[i]->text(), LoadStringFromID(texts[i])) << i;
        // A 240 x 40 entry: a 40 x 40 icon and the text on the rest.
        BvWidgetActionWidget *row = area->entry(E::Entry(i))->actionWidget();
        EXPECT_EQ(row->iconButton()->size(), QSize(40, 40)) << i;
        EXPECT_EQ(row->label()->size(), QSize(200, 40)) << i;
    }
    EXPECT_TRUE(area->menu()->actions().at(E::Fullscreen)->isSeparator());
    EXPECT_TRUE(area->entry(E::Fisheye)->isVisible());
    // "play stop capture clip fisheye fullscreen" as 0 and 1.
    auto enabled = [&] {
        area->prepareMenu();
        QString out;
        for (int i = 0; i < E::EntryCount; ++i)
            out += area->entry(E::Entry(i))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out.toStdString();
    };

    // Selecting a window repaints the bar, whose red title names it.
    const int paints = page->timeBar()->paintCount();
    wnd(1)->setSelected(true);
    EXPECT_TRUE(bvtest::waitUntil([&] { return page->timeBar()->paintCount() > paints; }, 5000));

    // A right-click released on a window opens the area's menu; with no files only full screen.
    Widget_LocalPlayback_Video *w = wnd(0);
    QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(area->menu()->isVisible());
    area->menu()->hide();
    EXPECT_EQ(area->curSelWnd(), w);
    EXPECT_EQ(enabled(), "000001");

    ASSERT_TRUE(search());
    ASSERT_EQ(w->getRecFileCount(), 1);
    EXPECT_EQ(enabled(), "100001") << "a window that does not play";
    page->setSyncMode(true);
    EXPECT_EQ(enabled(), "000001") << "sync mode";
    page->setSyncMode(false);

    // Play from the menu: the window plays and the page's bar says so.
    QSignalSpy played(area, &Widget_LocalPlayback_Videos::onVideoPlayStateChange);
    area->entry(E::Play)->trigger();
    ASSERT_TRUE(w->isPlaying());
    EXPECT_EQ(played.count(), 1);
    EXPECT_TRUE(page->button("m_pBtnPlay")->isChecked());
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->surface()->hasPicture(); }, 15000));
    ASSERT_TRUE(bvtest::waitUntil([&] { w->SetTitelTime(); return w->titleTime() != QLatin1String("0000-00-00 00:00:00"); }, 15000));

    struct Case
    {
        const char *who;
        bool super, capture, record;
        const char *entries;
    } cases[] = {
        {"super user", true, true, true, "011111"},
        {"no capture right", false, false, true, "010111"},
        {"no record right", false, true, false, "011011"},
        {"neither", false, false, false, "010011"},
    };
    int slot = 4;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        logInUserWithRights(slot++, c.super, c.capture, c.record, w->getChannel());
        EXPECT_EQ(enabled(), c.entries);
        // Nor can the entry be gone round: the snapshot itself asks for the right.
        EXPECT_EQ(w->capture().isEmpty(), !c.capture);
    }

    // Full screen from the menu: the page's window goes, Escape brings both back.
    QSignalSpy full(area, &Widget_LocalPlayback_Videos::openFullscreenRequest);
    area->entry(E::Fullscreen)->trigger();
    ASSERT_EQ(full.count(), 1);
    EXPECT_TRUE(full.at(0).at(0).toBool());
    EXPECT_EQ(area->parentWidget(), nullptr);
    EXPECT_TRUE(page->isHidden());
    area->prepareMenu();
    EXPECT_EQ(area->entry(E::Fullscreen)->text(), LoadStringFromID(205));
    EXPECT_FALSE(area->entry(E::Fisheye)->isEnabled()) << "not in full screen";
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_NE(area->parentWidget(), nullptr);
    EXPECT_FALSE(page->isHidden());
    area->prepareMenu();
    EXPECT_EQ(area->entry(E::Fullscreen)->text(), LoadStringFromID(99));

    // Stop from the menu.
    area->entry(E::Stop)->trigger();
    EXPECT_FALSE(w->isPlaying());
    ASSERT_EQ(played.count(), 2);
    EXPECT_FALSE(played.at(1).at(0).toBool());
    EXPECT_FALSE(page->button("m_pBtnPlay")->isChecked());
    EXPECT_EQ(enabled(), "100001");
}

// Two recordings of one channel: handed over at a time in the second, the page plays from that
// time, and leaving resumes the grid at the page's time in the second file, not at the first.
// The edition of four playback windows has four windows here too, no layout button and no
// layout menu; asking to export a window that holds no recording says so.
TEST_F(LocalPlaybackSimTest, TheFourWindowEditionHasNoLayoutMenuAndAnEmptyExportSaysSo)
{
    RestoreEdition restoreEdition;
    struct RestoreWindows
    {
        int windows = *GlobalArg::supportPlayBackWnd();
        ~RestoreWindows() { *GlobalArg::supportPlayBackWnd() = windows; }
    } restoreWindows;
    bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == EditionFlag::kVintor; };
    *GlobalArg::supportPlayBackWnd() = 4;
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(wnd(3), nullptr);
    EXPECT_EQ(wnd(4), nullptr);
    auto *layoutButton = page->findChild<QToolButton *>(QStringLiteral("m_pBtnLayoutMenu"));
    ASSERT_NE(layoutButton, nullptr);
    EXPECT_TRUE(layoutButton->isHidden());
    EXPECT_TRUE(page->findChildren<BvVideoScreenLayoutMenu *>().isEmpty());
    wnd(0)->setSelected(true);
    page->onBtnDownloadClicked();
    EXPECT_TRUE(toasts.contains(824));
}

// The record-type combo and the detail page stay in step: a group unchecked in the combo leaves
// the detail page's local types, and the detail page's change shows in the combo.
TEST_F(LocalPlaybackSimTest, TheRecordTypeComboAndTheDetailPageStayInStep)
{
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    CheckComboBox *combo = page->recordTypeCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->objectName(), QStringLiteral("combo_RecordType"));
    bvRecordTYpeWidget *detail = page->recordTypePage();
    const QList<int> all = detail->getLocalRecordType();
    ASSERT_TRUE(all.contains(100));  // scheduled recordings
    combo->m_pChkNormal->setChecked(false);
    emit combo->m_pChkNormal->checked(false);  // as the box's own click does
    combo->hidePopup();                         // the combo hands its choice on as it closes
    EXPECT_FALSE(detail->getLocalRecordType().contains(100));
    detail->setChkState(0xFFFFFFFFu, false);
    detail->close();  // the page reports its mask as it closes
    EXPECT_EQ(combo->recordMask(), 0xFFFFFFFFu);
}

TEST_F(LocalPlaybackSimTest, TheFisheyePageStartsInTheFileThatHoldsTheHandedTime)
{
    RestoreEdition restoreEdition;
    bvtest::nodeServices().editionFlagFn = [](int flag) { return flag == EditionFlag::kFishEye; };
    ASSERT_TRUE(newSim().start({"--channels", "1", "--fisheye", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    record(1, 250000);
    ASSERT_FALSE(HasFatalFailure());
    record(1, 250000);
    ASSERT_FALSE(HasFatalFailure());
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    checked = {ch(0)};
    page->onCalendarMonth();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isMonthSearching(); }, 10000));
    ASSERT_TRUE(search());
    Widget_LocalPlayback_Video *w = wnd(0);
    w->setSelected(true);
    const QList<BvLocalRecordFileInfo> rows = w->getRecordFileLs();
    ASSERT_EQ(rows.size(), 2);
    ASSERT_LE(rows[0].EndTime, rows[1].StartTime);
    const QString form = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    Widget_LocalPlayback_Fisheye *p = page->fisheyePage();
    Widget_LocalPlayback_Video *v = p->video();
    const QString zero = QStringLiteral("0000-00-00 00:00:00");
    // Handed over: a second into the second file (reached by the grid's own seek), at the first
    // file's end, and at once after play began.
    struct Case
    {
        const char *name;
        QDateTime seekTo;
    };
    const Case cases[] = {
        {"second file", rows[1].StartTime.addSecs(1)},
        {"end of the first", rows[0].EndTime},
        {"at once", QDateTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page->button("m_pBtnPlay")->click();
        ASSERT_TRUE(w->isPlaying());
        if (c.seekTo.isValid()) {
            ASSERT_TRUE(bvtest::waitUntil([&] { w->SetTitelTime(); return w->titleTime() != zero; }, 15000));
            ASSERT_TRUE(w->changeVideoPlayTime(c.seekTo.time()));
            ASSERT_TRUE(bvtest::waitUntil([&] { w->SetTitelTime(); return w->titleTime() >= c.seekTo.toString(form); }, 10000))
                << w->titleTime().toStdString();
        }
        const QString handed = w->titleTime();
        page->button("m_pBtnFisheye")->click();
        ASSERT_EQ(page->fisheyeSource(), w);
        ASSERT_TRUE(v->isPlaying());
        // Its time and pictures follow on from the handed time, in the file that holds it.
        ASSERT_TRUE(bvtest::waitUntil([&] { v->SetTitelTime(); return v->titleTime() != zero && v->titleTime() >= handed; }, 10000))
            << v->titleTime().toStdString() << " " << handed.toStdString();
        ASSERT_TRUE(bvtest::waitUntil([&] { return v->surface()->hasPicture(); }, 10000));
        const QString back = v->titleTime();
        EXPECT_LE(back, rows[1].EndTime.addSecs(1).toString(form));
        p->button("fisheyeBtn")->click();
        ASSERT_EQ(page->fisheyeSource(), nullptr);
        ASSERT_TRUE(w->isPlaying());
        EXPECT_EQ(w->resumeTime(), back);
        ASSERT_TRUE(bvtest::waitUntil([&] { w->SetTitelTime(); return w->titleTime() != zero && w->titleTime() >= back; }, 10000))
            << w->titleTime().toStdString() << " " << back.toStdString();
        ASSERT_TRUE(bvtest::waitUntil([&] { return w->surface()->hasPicture(); }, 10000));
        page->stopAllVideo();
        ASSERT_FALSE(w->isPlaying());
    }
}

// A click ahead on the bar jumps there, alone and in step, also past the end of a clip made
// by hand inside the scheduled file (the clip ends first but comes after it in begin order),
// and in step while another window's files end before that time (that window ends there and
// no longer holds the group).
TEST_F(LocalPlaybackSimTest, AClickAheadOnTheBarJumpsAloneAndInStep)
{
    ASSERT_TRUE(newSim().start({"--channels", "2"}));
    loginDevice(2);
    ASSERT_FALSE(HasFatalFailure());
    // The second channel's recording ends early: a click past it leaves that window at its end.
    recordUntil({200000, 60000});
    ASSERT_FALSE(HasFatalFailure());
    QDateTime start;
    for (quint64 id : {31u, 32u}) {
        const QList<BvLocalRecordFileInfo> scheduled = LocalPlaybackIndex::searchDay(
            LocalPlaybackIndex::Scheduled, id, QDateTime(QDate::currentDate(), QTime(0, 0)),
            QDateTime(QDate::currentDate(), QTime(23, 59, 59)), {});
        ASSERT_EQ(scheduled.size(), 1);
        if (id == 31)
            start = scheduled.first().StartTime;
        // The clip by hand: two seconds of the same channel, a second after the scheduled file began.
        const QString clip = m_dir.filePath(QStringLiteral("clip%1.mp4").arg(id));
        ASSERT_TRUE(QFile::copy(scheduled.first().filePath, clip));
        BvLocalRecordFileInfo manual;
        manual.GroupDevId = 7;
        manual.ChannelId = id;
        manual.filePath = clip;
        manual.StartTime = scheduled.first().StartTime.addSecs(1);
        manual.EndTime = scheduled.first().StartTime.addSecs(3);
        BvLocalManualRecordFileInfoTable::instance()->AddManualRecord(manual);
        ASSERT_TRUE(bvtest::waitUntil([&] {
            return !LocalPlaybackIndex::searchDay(LocalPlaybackIndex::Manual, id, manual.StartTime.addSecs(-60),
                                                  manual.StartTime.addSecs(60), {}).isEmpty();
        }, 5000));
    }

    checked = {ch(0), ch(1)};
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(search());
    ASSERT_EQ(wnd(0)->getRecFileCount(), 2);
    ASSERT_EQ(wnd(1)->getRecFileCount(), 2);
    Widget_Playback_TimeCtrl *bar = page->timeBar();
    const auto shown = [&](int i) {
        wnd(i)->SetTitelTime();
        return QDateTime::fromString(wnd(i)->titleTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    };
    const auto clickRow = [bar](int row, const QTime &t) {
        const QPoint p(Widget_Playback_TimeCtrl::kLeft + bar->positionOf(t),
                       Widget_Playback_TimeCtrl::kTop + Widget_Playback_TimeCtrl::kPitch * row + 10);
        bvtest::clickAt(bar, p);
        QTime at(0, 0, 0);
        bar->GetCurTimeByPos(p.x(), at);
        return at;
    };
    for (bool inStep : {false, true}) {
        SCOPED_TRACE(inStep ? "in step" : "alone");
        page->setSyncMode(inStep);
        ASSERT_EQ(page->syncMode(), inStep);
        wnd(0)->setSelected(true);
        page->button("m_pBtnPlay")->click();
        ASSERT_TRUE(bvtest::waitUntil([&] { return shown(0).isValid(); }, 10000));
        ASSERT_EQ(inStep, page->syncHandle() != nullptr);
        // The finest scale (an hour across the bar) around the play pointer.
        for (int i = 0; i < 5; ++i)
            bar->btnZoomOut();
        const QTime clicked = clickRow(0, start.addSecs(15).time());
        const QDateTime target(start.date(), clicked);
        ASSERT_GT(target, start.addSecs(8)) << clicked.toString().toStdString();
        EXPECT_TRUE(bvtest::waitUntil([&] { return shown(0) >= target.addSecs(-1); }, 3000))
            << shown(0).toString().toStdString() << " for " << target.toString().toStdString();
        for (int i = 0; i < 5; ++i)
            bar->btnZoomIn();
        page->stopAllVideo();
    }
}

}  // namespace

namespace {

// The play library could not make a decoder: the window says so, stops and reports its end.
TEST_F(LocalPlaybackSimTest, ADecoderThatCannotBeMadeSaysSoAndStops)
{
    // The window's message is a text of the language file.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    ASSERT_FALSE(LoadStringFromID(1227).isEmpty());
    recordOneChannel();
    ASSERT_FALSE(HasFatalFailure());
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(search());
    Widget_LocalPlayback_Video *w = wnd(0);
    ASSERT_EQ(w->getRecFileCount(), 1);
    w->setSelected(true);
    // The single frame is off in synchronous mode and back once it is left.
    ASSERT_TRUE(page->button("m_pBtnPlaySingle")->isEnabled());
    page->button("mode")->click();
    EXPECT_FALSE(page->button("m_pBtnPlaySingle")->isEnabled());
    page->button("mode")->click();
    EXPECT_TRUE(page->button("m_pBtnPlaySingle")->isEnabled());
    page->button("m_pBtnPlay")->click();
    ASSERT_TRUE(bvtest::waitUntil([&] { return w->isPlaying(); }, 15000));
    if (Widget_Popup *p = Msg().toastPopup())
        if (p->textLabel())
            p->textLabel()->clear();
    QSignalSpy ended(w, &Widget_LocalPlayback_Video::curWndPlayFileEnd);
    QDevDataEvent status(1036, "{\"status\":\"create decoder failed\"}", w);
    QCoreApplication::sendEvent(w, &status);
    EXPECT_FALSE(w->isPlaying());
    EXPECT_EQ(ended.size(), 1);
    Widget_Popup *p = Msg().toastPopup();
    ASSERT_TRUE(p && p->textLabel());
    EXPECT_EQ(p->textLabel()->text(), LoadStringFromID(1227));
}

// A click given to the page's window as the window system gives it: the pointer moved to the
// middle of the widget, the press and the release there, whatever pop-up is open.
static void clickThroughWindow(QWidget *target)
{
    QWindow *win = target->window()->windowHandle();
    ASSERT_TRUE(win);
    const QPoint global = target->mapToGlobal(target->rect().center());
    QCursor::setPos(global);
    const QPoint at = win->mapFromGlobal(global);
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, at);
}

// The Time pop-up's calendar shows the month and the year whole: each name's words lie inside
// its label and clear of the navigation buttons beside it, in the plain face and under the
// client's style sheet, for every month of a year and the years the buttons lead to.
TEST_F(LocalPlaybackSimTest, TheTimeCalendarShowsTheMonthAndTheYearWhole)
{
    // The month names are texts of the language file.
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    const auto language = qScopeGuard([] { UnInitXmlLanguage(); });
    ASSERT_EQ(LoadStringFromID(529), QStringLiteral("September"));
    for (const bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "client's style sheet" : "no style sheet");
        std::unique_ptr<bvtest::ScopedThemeStyleSheet> theme;
        if (themed) {
            theme = std::make_unique<bvtest::ScopedThemeStyleSheet>();
            ASSERT_TRUE(theme->loaded());
        }
        openPage();
        ASSERT_FALSE(HasFatalFailure());
        periodDateTimePopup *period = page->periodEdit()->popup();
        QToolButton *dropDown = page->periodEdit()->findChild<QToolButton *>();
        ASSERT_TRUE(dropDown);
        clickThroughWindow(dropDown);
        ASSERT_TRUE(bvtest::waitUntil([&] { return period->isVisible(); }, 5000));
        BvCalendar *calendar = period->calendar();
        ASSERT_EQ(calendar, page->calendar());
        calendar->setSelectDate(QDate(2027, 1, 15));
        const auto label = [calendar](const char *name) {
            return calendar->findChild<QLabel *>(QLatin1String(name));
        };
        QLabel *month = label("label_mon_2");
        QLabel *year = label("label_year_2");
        ASSERT_TRUE(month && year);
        // The words of a centred label, in the header's coordinates.
        const auto words = [](QLabel *l) {
            const int wide = l->fontMetrics().horizontalAdvance(l->text());
            const QRect r = l->geometry();
            return QRect(r.x() + (r.width() - wide) / 2, r.y(), wide, r.height());
        };
        const auto check = [&] {
            const struct
            {
                QLabel *label;
                QToolButton *back, *forward;
            } names[] = {{month, calendar->monthBackButton(), calendar->monthForwardButton()},
                         {year, calendar->yearBackButton(), calendar->yearForwardButton()}};
            for (const auto &n : names) {
                const QRect w = words(n.label);
                const std::string what = n.label->text().toStdString() + " in " + std::to_string(n.label->x()) + "+" +
                                         std::to_string(n.label->width()) + ", words " + std::to_string(w.x()) + "+" +
                                         std::to_string(w.width());
                EXPECT_GE(w.left(), n.label->geometry().left()) << what;
                EXPECT_LE(w.right(), n.label->geometry().right()) << what;
                EXPECT_GT(w.left(), n.back->geometry().right()) << what << ", back button ends at "
                                                                << n.back->geometry().right();
                EXPECT_LT(w.right(), n.forward->geometry().left()) << what << ", forward button at "
                                                                   << n.forward->geometry().left();
                EXPECT_LE(n.forward->geometry().right(), calendar->width() - 1) << what;
            }
        };
        EXPECT_EQ(calendar->yearText(), QStringLiteral("2027"));
        for (int m = 0; m < 12; ++m) {
            SCOPED_TRACE(calendar->monthText().toStdString());
            EXPECT_FALSE(calendar->monthText().isEmpty());
            check();
            QTest::mouseClick(calendar->monthForwardButton(), Qt::LeftButton);
        }
        EXPECT_EQ(calendar->yearText(), QStringLiteral("2028"));
        QTest::mouseClick(calendar->yearForwardButton(), Qt::LeftButton);
        EXPECT_EQ(calendar->yearText(), QStringLiteral("2029"));
        check();
        period->close();
        page.reset();
    }
}

TEST_F(LocalPlaybackSimTest, SearchPressedWhileThePeriodIsOpenSearches)
{
    // A channel whose recordings were only downloaded has none here: the month says so.
    ASSERT_TRUE(newSim().start({"--channels", "1"}));
    loginDevice(1);
    ASSERT_FALSE(HasFatalFailure());
    checked = {ch(0)};
    openPage();
    ASSERT_FALSE(HasFatalFailure());
    periodDateTimePopup *period = page->periodEdit()->popup();
    QToolButton *dropDown = page->periodEdit()->findChild<QToolButton *>();
    ASSERT_TRUE(dropDown);
    const auto searchWithThePeriodOpen = [&] {
        clickThroughWindow(dropDown);
        ASSERT_TRUE(bvtest::waitUntil([&] { return period->isVisible(); }, 5000));
        clickThroughWindow(page->searchButton());
        EXPECT_FALSE(period->isVisible());
    };
    searchWithThePeriodOpen();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(toasts, QList<int>{825});
    toasts.clear();

    // Recorded: the same click runs the search, which fills the window.
    record(1);
    ASSERT_FALSE(HasFatalFailure());
    page->onCalendarMonth();
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isMonthSearching(); }, 10000));
    ASSERT_TRUE(page->calendar()->curDateHasRecord());
    searchWithThePeriodOpen();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(bvtest::waitUntil([&] { return !page->isSearching() && wnd(0)->getRecFileCount() == 1; }, 15000));
    EXPECT_TRUE(toasts.isEmpty());

    // The drop-down picture closes the open period, and the next click opens it again.
    clickThroughWindow(dropDown);
    ASSERT_TRUE(bvtest::waitUntil([&] { return period->isVisible(); }, 5000));
    clickThroughWindow(dropDown);
    EXPECT_FALSE(period->isVisible());
    clickThroughWindow(dropDown);
    EXPECT_TRUE(bvtest::waitUntil([&] { return period->isVisible(); }, 5000));
    period->close();
}

}  // namespace
