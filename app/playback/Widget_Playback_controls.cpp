// The control bar of the remote playback page: the current window's play, pause, stop, speeds,
// single frame and reverse; play all and stop all; and synchronised playback, where one device
// session plays every window with records in step.
#include "playback/Widget_Playback.h"
#include "videowindow/Widget_Playback_Controlbar.h"
#include "playback/Widget_Playback_Option.h"

#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/Widget_Playback_Video.h"
#include "videowindow/Widget_Video.h"
#include "sdkwrapper/DeviceTime.h"
#include "sdkwrapper/devBase.h"
#include "videowindow/Widget_Playback_PlayControl.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/calendar/BvCalendar.h"
#include "widgets/volume/BvVolumeWidget.h"
#include "base/ResFun.h"

#include <QJsonDocument>
#include <QSignalBlocker>
#include <QStringList>
#include <QJsonObject>
#include <QTimer>
#include <QToolButton>

namespace {

QByteArray modeJson(const QString &operation)
{
    return QJsonDocument(QJsonObject{{"operation type", operation}, {"isVintor", PlaybackEnv::isVintor()}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace

// A speed step ends a snapshot selection first (leaving it resumes the play it paused).
void Widget_Playback::endShotMode(Widget_Playback_Video *w)
{
    if (w && w->isShotMode())
        w->videoScreenShot();
}

void Widget_Playback::endSyncShotModes()
{
    for (Widget_Playback_Video *w : qAsConst(m_windows))
        endShotMode(w);
}

bool Widget_Playback::anyPlaying() const
{
    for (Widget_Playback_Video *w : m_windows) {
        if (w->isPlaying())
            return true;
    }
    return false;
}

void Widget_Playback::setPlayOrPauseState(bool showPause, int state)
{
    m_playState = state;
    m_pBtnPlay->setToolTip(LoadStringFromID(showPause ? 178 : 193));
    m_pBtnPlay->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(showPause ? "playback/Pause" : "playback/Play"), true),
                               3, 48, 6, 0);
}

void Widget_Playback::showPlayingAtSpeed()
{
    // Playing at another speed (or backwards) is playing: the button shows pause, and a press
    // pauses; the play after it returns to normal speed.
    setPlayOrPauseState(true, 3);
}

void Widget_Playback::setControlBtnEnable(bool on)
{
    const bool alone = on && !m_bSync;
    for (SSToolButton *b : {m_pBtnPlay, m_pBtnStop, m_pBtnSound, m_pBtnDownload, m_pBtnClipVideo, m_pBtnFisheye,
                           m_pBtnSingle, m_pBtnPlayControl, m_pBtnReverse, m_pBtnFaster, m_pBtnSlower})
        b->setEnabled(alone);
    if (!alone)
        m_volWid->hide();
    Widget_Playback_Video *w = currentWindow();
    if (on) {
        m_pBtnPlay->setEnabled(true);
        m_pBtnStop->setEnabled(true);
        // Download and clip need the selected window's channel and the download right on it,
        // also in synchronised play.
        const bool download = w && w->getChannel() && PlaybackEnv::mayDownload(w->getChannel());
        m_pBtnDownload->setEnabled(download);
        m_pBtnClipVideo->setEnabled(download);
        // Speeds, single frame, reverse, sound and the fish-eye hand-over act on a window that plays.
        const bool playing = w && w->isPlaying();
        if (!m_bSync)
            for (SSToolButton *b : {m_pBtnFisheye, m_pBtnSingle, m_pBtnReverse})
                b->setEnabled(playing);
        for (SSToolButton *b : {m_pBtnPlayControl, m_pBtnFaster, m_pBtnSlower, m_pBtnSound})
            b->setEnabled(playing);
        if (!playing)
            m_volWid->hide();
    } else if (m_bSync || m_bSmart) {
        const bool playing = anyPlaying();
        m_pBtnPlay->setEnabled(playing);
        m_pBtnStop->setEnabled(playing);
        if (m_bSmart)
            for (SSToolButton *b : {m_pBtnSingle, m_pBtnSound, m_pBtnReverse, m_pBtnFaster, m_pBtnSlower})
                b->setEnabled(playing);
    }
}

devBase *Widget_Playback::syncDevice() const { return devBase::isDevExist(m_pSyncDev) ? m_pSyncDev : nullptr; }

void Widget_Playback::playOrPause()
{
    if (m_playState == 0)
        playVideo();
    else if (m_playState == 1) {
        // Resuming ends a snapshot selection first.
        for (Widget_Playback_Video *w : qAsConst(m_windows))
            if (w->isShotMode() && (m_bSync || w == currentWindow()))
                w->videoScreenShot();
        normalPlayVideo();
    }
    else
        pauseVideo(QStringLiteral("pause"));
}

void Widget_Playback::playVideo()
{
    if (!m_bSync) {
        Widget_Playback_Video *w = currentWindow();
        if (!w)
            return;
        w->play();
        if (w->isPlaying() && !w->isPaused())
            setPlayOrPauseState(true, 2);
        // The calendar waits while something plays; a play that did not start leaves nothing to
        // wait for, and a disabled calendar would stay so until the next stop.
        m_pCalendar->setEnabled(!anyPlaying());
        return;
    }
    if (anyPlaying())
        return;
    Widget_Playback_Video *first = nullptr;
    m_syncMembers.clear();
    QList<void *> handles;
    // A window with records that does not start would stay at its idle time: it says why.
    QStringList left;
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        w->setSyncPlay(true);
        if (m_pTimeBar->getAllRecFilesCount(w->getWndIndex()) <= 0)
            continue;
        if (w->play() && w->isPlaying()) {
            w->setPaused(false);
            handles << w->playHandle();
            m_syncMembers << w;
            if (!first)
                first = w;
        } else if (w->getChannel()) {
            left << LoadStringFromID(w->device() ? 12662 : 12661).arg(w->getWndIndex() + 1);
        }
    }
    if (!left.isEmpty())
        PlaybackEnv::toastText(left.join(QLatin1Char('\n')));
    if (!first)
        return;
    m_pCalendar->setEnabled(false);
    devBase *dev = first->device();
    if (m_hSync || !dev)
        return;
    _Stream_Params_ params;
    params.owner = this;
    params.user = this;
    m_hSync = dev->startSyncPlayback(handles, params);
    if (!m_hSync) {
        // The members were opened to be played by the group: without it they would sit still.
        for (Widget_Playback_Video *w : qAsConst(m_syncMembers))
            w->stop();
        m_syncMembers.clear();
        m_pCalendar->setEnabled(true);
        PlaybackEnv::toast(12663);
        return;
    }
    m_pSyncDev = dev;
    m_syncTicks = 0;
    m_pSyncTimer->start();
    m_pTimeBar->ShowPointer(0, true, true);
    setPlayOrPauseState(true, 2);
}

void Widget_Playback::normalPlayVideo()
{
    if (!m_bSync) {
        Widget_Playback_Video *w = currentWindow();
        if (w && w->normalPlay() == 0) {
            m_fromNormal = true;
            updateSpeedIcon(5);
            setPlayOrPauseState(true, 2);
            m_pSpeedPopup->SetCurPlaySpeed(5);
            w->setVideoSpeed(5);
        }
        // As after a play: disabled only while something plays.
        m_pCalendar->setEnabled(!anyPlaying());
        return;
    }
    devBase *dev = syncDevice();
    if (!m_hSync || !dev)
        return;
    m_fromNormal = true;
    if (dev->setPlayMode(m_hSync, modeJson(QStringLiteral("normal")).constData()) == 0) {
        for (Widget_Playback_Video *w : qAsConst(m_syncMembers))
            w->setPaused(false);
        emit updateSyncSpeed(QString());
        updateSpeedIcon(5);
        setPlayOrPauseState(true, 2);
        m_pSpeedPopup->SetCurPlaySpeed(5);
    }
}

void Widget_Playback::pauseVideo(const QString &operation)
{
    if (!m_bSync) {
        Widget_Playback_Video *w = currentWindow();
        if (!w)
            return;
        w->pause(operation);
        if (w->isPaused()) {
            setPlayOrPauseState(false, 1);
            // A clip never holds a paused picture.
            if (w->isRecording())
                w->record();
        }
        return;
    }
    devBase *dev = syncDevice();
    if (!m_hSync || !dev)
        return;
    if (dev->setPlayMode(m_hSync, modeJson(operation).constData()) >= 0) {
        m_syncPaused = !m_syncPaused;
        setPlayOrPauseState(false, 1);
        for (Widget_Playback_Video *w : qAsConst(m_syncMembers)) {
            w->setPaused(true);
            if (w->isRecording())
                w->record();
        }
    }
}

void Widget_Playback::stopSync()
{
    // Members of another device than the group's are not ended by the group's stop: each
    // leaves its own device.
    QList<QPair<devBase *, void *>> others;
    devBase *group = syncDevice();
    for (Widget_Playback_Video *w : qAsConst(m_syncMembers)) {
        devBase *own = w->device();
        if (own && own != group && w->playHandle())
            others.append({own, w->playHandle()});
    }
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        if (w->isPlaying())
            w->stop();
    }
    m_pSyncTimer->stop();
    m_pTimeBar->ShowPointer(0, false, true);
    if (m_hSync && group)
        group->stopRemotePlay(m_hSync);
    for (const auto &o : qAsConst(others)) {
        if (devBase::isDevExist(o.first))
            o.first->stopRemotePlay(o.second);
    }
    m_syncMembers.clear();
    m_syncPaused = false;
    m_hSync = nullptr;
    m_pSyncDev = nullptr;
    m_pCalendar->setEnabled(true);
    m_syncFaster = 6;
    m_syncSlower = 4;
    setPlayOrPauseState(false, 0);
    setSoundButtonOff();
}

