/*
 * Runs one playback pane: it opens a recorded-video session on the channel's device connection,
 * steers its speed and position, and shows its title, time and speed. play() needs a channel and a
 * time bar with records for this pane; it takes a new session token and keeps the handle in
 * m_hPlay, which the speed, sound and seek calls test. Device reports arrive in customEvent(), are
 * matched by token and go to onStatus(), while a one-second timer polls the play time. Timers,
 * status reports, logout and the destructor end a session through stop(). Panes with the same
 * BvIndexObject share the selection and swap places by drag.
 */
#include "videowindow/Widget_Playback_Video.h"

#include "base/DeviceJson.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Playback_Controlbar.h"
#include "videowindow/widget_playback_SmartRect.h"
#include "videowindow/PlaybackDrawRects.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/DeviceTime.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"
#include "users/BvSession.h"
#include "videowindow/Widget_Video.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace {

std::atomic<quint64> s_videoTokens{0};

// The counter is raised before it is read, so the first token is 1 and 0 stays free for a pane
// without a holder.
quint64 nextVideoToken() { return ++s_videoTokens; }

QByteArray videoJson(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Shown while no session runs; the constructor and stop() both set it.
const char *const kIdlePlayTime = "0000-00-00 00:00:00";

}  // namespace

BvIndexObject::BvIndexObject() : m_token(nextVideoToken()) {}

QString Widget_Playback_Video::speedTitle(int code)
{
    // The index is the speed code: 1 to 4 are slow, 5 is normal, 6 to 9 are fast and 10 is single
    // frame. Code 7 gives ">>4x"; code 5 gives an empty text, which clears the label.
    static const char *const t[] = {"", ">>1/16", ">>1/8", ">>1/4", ">>1/2", "", ">>2x", ">>4x", ">>8x", ">>16x", ">>>"};
    return code >= 1 && code <= 10 ? QString::fromLatin1(t[code]) : QString();
}

QString Widget_Playback_Video::speedOperation(int code)
{
    // Indexed by the same codes as speedTitle(), so the two tables must change together. These
    // words go into the device command.
    static const char *const t[] = {"normal", "16 times slower", "8 times slower", "4 times slower", "2 times slower",
                                    "normal", "2 times faster", "4 times faster", "8 times faster", "16 times faster",
                                    "single frame"};
    // A code out of range becomes "normal" and not an empty text, so the command still names an
    // operation.
    return code >= 1 && code <= 10 ? QString::fromLatin1(t[code]) : QStringLiteral("normal");
}

QString Widget_Playback_Video::reverseTitle(int step)
{
    // Steps count from 1 and the table from 0: step 3 reads entry 2, "<<8x". reverseOperation()
    // uses the same steps.
    static const char *const t[] = {"<<2x", "<<4x", "<<8x", "<<16x"};
    return step >= 1 && step <= 4 ? QString::fromLatin1(t[step - 1]) : QString();
}

QString Widget_Playback_Video::reverseOperation(int step)
{
    static const char *const t[] = {"2 times reverse", "4 times reverse", "8 times reverse", "16 times reverse"};
    return step >= 1 && step <= 4 ? QString::fromLatin1(t[step - 1]) : QString();
}

Widget_Playback_Video::Widget_Playback_Video(QWidget *parent, BvIndexObject *holder) : QFrame(parent), m_holder(holder)
{
    setObjectName(QStringLiteral("Widget_Playback_Video"));
    setWindowTitle(QStringLiteral("Frame"));
    resize(400, 269);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titlebar"));
    title->setFixedHeight(20);
    auto *h = new QHBoxLayout(title);
    h->setContentsMargins(0, 0, 3, 0);
    m_pTitle = new QLabel(QStringLiteral("Window01"), title);
    m_pTitle->setObjectName(QStringLiteral("window"));
    m_pTime = new QLabel(QString::fromLatin1(kIdlePlayTime), title);
    m_pTime->setObjectName(QStringLiteral("datetime"));
    m_pSpeed = new QLabel(title);
    m_pSpeed->setObjectName(QStringLiteral("datetime"));
    h->addWidget(m_pTitle);
    h->addStretch(1);
    h->addWidget(m_pTime);
    h->addSpacing(6);
    h->addWidget(m_pSpeed);
    v->addWidget(title);
    m_pVideo = new Widget_Video(this);
    m_pVideo->setObjectName(QStringLiteral("video"));
    // Lets eventFilter() see the surface's mouse events before the surface handles them.
    m_pVideo->installEventFilter(this);
    v->addWidget(m_pVideo, 1);
    setAcceptDrops(true);
    setMouseTracking(true);
    // Drives SetTitelTime() once a second; play() starts it and stop() stops it.
    m_pClock = new QTimer(this);
    m_pClock->setInterval(1000);
    connect(m_pClock, &QTimer::timeout, this, &Widget_Playback_Video::SetTitelTime);
    m_pRelayTimer = new QTimer(this);
    m_pRelayTimer->setSingleShot(true);
    connect(m_pRelayTimer, &QTimer::timeout, this, &Widget_Playback_Video::onRelayLimit);
    // Created without a parent, so Qt's parent-child cleanup does not cover it and the destructor
    // deletes it.
    m_pCtrlBar = new Widget_Playback_Controlbar(nullptr);
    m_pCtrlBar->setCurVideoWidget(this);
    m_pCtrlBar->hideControlbar(true);
    // The smart-search overlay lies over the surface, hidden until a smart-mode play.
    m_pSmart = new widget_playback_SmartRect(this);
    m_pSmart->hide();
    connect(m_pSmart, &widget_playback_SmartRect::systree, this, [this] { setSelected(true); });
    // A channel dropped on the overlay leaves through the same signal as one dropped on the pane,
    // with the kind fixed at 3.
    connect(m_pSmart, &widget_playback_SmartRect::channelDropped, this,
            [this](quint64 id) { emit treeNodeDropped(3, id); });
    // Draws the unselected border only; the holder's selection is not touched.
    selected(false);
}