void Widget_Playback::stopVideo()
{
    m_pSpeedPopup->hide();
    updateSpeedIcon(5);
    m_pSpeedPopup->SetCurPlaySpeed(5);
    if (!m_bSync) {
        if (Widget_Playback_Video *w = currentWindow())
            w->stop();
        setPlayOrPauseState(false, 0);
        if (!anyPlaying()) {
            m_pCalendar->setEnabled(true);
            setSoundButtonOff();
        }
        return;
    }
    stopSync();
}

void Widget_Playback::stopAll()
{
    m_pSpeedPopup->hide();
    updateSpeedIcon(5);
    m_pSpeedPopup->SetCurPlaySpeed(5);
    if (m_bSync) {
        stopSync();
        return;
    }
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        if (w->isPlaying())
            w->stop();
    }
    m_pCalendar->setEnabled(true);
    setPlayOrPauseState(false, 0);
    setSoundButtonOff();
    m_pWndCtrlBar->setControlbarhide();
}

void Widget_Playback::stopAllPlayBack(bool clearRows)
{
    stopAll();
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        w->closeWnd();
        if (clearRows)
            m_pTimeBar->ClearWndRecFile(w->getWndIndex());
    }
}

void Widget_Playback::playAll()
{
    if (m_bSync)
        return;
    for (Widget_Playback_Video *w : qAsConst(m_windows)) {
        if (!w->isPlaying())
            w->play();
    }
    if (anyPlaying()) {
        m_pCalendar->setEnabled(false);
        if (Widget_Playback_Video *w = currentWindow())
            if (w->isPlaying())
                setPlayOrPauseState(true, 2);
    }
}

int Widget_Playback::setSyncSpeedOrder(bool faster)
{
    static const char *const fast[] = {"2 times faster", "4 times faster", "8 times faster", "16 times faster"};
    static const char *const fastText[] = {">>2x", ">>4x", ">>8x", ">>16x"};
    static const char *const slow[] = {"16 times slower", "8 times slower", "4 times slower", "2 times slower"};
    static const char *const slowText[] = {">>1/16", ">>1/8", ">>1/4", ">>1/2"};
    devBase *dev = syncDevice();
    const int step = faster ? m_syncFaster : m_syncSlower;
    const bool valid = faster ? (step >= 6 && step <= 9) : (step >= 1 && step <= 4);
    if (!valid || !dev || !m_hSync)
        return -1;
    const int i = faster ? step - 6 : step - 1;
    const int r = dev->setPlayMode(m_hSync, modeJson(QLatin1String(faster ? fast[i] : slow[i])).constData());
    if (r >= 0) {
        showPlayingAtSpeed();
        emit updateSyncSpeed(QLatin1String(faster ? fastText[i] : slowText[i]));
    }
    return r;
}

void Widget_Playback::fasterVideo()
{
    if (!m_bSync) {
        if (Widget_Playback_Video *w = currentWindow()) {
            w->setJustResumed(m_fromNormal);
            m_fromNormal = false;
            endShotMode(w);
            w->faster();
            showPlayingAtSpeed();
        }
        return;
    }
    if (!m_hSync)
        return;
    endSyncShotModes();
    m_syncSlower = 4;
    if (m_fromNormal) {
        m_syncFaster = 6;
        setSyncSpeedOrder(true);
        m_syncFaster = 7;
        m_fromNormal = false;
    } else if (setSyncSpeedOrder(true) >= 0) {
        m_syncFaster = m_syncFaster >= 9 ? 6 : m_syncFaster + 1;
    }
}