// Stop before delete: no session of this window outlives it.
Widget_Playback_Video::~Widget_Playback_Video()
{
    // stop() skips the device's stopRemotePlay() while this flag is set, so it is cleared first to
    // have the handle closed here.
    m_syncPlay = false;
    stop();
    delete m_pCtrlBar;
    m_pCtrlBar = nullptr;
    // The holder keeps a plain pointer to the selected pane, which would dangle after this.
    if (m_holder && m_holder->m_pSelected == this)
        m_holder->m_pSelected = nullptr;
}

void Widget_Playback_Video::setWndIndex(int index)
{
    m_index = index;
    // The index counts from 0 and the title from 1: index 0 is shown as 1.
    m_pTitle->setText(QStringLiteral("%1 %2").arg(LoadStringFromID(313)).arg(index + 1));
}

devBase *Widget_Playback_Video::device() const
{
    DeviceIteminfo *d = m_pChannel ? m_pChannel->getDevice() : nullptr;
    return d ? d->conn() : nullptr;
}

// Moves the logout and status connections from the old channel's device to the new one's, so a
// device this pane no longer uses cannot end its playback. It does not stop a running session;
// stopPlayBackStream() calls stop() before it clears the channel.
void Widget_Playback_Video::setChannel(bvChannelData *channel)
{
    if (m_pChannel == channel)
        return;
    if (DeviceIteminfo *old = m_pChannel ? m_pChannel->getDevice() : nullptr) {
        disconnect(old, &DeviceIteminfo::DevLogout, this, &Widget_Playback_Video::stopPlayBackStream);
        disconnect(old, &DeviceIteminfo::sendConnectStatus, this, &Widget_Playback_Video::deviceStatusChanged);
    }
    m_pChannel = channel;
    if (DeviceIteminfo *d = channel ? channel->getDevice() : nullptr) {
        connect(d, &DeviceIteminfo::DevLogout, this, &Widget_Playback_Video::stopPlayBackStream, Qt::UniqueConnection);
        connect(d, &DeviceIteminfo::sendConnectStatus, this, &Widget_Playback_Video::deviceStatusChanged,
                Qt::UniqueConnection);
    }
}

void Widget_Playback_Video::clearChannel()
{
    // m_keepChannel blocks only this call. setChannel(nullptr) ignores the flag, and a logout uses
    // that.
    if (!m_keepChannel)
        setChannel(nullptr);
}

void Widget_Playback_Video::setTimeControl(Widget_Playback_TimeCtrl *bar)
{
    // The old bar is disconnected first, otherwise it would go on receiving this pane's jumps.
    if (m_pBar)
        disconnect(this, &Widget_Playback_Video::SendChangeSmartRecordPos, m_pBar, &Widget_Playback_TimeCtrl::SendChangePos);
    m_pBar = bar;
    if (bar)
        connect(this, &Widget_Playback_Video::SendChangeSmartRecordPos, bar, &Widget_Playback_TimeCtrl::SendChangePos);
}

void Widget_Playback_Video::setStartRecoedInfo(const QString &begin, const QString &end, const QString &streamType,
                                               quint64 recordType)
{
    // Nothing is sent here: play() reads these values when it opens a session. m_begin also
    // supplies the date for a seek, and m_end is the moment at which SetTitelTime() stops.
    m_begin = begin;
    m_end = end;
    m_stream = streamType;
    m_recordType = recordType;
}

bool Widget_Playback_Video::isSelectWnd() const { return m_holder && m_holder->m_pSelected == this; }

QString Widget_Playback_Video::speedText() const { return m_pSpeed->text(); }