void Widget_Playback::slowerVideo()
{
    if (!m_bSync) {
        if (Widget_Playback_Video *w = currentWindow()) {
            w->setJustResumed(m_fromNormal);
            m_fromNormal = false;
            endShotMode(w);
            w->slower();
            showPlayingAtSpeed();
        }
        return;
    }
    if (!m_hSync)
        return;
    endSyncShotModes();
    m_syncFaster = 6;
    if (m_fromNormal) {
        m_syncSlower = 4;
        setSyncSpeedOrder(false);
        m_syncSlower = 3;
        m_fromNormal = false;
    } else if (setSyncSpeedOrder(false) >= 0) {
        m_syncSlower = m_syncSlower <= 1 ? 4 : m_syncSlower - 1;
    }
}

void Widget_Playback::onBtnPlaySingleClicked()
{
    if (m_bSync)
        return;
    if (Widget_Playback_Video *w = currentWindow()) {
        w->single();
        setPlayOrPauseState(false, 1);
    }
}

void Widget_Playback::reverseVideo()
{
    if (m_bSync)
        return;
    Widget_Playback_Video *w = currentWindow();
    if (!w || !w->getChannel())
        return;
    DeviceIteminfo *d = w->getChannel()->getDevice();
    if (d && d->FactoryType != 0) {
        PlaybackEnv::toast(1147);
        return;
    }
    // Snapshot mode ends before the reverse step, not after it: leaving it resumes normal play,
    // which would undo the step just sent.
    if (d && d->paramWrap() && d->paramWrap()->isSupportRemotePlaybackReverse())
        endShotMode(w);
    if (w->reverse() == 0)
        showPlayingAtSpeed();
}

void Widget_Playback::setSyncMode(bool on)
{
    if (on == m_bSync)
        return;
    // The mode changes only while nothing plays.
    if (anyPlaying()) {
        PlaybackEnv::toast(823);
        const QSignalBlocker block(m_pBtnSync);
        m_pBtnSync->setChecked(m_bSync);
        m_pOption->setRemotePlayWay(m_bSync);
        return;
    }
    m_bSync = on;
    // Smart search, play all and stop all work on single windows (the fish-eye button follows
    // with the play controls below).
    m_pBtnPlayAll->setEnabled(!on);
    m_pBtnStopAll->setEnabled(!on);
    if (m_pBtnSmartSearch)
        m_pBtnSmartSearch->setEnabled(!on);
    setPlayOrPauseState(false, 0);
    // Each window keeps the mode itself; the window container has no use for a copy of it.
    for (Widget_Playback_Video *w : qAsConst(m_windows))
        w->setSyncPlay(on);
    m_pWndCtrlBar->setSyncPlay(on);
    m_pOption->setRemotePlayWay(on);
    if (m_pBtnSync->isChecked() != on)
        m_pBtnSync->setChecked(on);
    // The fish-eye button follows the mode.
    Widget_Playback_Video *cur = currentWindow();
    setControlBtnEnable(cur && m_pTimeBar->getAllRecFilesCount(cur->getWndIndex()) > 0);
}

void Widget_Playback::changePlayPos(QTime time, int index)
{
    if (m_bSync) {
        if (!m_hSync)
            playVideo();
        devBase *dev = syncDevice();
        if (!m_hSync || !dev)
            return;
        // The day the rows were searched for, which the calendar shows unless it moved since.
        const QDateTime at(m_searchDay.isValid() ? m_searchDay : m_pCalendar->getSelectDate(), time, Qt::UTC);
        const QByteArray json =
            QJsonDocument(QJsonObject{{"curDateTime", DeviceTime::toText(at)}, {"isVintor", PlaybackEnv::isVintor()}})
                .toJson(QJsonDocument::Compact);
        dev->switchRemotePlayTime(m_hSync, json.constData());
        return;
    }
    if (index < 0)
        return;
    if (Widget_Playback_Video *w = window(index)) {
        w->changeVideoPlayTime(time);
        // A seek leaves the button of a window playing at another speed, or paused, as it is
        // (a paused window shows the picture of the new time and stays paused).
        if (w == currentWindow() && w->isPlaying() && !w->isPaused() && m_playState != 3)
            setPlayOrPauseState(true, 2);
        if (anyPlaying())
            m_pCalendar->setEnabled(false);
    }
}

// One tick of the synchronised clock: the common pointer follows the first member's play time.
void Widget_Playback::syncTick()
{
    devBase *dev = syncDevice();
    if (!dev || !m_hSync || m_syncMembers.isEmpty())
        return;
    if (++m_syncTicks == kSyncJoinTicks)
        reportIdleMembers();
    char buffer[64] = {};
    if (dev->getRemotePlayTime(m_syncMembers.first()->playHandle(), buffer, int(sizeof buffer)) < 0)
        return;
    buffer[sizeof buffer - 1] = '\0';
    const QDateTime now = DeviceTime::fromText(QString::fromLatin1(buffer));
    // An unreadable time skips this tick.
    if (!now.isValid())
        return;
    m_pTimeBar->SetPointerPos(0, now.time().hour(), now.time().minute(), now.time().second(), true);
}

// A member that shows no picture (or no play time of its own) a few ticks after the start has not
// joined the group: without a word it would look like a window that was never asked.
void Widget_Playback::reportIdleMembers()
{
    QStringList idle;
    for (Widget_Playback_Video *w : qAsConst(m_syncMembers)) {
        if (w->isPlaying() && (!DeviceTime::fromText(w->timeText()).isValid() || !w->surface()->hasPicture()))
            idle << LoadStringFromID(12664).arg(w->getWndIndex() + 1);
    }
    if (!idle.isEmpty())
        PlaybackEnv::toastText(idle.join(QLatin1Char('\n')));
}

void Widget_Playback::updateSpeedIcon(quint8 code)
{
    static const char *const pictures[] = {"playback/faster_nor", "playback/slower_16", "playback/slower_8",
                                           "playback/slower_4",   "playback/slower_2",  "playback/faster_nor",
                                           "playback/faster_2",   "playback/faster_4",  "playback/faster_8",
                                           "playback/faster_16"};
    m_speedIcon = code >= 1 && code <= 9 ? code : 5;
    m_pBtnPlayControl->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(pictures[m_speedIcon]), true), 3, 48,
                                      6, 0);
}

void Widget_Playback::setVideoWndSpeed(quint8 code)
{
    if (m_bSync) {
        if (code >= 1 && code <= 4) {
            m_syncSlower = code;
            setSyncSpeedOrder(false);
        } else if (code == 5) {
            normalPlayVideo();
        } else if (code >= 6 && code <= 9) {
            m_syncFaster = code;
            setSyncSpeedOrder(true);
        } else {
            setSyncSpeedOrder(true);
        }
        updateSpeedIcon(code);
        return;
    }
    Widget_Playback_Video *w = currentWindow();
    if (!w)
        return;
    w->setVideoSpeed(code);
    if (code == 5)
        setPlayOrPauseState(true, 2);
    else
        showPlayingAtSpeed();
    updateSpeedIcon(quint8(w->speedCode()));
}