QString Widget_Playback_Video::timeText() const { return m_pTime->text(); }

QString Widget_Playback_Video::StringToInt() const
{
    // Any text other than "main stream", an empty one included, gives "1".
    return m_stream == QLatin1String("main stream") ? QStringLiteral("0") : QStringLiteral("1");
}

void Widget_Playback_Video::setSpeedLabel(const QString &text) { m_pSpeed->setText(text); }

void Widget_Playback_Video::emitSpeedIfSelected()
{
    // The one-record player's window reports to the player's speed picture, never to a page.
    if (m_inPlayer)
        emit updateFisheyeWidgetSpeed(static_cast<unsigned char>(m_speed));
    else if (isSelectWnd())
        emit updateVideoSpeed(unsigned(m_speed));
}

bool Widget_Playback_Video::play()
{
    if (!m_pChannel || !m_pBar || m_pBar->getAllRecFilesCount(m_index) == 0)
        return false;
    if (!PlaybackEnv::mayPlay(m_pChannel)) {
        PlaybackEnv::toast(255);
        return false;
    }
    // Playing again over a running session counts as success and opens nothing.
    if (m_hPlay)
        return true;
    devBase *dev = device();
    // True is returned here although no session exists, so a caller that needs the handle must
    // test m_hPlay afterwards, as changeVideoPlayTime() does.
    if (!dev)
        return true;
    // Kept in a named variable because params.json points into its buffer, which has to live until
    // startRemotePlay() returns.
    const QByteArray json = videoJson(QJsonObject{{"channel", qint64(m_pChannel->m_chNo)},
                                                {"record type", qint64(m_recordType)},
                                                {"stream type", m_stream},
                                                {"begin time", m_begin},
                                                {"end time", m_end},
                                                {"sync play", m_syncPlay}});
    // The token must exist before the start call, which carries it to the device side; reports
    // bring it back and customEvent() compares it.
    m_playToken = PlaybackDrawRegistry::newToken();
    // Reset before the start, so the new session waits for its own first frames and inherits no
    // seek from an earlier one.
    m_streamOpen = false;
    m_pendingSeek = QTime();
    _Stream_Params_ params;
    params.owner = this;
    params.user = reinterpret_cast<void *>(quintptr(m_playToken));
    params.json = json.constData();
    params.window = m_pVideo->playWindow();
    params.drawCallback = &Widget_Playback_Video::drawCallback;
    m_hPlay = dev->startRemotePlay(params);
    if (!m_hPlay) {
        qDebug() << "Widget_Playback_Video::play: refused" << m_index;
        return false;
    }
    // The connection that opened the handle is remembered, because the handle belongs to it and
    // device() follows whatever channel is set later.
    m_pPlayDev = dev;
    PlaybackEnv::logPlaybackOperation(m_pChannel, true);
    m_bPaused = false;
    m_pClock->start();
    m_pVideo->setRender(true);
    m_pBar->ShowPointer(m_index, true, m_syncPlay);
    m_playState = Normal;
    publishDraw();
    // The overlay is placed over the surface before listeners hear that a smart play has begun.
    if (m_bSmart) {
        moveSmartWidget();
        emit SmartPlaySig(true);
    }
    emitSpeedIfSelected();
    // A later play restarts the limit; a stop leaves it running (its end finds no session).
    if (relayLimited())
        m_pRelayTimer->start(kRelayLimitMs);
    return true;
}

// Tells play() whether to arm the time limit. Without a device there is no limit, and the id may
// have at most 19 characters.
bool Widget_Playback_Video::relayLimited() const
{
    const DeviceIteminfo *d = m_pChannel ? m_pChannel->getDevice() : nullptr;
    return d && d->m_nLoginStatus == 14 && d->P2PID.startsWith(QLatin1String("BVV")) && d->P2PID.size() <= 19;
}

void Widget_Playback_Video::onRelayLimit()
{
    if (!m_hPlay)
        return;
    PlaybackEnv::toastWithoutTitle(996);
    stop();
}

void Widget_Playback_Video::stop()
{
    // Makes repeated calls harmless, which matters because several of the paths that call stop()
    // can follow one another, such as a timer after a status report.
    if (!m_hPlay)
        return;
    emit stopRepeatVistorPlaybackSig();
    // Sound, clip, zoom and screenshot are ended while m_hPlay is still set; closeSound() returns
    // at once without a handle.
    if (m_bSoundOn)
        closeSound();
    if (m_bRecording)
        record();
    if (m_bZoom) {
        videoZoom();
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    if (m_bShot)
        videoScreenShot();
    m_bPaused = false;
    m_bFisheye = false;
    m_playState = Stopped;
    // 5 is the code for normal speed, so in the next session the first faster() goes to 6 and the
    // first slower() to 4.
    m_speed = m_slow = m_fast = 5;
    m_reverse = 1;
    m_singleFrame = false;
    m_pVideo->setRender(false);
    // In sync play only this pane's own state is cleared and the device call is left out.
    // isDevExist() comes before the pointer is used, since the connection may have gone since
    // play().
    if (!m_syncPlay && devBase::isDevExist(m_pPlayDev))
        m_pPlayDev->stopRemotePlay(m_hPlay);
    if (m_pPlayDev && m_pChannel)
        PlaybackEnv::logPlaybackOperation(m_pChannel, false);
    m_pClock->stop();
    // From here on the session's late reports are dropped: customEvent() rejects them once the
    // handle is null.
    PlaybackDrawRegistry::drop(m_playToken);
    m_hPlay = nullptr;
    m_pendingSeek = QTime();
    m_pPlayDev = nullptr;
    m_playToken = 0;
    m_pSpeed->clear();
    m_pTime->setText(QString::fromLatin1(kIdlePlayTime));
    if (m_pBar) {
        m_pBar->ShowPointer(m_index, false, m_syncPlay);
        // Puts the pointer back to 00:00:00.
        m_pBar->SetPointerPos(m_index, 0, 0, 0, m_syncPlay);
    }
    m_pSmart->hide();
    emit SmartPlaySig(false);
    // m_speed is already 5 here, so listeners are told of normal speed.
    emitSpeedIfSelected();
}

void Widget_Playback_Video::closeWnd()
{
    stop();
    // The record search belongs to the channel, so it is ended even if nothing was playing.
    if (m_pChannel) {
        if (DeviceIteminfo *d = m_pChannel->getDevice())
            m_pChannel->stopRemoteRecordSearch(d, 2);
    }
}

// Pause, speed, single frame and reverse all go through here. It returns -1 without a session or a
// living device, otherwise the device's own answer. The temporary JSON text lives until the whole
// call expression ends, so its pointer stays valid for the call.
int Widget_Playback_Video::sendPlayMode(const QString &operation)
{
    if (!m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return -1;
    return m_pPlayDev->setPlayMode(
        m_hPlay, videoJson(QJsonObject{{"operation type", operation}, {"isVintor", PlaybackEnv::isVintor()}}).constData());
}

int Widget_Playback_Video::normalPlay()
{
    if (!m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return -1;
    // Makes the next step start afresh: after ">>8x" (m_fast 8) and normalPlay(), faster() goes to
    // 6 and not to 9.
    m_justResumed = true;
    const int r = sendPlayMode(QStringLiteral("normal"));
    if (r == 0) {
        m_bPaused = false;
        m_playState = Normal;
        setSpeedLabel(QString());
    }
    return r;
}

void Widget_Playback_Video::pause(const QString &operation)
{
    if (!m_hPlay || !m_pChannel)
        return;
    const int r = sendPlayMode(operation);
    if (r < 0)
        return;
    // "normal" resumes; any other accepted operation counts as a pause. The state changes only
    // after the device has accepted.
    if (operation == QLatin1String("normal")) {
        m_bPaused = false;
    } else {
        m_bPaused = true;
        m_playState = Trick;
    }
}

int Widget_Playback_Video::faster()
{
    if (!m_hPlay || !m_pChannel)
        return -1;
    // Leaving single frame starts the steps again from normal, so the line below yields 6.
    if (m_singleFrame) {
        m_singleFrame = false;
        m_fast = 5;
    }
    const int previous = m_fast;
    if (m_justResumed) {
        m_fast = 6;
        m_justResumed = false;
    } else {
        // Steps 6, 7, 8, 9 and then back to 6: from 8 it goes to 9, and from 9 or 5 to 6.
        m_fast = previous >= 6 && previous <= 8 ? previous + 1 : 6;
    }
    // Only one direction may be off normal, because setSelected() looks at m_fast first and would
    // otherwise report the wrong speed.
    m_slow = 5;
    const int r = setSpeedOrderEx(true);
    // The step was changed before sending because setSpeedOrderEx() reads it; a refused step is
    // taken back.
    if (r < 0)
        m_fast = previous;
    return r;
}

int Widget_Playback_Video::slower()
{
    if (!m_hPlay || !m_pChannel)
        return -1;
    if (m_singleFrame) {
        m_singleFrame = false;
        m_slow = 5;
    }
    const int previous = m_slow;
    if (m_justResumed) {
        m_slow = 4;
        m_justResumed = false;
    } else {
        // Steps 4, 3, 2, 1 and then back to 4: from 5 it goes to 4, from 2 to 1, and from 1 to 4
        // again.
        m_slow = previous >= 2 && previous <= 5 ? previous - 1 : 4;
    }
    m_fast = 5;
    const int r = setSpeedOrderEx(false);
    if (r < 0)
        m_slow = previous;
    return r;
}

int Widget_Playback_Video::setSpeedOrderEx(bool isFaster)
{
    const int step = isFaster ? m_fast : m_slow;
    // Code 5 is valid in neither direction; normal speed is set through normalPlay() or
    // setVideoSpeed().
    const bool valid = isFaster ? (step >= 6 && step <= 9) : (step >= 1 && step <= 4);
    if (!valid || !devBase::isDevExist(m_pPlayDev))
        return -1;
    const int r = sendPlayMode(speedOperation(step));
    if (r == 0) {
        setSpeedLabel(speedTitle(step));
        m_playState = Trick;
    }
    return r;
}

void Widget_Playback_Video::setVideoSpeed(quint8 code)
{
    if (!m_hPlay || !m_pChannel)
        return;
    const int old = m_speed;
    // Set before the call because setSpeedOrder() reads m_speed. The old value returns if the code
    // is outside 1 to 10 or the device refuses.
    m_speed = code;
    if (code < 1 || code > 10 || setSpeedOrder() < 0)
        m_speed = old;
    else
        m_singleFrame = false;
}

int Widget_Playback_Video::setSpeedOrder()
{
    if (!devBase::isDevExist(m_pPlayDev))
        return -1;
    const int code = m_speed >= 1 && m_speed <= 9 ? m_speed : 5;
    const int r = sendPlayMode(speedOperation(code));
    if (r >= 0) {
        setSpeedLabel(speedTitle(code));
        if (code != 5)
            m_playState = Trick;
        emitSpeedIfSelected();
    }
    return r;
}

int Widget_Playback_Video::single()
{
    if (!m_pChannel || !m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return -1;
    // The answer to this first command is ignored; only the single-frame command decides the
    // result.
    sendPlayMode(QStringLiteral("normal"));
    const int r = sendPlayMode(QStringLiteral("single frame"));
    if (r == 0) {
        setSpeedLabel(speedTitle(10));
        m_playState = Trick;
        if (m_inPlayer)
            emit updateFisheyeWidgetSpeed(10);
        else if (isSelectWnd() && !m_singleFrame) {
            // Repeated frame steps announce code 10 once. faster(), slower(), an accepted
            // setVideoSpeed() and stop() clear the flag.
            m_singleFrame = true;
            emit updateVideoSpeed(10);
        }
    }
    return r;
}

int Widget_Playback_Video::reverse()
{
    if (!m_hPlay || !m_pChannel)
        return -1;
    DeviceIteminfo *d = m_pChannel->getDevice();
    if (!d)
        return -1;
    // Reverse play depends on the device's abilities; without them the user gets a message and no
    // command is sent.
    if (!d->paramWrap() || !d->paramWrap()->isSupportRemotePlaybackReverse()) {
        PlaybackEnv::toast(1147);
        return -1;
    }
    if (!devBase::isDevExist(m_pPlayDev))
        return -1;
    const int r = sendPlayMode(reverseOperation(m_reverse));
    if (r == 0) {
        setSpeedLabel(reverseTitle(m_reverse));
        // Moves on only after the device has accepted, so a refused step is tried again.
        // Successive calls play 2, 4, 8 and 16 times reverse, then 2 again.
        m_reverse = m_reverse >= 4 ? 1 : m_reverse + 1;
        m_playState = Trick;
    }
    return r;
}

// Changes the label only; no command goes to the device.
void Widget_Playback_Video::setSyncPlaySpeed(const QString &text)
{
    if (m_hPlay)
        setSpeedLabel(text);
}

// A seek restarts the device stream: one sent while the first stream still opens makes that
// open fail, which ends the session. It waits for the first frames instead.
void Widget_Playback_Video::seekWhenOpen(const QTime &time)
{
    if (m_hPlay && !m_streamOpen) {
        // Only the latest seek is kept: a second one made while the stream opens replaces the
        // first.
        m_pendingSeek = time;
        return;
    }
    changeVideoPlayTime(time);
}

void Widget_Playback_Video::changeVideoPlayTime(const QTime &time)
{
    if (!m_pBar || !m_pBar->IsValidTime(m_index, time))
        return;
    // A seek on an idle pane starts a session first.
    if (!m_hPlay && !play())
        return;
    const QDateTime begin = DeviceTime::fromText(m_begin);
    if (!begin.isValid() || !m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return;
    // The date comes from m_begin and the caller gives only the time of day, so a seek stays
    // within the day on which the record range begins.
    const QDateTime at(begin.date(), time, Qt::UTC);
    m_pPlayDev->switchRemotePlayTime(
        m_hPlay, videoJson(QJsonObject{{"curDateTime", DeviceTime::toText(at)}, {"isVintor", PlaybackEnv::isVintor()}})
                     .constData());
}

void Widget_Playback_Video::openSound()
{
    if (!m_pChannel || !m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return;
    // The flag and the signal follow the device's answer: only 0 counts as switched.
    if (m_pPlayDev->soundControl(m_hPlay, 1) == 0) {
        m_bSoundOn = true;
        emit updateVideoSound(true);
    }
}

void Widget_Playback_Video::closeSound()
{
    if (!m_pChannel || !m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return;
    if (m_pPlayDev->soundControl(m_hPlay, 0) == 0) {
        m_bSoundOn = false;
        emit updateVideoSound(false);
    }
}

void Widget_Playback_Video::setVolume(int volume)
{
    if (m_pChannel && m_hPlay && devBase::isDevExist(m_pPlayDev))
        m_pPlayDev->setVolume(m_hPlay, volume);
}

// Finds out whether the play time lies in a gap before a record, and if so gives that record's
// start in target, which is otherwise left alone. With records 08:00-09:00 and 10:00-11:00, 09:30
// gives 10:00, while 08:15 and 11:30 give false. Only times of day are compared, and the list must
// be in ascending order because the first record not yet over decides.
bool Widget_Playback_Video::reviseSmartRecordPlay(const QDateTime &now, QDateTime &target) const
{
    const QList<_recfile_info_t> *segs = m_pBar ? m_pBar->getAllRecFiles(m_index) : nullptr;
    if (!segs)
        return false;
    const QTime t = now.time();
    for (const _recfile_info_t &s : *segs) {
        const QDateTime start = PlaybackRecords::fromDateTime(s.detail.begin);
        const QDateTime end = PlaybackRecords::fromDateTime(s.detail.end);
        if (!start.isValid() || !end.isValid())
            continue;
        if (t < start.time()) {
            target = start;
            return true;
        }
        if (t <= end.time())
            return false;
    }
    return false;
}

void Widget_Playback_Video::SetTitelTime()
{
    if (!m_hPlay || !devBase::isDevExist(m_pPlayDev))
        return;
    char buffer[64] = {};
    if (m_pPlayDev->getRemotePlayTime(m_hPlay, buffer, int(sizeof buffer)) < 0)
        return;
    // Guarantees a terminator even if the device filled the whole buffer.
    buffer[sizeof buffer - 1] = '\0';
    const QDateTime now = DeviceTime::fromText(QString::fromLatin1(buffer));
    const QDateTime end = DeviceTime::fromText(m_end);
    // An unreadable play time moves nothing.
    if (!now.isValid())
        return;
    QDateTime target;
    // In a gap the pane shows the start of the next record and asks the time bar to jump there. In
    // sync play only the label changes here.
    if (m_pBar && reviseSmartRecordPlay(now, target)) {
        m_pTime->setText(DeviceTime::toText(target));
        if (!m_syncPlay) {
            m_pBar->SetPointerPos(m_index, target.time().hour(), target.time().minute(), target.time().second(), false);
            emit SendChangeSmartRecordPos(target.time(), m_index);
        }
        if (end.isValid() && target >= end)
            stop();
        return;
    }
    m_pTime->setText(DeviceTime::toText(now));
    if (!m_syncPlay && m_pBar)
        m_pBar->SetPointerPos(m_index, now.time().hour(), now.time().minute(), now.time().second(), false);
    // An end time that cannot be read never stops the play; the device's end report still can.
    if (end.isValid() && now >= end)
        stop();
}

void Widget_Playback_Video::customEvent(QEvent *event)
{
    if (int(event->type()) != DevEvent::RemotePlay)
        return;
    // The event number alone does not prove the class, so the cast is checked before m_user is
    // read. Both tokens are cut to pointer size because the token travelled as a void pointer.
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    // Only the status of the session running now: a stopped one's late report is dropped.
    if (!e || !m_hPlay || quintptr(e->m_user) != quintptr(m_playToken))
        return;
    onStatus(e->m_data ? QByteArray(e->m_data) : QByteArray());
}

void Widget_Playback_Video::onStatus(const QByteArray &text)
{
    // A report without a status text gives an empty string, which matches no branch below.
    const QString status = DeviceJson::parse(text).object().value(QLatin1String("status")).toString();
    // The literals are compared letter for letter, "arrieved" included, so they must stay equal to
    // what is sent.
    if (status == QLatin1String("network frame arrieved") && !m_streamOpen) {
        m_streamOpen = true;
        if (m_pendingSeek.isValid()) {
            // The waiting seek is copied and cleared before it is carried out, so it is sent only
            // once.
            const QTime t = m_pendingSeek;
            m_pendingSeek = QTime();
            changeVideoPlayTime(t);
        }
        return;
    }
    if (status == QLatin1String("normal frame") || status == QLatin1String("fisheye frame")) {
        if (m_inPlayer && status != m_frameType) {
            // Only a change from normal to fisheye is announced; the way back just updates
            // m_frameType.
            const bool toFisheye = status == QLatin1String("fisheye frame") && m_frameType == QLatin1String("normal frame");
            m_frameType = status;
            if (toFisheye)
                emit fisheyeModeFrameChanged();
        }
        return;
    }
    if (status == QLatin1String("file create failed") || status == QLatin1String("file write failed")) {
        // The clip's recorder writes nothing more: the clip ends now.
        if (m_bRecording) {
            // Set before record(), which ends the running clip, so the flag already holds while
            // the clip is closed.
            m_clipCutShort = status == QLatin1String("file write failed");
            record();
        }
    } else if (status == QLatin1String("not enough bandwidth")) {
        // Stops in sync play too, unlike the end-of-file and decoder cases below.
        stop();
        PlaybackEnv::toast(1439);
    } else if (status == QLatin1String("file play end") || status == QLatin1String("record no data")) {
        // In sync play one pane reaching its end leaves its session open.
        if (!m_syncPlay) {
            stop();
            emit otherClientPbNow();
        }
    } else if (status == QLatin1String("open stream failed")) {
        // The session could not be opened again (the device went away): it has ended.
        stop();
        emit updatePbPlayState();
    } else if (status == QLatin1String("device playback") || status == QLatin1String("create decoder failed")) {
        PlaybackEnv::toast(status == QLatin1String("device playback") ? 1146 : 1227);
        if (!m_syncPlay) {
            stop();
            emit otherClientPbNow();
        }
    }
}

void Widget_Playback_Video::stopPlayBackStream(qulonglong deviceId, int channel)
{
    if (!m_pChannel)
        return;
    DeviceIteminfo *d = m_pChannel->getDevice();
    // Logouts of other devices are ignored. Channel -1 stands for every channel of the device.
    if (!d || quint64(d->ID) != deviceId || (channel != -1 && quint64(channel) != m_pChannel->m_chNo))
        return;
    m_pClock->stop();
    // Must come before the channel is cleared: stop() needs m_pChannel for the log entry and for
    // closing the sound.
    stop();
    m_pChannel->stopRemoteRecordSearch(d, 2);
    // Read now, because m_pChannel is null after setChannel() and the tree still needs the number.
    const quint64 chNo = m_pChannel->m_chNo;
    m_keepChannel = false;
    setChannel(nullptr);
    // The tree's playback selection forgets the channel (a single-device login has no tree).
    if (BvSession::loginType == 0)
        if (bvTreeModel *tree = bvTreeServices::treeModel())
            tree->removePbCkChannel(deviceId, int(chNo));
    if (m_pBar)
        m_pBar->ClearWndRecFile(m_index);
    emit updatePbPlayState();
}

// A device that went offline takes its channel's playback and records with it, as a logout.
void Widget_Playback_Video::deviceStatusChanged()
{
    DeviceIteminfo *d = m_pChannel ? m_pChannel->getDevice() : nullptr;
    // -1 matches whichever channel this pane shows.
    if (d && !d->isOnlineDev())
        stopPlayBackStream(qulonglong(d->ID), -1);
}

void Widget_Playback_Video::selected(bool on)
{
    // The selector uses the object name given in the constructor, so child widgets do not inherit
    // the border.
    setStyleSheet(on ? QStringLiteral("QFrame#Widget_Playback_Video{border:1px solid rgb(255,153,0);}")
                     : QStringLiteral("QFrame#Widget_Playback_Video{border:1px solid rgb(0,0,0);}"));
}

void Widget_Playback_Video::setSelected(bool select)
{
    if (!m_holder)
        return;
    if (Widget_Playback_Video *prev = m_holder->m_pSelected) {
        prev->selected(false);
        // Sound follows the selection.
        if (prev->m_bSoundOn)
            prev->closeSound();
    }
    if (select) {
        selected(true);
        m_holder->m_pSelected = this;
        emit curIndexChanged(m_index);
        // Single frame comes first, then a fast or slow step, then the directly set speed: with
        // m_fast 7 and m_speed 5, listeners get 7.
        const int code = m_singleFrame ? 10 : m_fast != 5 ? m_fast : m_slow != 5 ? m_slow : m_speed;
        emit updateVideoSpeed(unsigned(code));
    } else {
        // Clears the holder's selection whichever pane had it.
        m_holder->m_pSelected = nullptr;
    }
}

bool Widget_Playback_Video::eventFilter(QObject *watched, QEvent *event)
{
    // One tool at most gets each event: zoom goes before screenshot, and screenshot before
    // fisheye.
    if (watched == m_pVideo) {
        // The tools take the surface's mouse; the event still reaches the surface.
        if (m_bZoom)
            zoomMouse(event);
        else if (m_bShot)
            shotMouse(event);
        else if (m_bFisheye)
            fisheyeMouse(event);
        else if (event->type() == QEvent::MouseButtonDblClick)
            m_pressed = false;
    }
    return QFrame::eventFilter(watched, event);
}

void Widget_Playback_Video::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && smartTakesMouse()) {
        // The overlay takes the press in its own coordinates, and no window drag is armed.
        m_pSmart->mousePress(smartPoint(event->pos()));
        return;
    }
    setSelected(true);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPoint = event->pos();
    }
    QFrame::mousePressEvent(event);
}

void Widget_Playback_Video::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    if (smartTakesMouse()) {
        m_pSmart->mouseMove(smartPoint(event->pos()));
        return;
    }
    // No window drag while the mouse draws a tool's rectangle.
    if (!m_pressed || !m_holder || m_bZoom || m_bShot) {
        event->ignore();
        return;
    }
    // Small hand movements during a click stay below the drag distance and start nothing.
    if ((event->pos() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec(), which blocks until the drop; the release may not come back to this
    // pane.
    m_pressed = false;
    // The payload names the page and the window; only this page's windows take it.
    auto *drag = new QDrag(this);
    drag->setMimeData(swapDragData());
    // The preview fits into 160 by 100 with its shape kept: a 400 by 269 pane becomes about 149 by
    // 100.
    drag->setPixmap(grab().scaled(160, 100, Qt::KeepAspectRatio));
    drag->exec(Qt::MoveAction);
}

void Widget_Playback_Video::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && smartTakesMouse())
        m_pSmart->mouseRelease();
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
}

void Widget_Playback_Video::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressed = false;
    if (!m_bSmart)
        emit mouseDoubleClickSignal();
    event->accept();
}

// The payload is "token:index", for example "7:2" for index 2 on the page with token 7. Without a
// holder the token is 0, which no page has. The caller takes over the object; mouseMoveEvent()
// hands it to the drag.
QMimeData *Widget_Playback_Video::swapDragData() const
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kDragFormat),
                  QByteArray::number(m_holder ? m_holder->pageToken() : 0) + ':' + QByteArray::number(m_index));
    return mime;
}

bool Widget_Playback_Video::takeSwapDrop(const QMimeData *mime, QObject *source)
{
    const QList<QByteArray> parts = mime ? mime->data(QLatin1String(kDragFormat)).split(':') : QList<QByteArray>();
    auto *from = qobject_cast<Widget_Playback_Video *>(source);
    bool tokenOk = false, indexOk = false;
    const quint64 token = parts.size() == 2 ? parts[0].toULongLong(&tokenOk) : 0;
    const int index = parts.size() == 2 ? parts[1].toInt(&indexOk) : -1;
    // The text must agree with the real source widget, so a stale or foreign payload is refused.
    // The source is null when the drag comes from another program.
    if (!tokenOk || !indexOk || !m_holder || token != m_holder->pageToken() || !from || from->m_holder != m_holder
        || from->m_index != index)
        return false;
    // A drop on the pane itself is accepted but changes nothing. The exchange is left to whoever
    // receives the signal.
    if (from != this)
        emit changeFramPosition(from, this);
    return true;
}

// The floating bar comes up only over a window that plays records of its row.
void Widget_Playback_Video::enterEvent(QEvent *event)
{
    QFrame::enterEvent(event);
    if (!m_pCtrlBar)
        return;
    // The bar is placed before it may be shown, so it does not appear at its former position.
    m_pCtrlBar->locateControlBar(this);
    const bool hasRecords = m_pBar && m_index >= 0 && m_pBar->getAllRecFilesCount(m_index) > 0;
    m_pCtrlBar->hideControlbar(!(hasRecords && isPlaying() && !m_bSmart && m_ctrlBarAllowed));
}

void Widget_Playback_Video::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (m_pCtrlBar)
        m_pCtrlBar->hideControlbar(true);
    // Replaces the top override cursor if there is one; pushing a new one at each leave would let
    // Qt's cursor stack grow.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    else
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

void Widget_Playback_Video::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *m = event->mimeData();
    // Only the formats are tested while dragging; the content is checked at the drop.
    if (m->hasFormat(QLatin1String(kDragFormat)) || m->hasFormat(BvTreeView::dragFormat())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void Widget_Playback_Video::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *m = event->mimeData();
    if (m->hasFormat(QLatin1String(kDragFormat)) || m->hasFormat(BvTreeView::dragFormat())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void Widget_Playback_Video::dropEvent(QDropEvent *event)
{
    const QMimeData *m = event->mimeData();
    if (m->hasFormat(QLatin1String(kDragFormat))) {
        if (takeSwapDrop(m, event->source())) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        }
        // A refused pane drag ends here and is never read as a tree item.
        return;
    }
    qint32 kind = 0;
    quint64 id = 0;
    if (!BvTreeView::readDragPayload(m, event->source(), &kind, &id))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Sent after the event is accepted; the pane does not set the channel itself.
    emit treeNodeDropped(kind, id);
}
