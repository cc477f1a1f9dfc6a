/*
 * Runs one window that plays local recordings. Search rows are collected, sorted and drawn on the
 * time bar, then play turns them into a session of the play library. m_handle is set while that
 * session is open, and the calls that control it do nothing without it. Reports of the session
 * arrive in customEvent, and a timer polls the play time each second. stop ends clip, sound and
 * zoom before it closes the session and resets the state. The windows of a page share m_slot,
 * whose m_curWnd is the selected one.
 */
#include "localplayback/Widget_LocalPlayback_Video.h"

#include "base/DeviceJson.h"
#include "localplayback/LocalPlaybackLog.h"

#include "base/XmlLanguage.h"
#include "database/bvgroupChTable.h"
#include "devices/DeviceIteminfo.h"
#include "localrecord/FileSearch.h"
#include "utils/FreeFileName.h"
#include "settings/BvAppSettings.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "localplayback/LocalPlaybackIndex.h"
#include "localplayback/Widget_LocalPlayback_Controlbar.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "settings/EditionFlags.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"
#include "tree/BvTreeView.h"
#include "videowindow/PlaybackDrawRects.h"
#include "videowindow/PlaybackRecords.h"
#include "videowindow/PlaybackToolGeometry.h"
#include "base/ResFun.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "videowindow/Widget_Video.h"
#include "widgets/fisheye/FisheyeMouseReport.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
// Used to read the title label and the library's play time and to write seek targets, so it must
// match the library's text. The label's all-zero placeholder does not parse with it, which is how
// capture and record notice that no play time is known yet.
const char kTimeForm[] = "yyyy-MM-dd hh:mm:ss";
}  // namespace

Widget_LocalPlayback_Video::Widget_LocalPlayback_Video(QWidget *parent, BvLocalIndexObject *slot)
    : QFrame(parent), m_slot(slot)
{
    setObjectName(QStringLiteral("Widget_LocalPlayback_Video"));
    resize(463, 338);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(1, 1, 1, 1);
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titlebar"));
    title->setFixedHeight(20);
    auto *h = new QHBoxLayout(title);
    h->setSpacing(2);
    h->setContentsMargins(1, 1, 1, 1);
    m_name = new QLabel(QStringLiteral("Window01"), title);
    m_name->setObjectName(QStringLiteral("window"));
    m_time = new QLabel(QStringLiteral("0000-00-00 00:00:00"), title);
    m_time->setObjectName(QStringLiteral("datetime"));
    m_speed = new QLabel(title);
    m_speed->setObjectName(QStringLiteral("speed"));
    m_speed->hide();
    h->addWidget(m_name);
    h->addStretch(1);
    h->addWidget(m_time);
    h->addStretch(1);
    h->addWidget(m_speed);
    v->addWidget(title);
    m_video = new Widget_Video(this);
    m_video->setObjectName(QStringLiteral("video"));
    // Mouse events on the picture go to this child first; the filter lets the window select itself
    // and feed zoom or fish-eye control from them.
    m_video->installEventFilter(this);
    v->addWidget(m_video, 1);
    m_titleTimer = new QTimer(this);
    // The timer runs only during a session: play starts it and stop ends it.
    m_titleTimer->setInterval(1000);
    connect(m_titleTimer, &QTimer::timeout, this, &Widget_LocalPlayback_Video::SetTitelTime);
    m_hoverBar = new Widget_LocalPlayback_Controlbar(nullptr);
    m_hoverBar->hide();
    m_hoverBar->setCurVideoWidget(this);
    selected(false);
}

Widget_LocalPlayback_Video::~Widget_LocalPlayback_Video()
{
    // Stopped before the window goes: no report of the session comes after this.
    stop();
    // setSelected in another window calls through m_curWnd, so a pointer to a deleted window must
    // not stay there. This comes after stop because clearData still compares m_curWnd with this
    // window.
    if (m_slot && m_slot->m_curWnd == this)
        m_slot->m_curWnd = nullptr;
    // The bar was created without a parent, so Qt does not delete it along with this window.
    delete m_hoverBar;
}

// The hover bar is placed again on every entry: the window may have been resized meanwhile.
void Widget_LocalPlayback_Video::enterEvent(QEvent *event)
{
    m_hoverBar->locateControlBar(this);
    // True hides the bar: it shows only while the window has rows and is playing.
    m_hoverBar->hideControlbar(m_rows.isEmpty() || !m_playing);
    QFrame::enterEvent(event);
}

void Widget_LocalPlayback_Video::leaveEvent(QEvent *event)
{
    m_hoverBar->hideControlbar(true);
    QFrame::leaveEvent(event);
}

void Widget_LocalPlayback_Video::setWndIndex(int index)
{
    m_index = index;
    // The index counts from 0 and the title from 1, so index 0 is shown as 1.
    m_name->setText(QStringLiteral("%1 %2").arg(LoadStringFromID(313)).arg(index + 1));
}

// Moves the logout connection from the old device to the new one and copies the ids, which later
// calls use without asking the channel. A null channel sets the ids to 0. m_vendor changes only
// when a device is known; it goes with m_handle into the library calls, so a channel of another
// vendor must not be set while a session is open.
void Widget_LocalPlayback_Video::setCurChannel(bvChannelData *channel)
{
    if (m_channel && m_channel->getDevice())
        disconnect(m_channel->getDevice(), &DeviceIteminfo::DevLogout, this, &Widget_LocalPlayback_Video::stopLocalPlayBackStream);
    m_channel = channel;
    m_channelId = channel ? channel->m_id : 0;
    m_channelNo = channel ? channel->m_chNo : 0;
    m_deviceId = channel ? channel->m_deviceID : 0;
    if (channel && channel->getDevice()) {
        DeviceIteminfo *dev = channel->getDevice();
        m_vendor = unsigned(dev->FactoryType);
        m_deviceId = quint64(dev->ID);
        // Unique, so that setting a channel of the same device again does not make one logout run
        // the stop twice.
        connect(dev, &DeviceIteminfo::DevLogout, this, &Widget_LocalPlayback_Video::stopLocalPlayBackStream,
                Qt::UniqueConnection);
    }
}

void Widget_LocalPlayback_Video::setSearchTimeInterval(const QDateTime &begin, const QDateTime &end)
{
    m_begin = begin;
    m_end = end;
}

// Only collects, so results may come in several batches; nothing is sorted or drawn until
// resetTimeCtrlBarRespone.
void Widget_LocalPlayback_Video::appendRecordFiles(const QList<BvLocalRecordFileInfo> &rows)
{
    m_rows += rows;
}

// Forgets the result of a search together with its channel. An open session is not ended here;
// that is the work of stop.
void Widget_LocalPlayback_Video::resetRecordFileLs()
{
    m_validFiles = 0;
    m_playWhenFound = false;
    if (m_bar)
        m_bar->ClearWndRecFile(m_index);
    setCurChannel(nullptr);
    m_rows.clear();
}

// Ends the collecting of rows. A window with a channel but no rows still reports that it has
// finished, while one without a channel stays silent. The sort is stable, so rows with the same
// start keep the order in which they were found.
void Widget_LocalPlayback_Video::resetTimeCtrlBarRespone()
{
    if (m_rows.isEmpty()) {
        if (m_channel)
            emit repairFileFinish();
        return;
    }
    // Rows without times were left out by the index search; what remains is put in time order
    // and drawn.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const BvLocalRecordFileInfo &a, const BvLocalRecordFileInfo &b) { return a.StartTime < b.StartTime; });
    drawRows();
    emit repairFileFinish();
}

// Turns the rows into coloured segments and counts the drawn ones in m_validFiles. A row whose
// begin or end is invalid is marked so that later passes skip it at once, but it stays in m_rows.
// Of three rows with one bad end time, two are drawn and m_validFiles is 2.
void Widget_LocalPlayback_Video::drawRows()
{
    m_validFiles = 0;
    QList<_recfile_info_t> segs;
    quint32 bits = 0;
    for (BvLocalRecordFileInfo &r : m_rows) {
        if (!r.TimeValid)
            continue;
        if (!r.StartTime.isValid() || !r.EndTime.isValid()) {
            r.TimeValid = false;
            continue;
        }
        ++m_validFiles;
        const LocalPlaybackIndex::RowLook look = LocalPlaybackIndex::rowLook(r.AlarmType);
        _recfile_info_t s;
        s.colour = look.colour;
        s.detail.begin = PlaybackRecords::toDateTime(r.StartTime);
        s.detail.end = PlaybackRecords::toDateTime(r.EndTime);
        s.detail.type = qint32(look.bits);
        segs << s;
        // Gathers the type bits of all drawn rows: rows with bits 1 and 4 together give 5.
        bits |= look.bits;
    }
    if (m_bar) {
        // Cleared first, so drawing again replaces the window's segments instead of adding to
        // them.
        m_bar->ClearWndRecFile(m_index);
        m_bar->AddWndRecTimes(m_index, segs, bits);
    }
}

// Opens one session for the collected rows. It refuses while a session is open, so a caller that
// wants a fresh start must call stop first, and it also refuses when the rows give an empty
// request. The playing state is set only after the library has returned a handle.
bool Widget_LocalPlayback_Video::play(bool syncPlay)
{
    if (m_handle)
        return false;
    const QByteArray request = LocalPlaybackIndex::playRequest(m_rows, syncPlay);
    if (request.isEmpty())
        return false;
    _Stream_Params_ p;
    p.owner = this;
    // The draw callback gets this number instead of a pointer to the window. The registry keeps
    // the data to draw under it, and stop drops the entry.
    m_drawToken = PlaybackDrawRegistry::newToken();
    p.user = reinterpret_cast<void *>(quintptr(m_drawToken));
    p.drawCallback = &PlaybackDrawRegistry::drawLocalZoom;
    // Points into request, which therefore has to stay alive and unchanged until startLocalPlay
    // returns.
    p.json = request.constData();
    p.window = m_video->playWindow();
    m_handle = devBase::startLocalPlay(m_vendor, kStatusEvent, p);
    if (!m_handle) {
        m_drawToken = 0;
        return false;
    }
    // Possible only now: publishDraw does nothing without a handle, and the entry it writes
    // contains that handle.
    publishDraw();
    m_paused = false;
    if (m_channel)
        LocalPlaybackLog::startLocalPlaybackOperation(m_channelId);
    m_titleTimer->start();
    m_playing = true;
    // The state is 2 after play or normalPlay, 1 after an accepted pause, single frame or speed
    // step, and 0 after clearData.
    m_playState = 2;
    m_video->setRender(true);
    m_speed->show();
    if (m_bar)
        m_bar->ShowPointer(m_index, true, m_syncMode);
    return true;
}

// Can be called at any time: without a session only the state is reset. With one, the order
// matters, because record, closeSound and zoom all need m_handle. Each of them is called only when
// its flag is set; record and zoom are toggles and would otherwise start something.
void Widget_LocalPlayback_Video::stop()
{
    if (m_handle) {
        if (m_clipRecording)
            record();
        m_titleTimer->stop();
        if (m_soundOn)
            closeSound();
        if (m_zoomOn)
            zoom();
        devBase::stopLocalPlay(m_vendor, m_handle);
        LocalPlaybackLog::stopLocalPlaybackOperation(m_channelId);
        // Dropped after the library has stopped, so a draw during the stop still finds its entry.
        PlaybackDrawRegistry::drop(m_drawToken);
        m_drawToken = 0;
        m_handle = nullptr;
    }
    clearData();
}

void Widget_LocalPlayback_Video::clearData()
{
    // Remembered before the reset, because the pointer on the time bar is taken away only if this
    // window was playing.
    const bool wasPlaying = m_playing;
    m_playing = false;
    m_paused = false;
    m_playState = 0;
    // 5 is the middle of the codes 1 to 9 that setVideoSpeed accepts, and faster and slower both
    // start from it.
    m_speedCode = 5;
    m_slowerStep = m_fasterStep = 5;
    m_singleMark = false;
    m_soundOn = false;
    m_zoomOn = m_zoomPressed = false;
    m_fisheyeCtrl = false;
    m_zoomSel = m_zoomView = QRect();
    m_zoomPress = m_zoomCur = QPoint();
    m_playTime.clear();
    // A seek in the next session must not be compared with one made in this session.
    m_lastSeek.clear();
    m_time->setText(QStringLiteral("0000-00-00 00:00:00"));
    m_speed->clear();
    m_speed->hide();
    if (m_video)
        m_video->setRender(false);
    if (m_bar && wasPlaying)
        m_bar->ShowPointer(m_index, false, m_syncMode);
    // Stopping a window that is neither selected nor on the fish-eye page reports no speed, so it
    // does not disturb the speed reported for the selected one.
    if ((m_slot && m_slot->m_curWnd == this) || m_fisheyePageWnd)
        emit updateVideoSpeed(5);
}

// Returns -1 without a session, otherwise the library's answer. Pause, single frame and the steps
// change their state only on 0, so a refused order leaves the window as it was.
int Widget_LocalPlayback_Video::sendMode(const char *mode)
{
    if (!m_handle)
        return -1;
    const QByteArray text = LocalPlaybackIndex::modeRequest(mode);
    return devBase::setLocalPlayMode(m_vendor, m_handle, text.constData());
}

int Widget_LocalPlayback_Video::pause(const QString &mode)
{
    if (!m_playing)
        return -1;
    const QByteArray m = mode.toLatin1();
    const int r = sendMode(m.constData());
    if (r == 0) {
        // The caller chooses the mode word: "normal" clears the paused mark, and other words set
        // it.
        m_paused = mode != QLatin1String("normal");
        if (m_paused)
            m_playState = 1;
    }
    return r;
}

int Widget_LocalPlayback_Video::normalPlay()
{
    if (!m_playing)
        return -1;
    const int r = sendMode("normal");
    if (r == 0) {
        m_paused = false;
        m_playState = 2;
        // The label of a step or single frame no longer applies. m_speedCode and the two step
        // counters keep their values.
        m_speed->clear();
    }
    return r;
}

int Widget_LocalPlayback_Video::single()
{
    if (!m_handle)
        return -1;
    const int r = sendMode("single frame");
    if (r == 0) {
        m_speed->setText(QStringLiteral(">>>"));
        m_playState = 1;
        // Only the selected window gets the mark, which makes the next faster or slower start
        // again from 5.
        if (m_slot && m_slot->m_curWnd == this)
            m_singleMark = true;
    }
    return r;
}

// Does not store the step: faster and slower have separate counters, and each keeps its own after
// seeing the result.
int Widget_LocalPlayback_Video::stepOrder(int step)
{
    const int r = sendMode(LocalPlaybackIndex::speed(step).mode);
    if (r == 0) {
        m_speed->setText(QString::fromLatin1(LocalPlaybackIndex::speed(step).stepLabel));
        m_playState = 1;
    }
    return r;
}

// Moves one step on from the last accepted faster step. After a single frame it starts from 5:
// with m_fasterStep at 7 and the mark set, the next step is worked out from 5, and if the library
// refuses it, m_fasterStep stays 5. m_restartSteps counts for one call only, whether or not that
// call succeeds.
int Widget_LocalPlayback_Video::faster()
{
    if (!m_playing || !m_channel)
        return -1;
    int a = m_fasterStep;
    if (m_singleMark) {
        m_singleMark = false;
        a = m_fasterStep = 5;
    }
    const int step = LocalPlaybackIndex::nextFaster(a, m_restartSteps);
    m_restartSteps = false;
    const int r = stepOrder(step);
    m_fasterStep = r == 0 ? step : a;
    return r;
}

// Works like faster but with its own counter, so presses of faster do not move m_slowerStep.
int Widget_LocalPlayback_Video::slower()
{
    if (!m_playing || !m_channel)
        return -1;
    int a = m_slowerStep;
    if (m_singleMark) {
        m_singleMark = false;
        a = m_slowerStep = 5;
    }
    const int step = LocalPlaybackIndex::nextSlower(a, m_restartSteps);
    m_restartSteps = false;
    const int r = stepOrder(step);
    m_slowerStep = r == 0 ? step : a;
    return r;
}

// Sends the speed already held in m_speedCode and shows its label, or an empty label when the
// library answers with a negative value.
int Widget_LocalPlayback_Video::setSpeedOrder()
{
    if (!m_handle)
        return -1;
    const LocalPlaybackIndex::Speed &s = LocalPlaybackIndex::speed(m_speedCode);
    const int r = sendMode(s.mode);
    m_speed->setText(r < 0 ? QString() : QString::fromLatin1(s.label));
    return r;
}

void Widget_LocalPlayback_Video::setVideoSpeed(uchar code)
{
    if (!m_playing || code < 1 || code > 9)
        return;
    // The new code is stored first because setSpeedOrder reads it from the member. If 7 is refused
    // while 5 was set, m_speedCode goes back to 5.
    const uchar before = m_speedCode;
    m_speedCode = code;
    if (setSpeedOrder() < 0)
        m_speedCode = before;
    else
        m_singleMark = false;
}

QString Widget_LocalPlayback_Video::speedText() const { return m_speed->text(); }

QString Widget_LocalPlayback_Video::titleTime() const { return m_time->text(); }

// Takes only a time of day; the date comes from the last polled play time. Playing at 10:00:00 and
// asked for 14:30:00, it seeks to 14:30:00 of the same day. Until the first poll has succeeded
// m_playTime is empty and a seek is refused.
bool Widget_LocalPlayback_Video::changeVideoPlayTime(const QTime &t)
{
    if (!m_playing || m_playTime.isEmpty() || !m_bar || !m_bar->IsValidTime(m_index, t))
        return false;
    if (!LocalPlaybackIndex::isNewSeek(m_lastSeek, t))
        return false;
    const QDateTime now = QDateTime::fromString(m_playTime, QLatin1String(kTimeForm));
    if (!now.isValid())
        return false;
    const QString target = QDateTime(now.date(), t).toString(QLatin1String(kTimeForm));
    const QByteArray text = target.toUtf8();
    if (devBase::switchLocalPlayTime(m_vendor, m_handle, text.constData()) != 0)
        return false;
    // Stored only after success, so a failed seek does not count as the last one and can be tried
    // again.
    m_lastSeek = target;
    return true;
}

int Widget_LocalPlayback_Video::openSound()
{
    if (!m_channel || !m_handle || devBase::setLocalPlaySound(m_vendor, m_handle, true) != 0)
        return -1;
    m_soundOn = true;
    emit updateVideoSound(true);
    return 0;
}

// Needs no channel, unlike openSound, so the sound can still be turned off once the channel is
// gone. The flag and the signal change only when the library accepts.
int Widget_LocalPlayback_Video::closeSound()
{
    if (!m_handle || devBase::setLocalPlaySound(m_vendor, m_handle, false) != 0)
        return -1;
    m_soundOn = false;
    emit updateVideoSound(false);
    return 0;
}

int Widget_LocalPlayback_Video::setVolume(int volume)
{
    if (!m_channel || !m_handle)
        return 0;
    return devBase::setLocalVolume(m_vendor, m_handle, volume);
}

void Widget_LocalPlayback_Video::selected(bool on)
{
    // The selector names this object, so the labels and the picture inside do not get the border
    // too.
    setStyleSheet(on ? QStringLiteral("QFrame#Widget_LocalPlayback_Video{border:1px solid rgb(255,153,0);}")
                     : QStringLiteral("QFrame#Widget_LocalPlayback_Video{border:1px solid rgb(0,0,0);}"));
}

// At most one window of the page is selected. The one that loses the selection also loses its
// sound, so two windows are not heard together through a change of selection. A window that is
// already current returns at once and sends no signals again.
void Widget_LocalPlayback_Video::setSelected(bool on)
{
    if (!m_slot || m_slot->m_curWnd == this)
        return;
    if (Widget_LocalPlayback_Video *old = m_slot->m_curWnd) {
        old->selected(false);
        if (old->m_soundOn)
            old->closeSound();
    }
    if (on) {
        selected(true);
        // Set before the signals, so their receivers already find the new window in m_curWnd.
        m_slot->m_curWnd = this;
        if (m_bar)
            m_bar->setCurSelWnd(m_index);
        emit curIndexChanged(m_index);
        emit updateVideoSpeed(m_speedCode);
    } else {
        m_slot->m_curWnd = nullptr;
    }
}

void Widget_LocalPlayback_Video::SetTitelTime()
{
    if (!m_handle)
        return;
    char buffer[64] = {0};
    // One byte less than the buffer is offered, so the zero at its end remains and the text stays
    // bounded. On failure the last known time is kept.
    if (devBase::getLocalCurTime(m_vendor, m_handle, buffer, int(sizeof buffer) - 1) != 0)
        return;
    m_playTime = QString::fromLatin1(buffer, int(qstrnlen(buffer, sizeof buffer - 1)));
    m_time->setText(m_playTime);
    // In synchronous mode the window shows its time but does not move the pointer itself.
    if (m_bar && !m_syncMode) {
        const QTime t = QDateTime::fromString(m_playTime, QLatin1String(kTimeForm)).time();
        if (t.isValid())
            m_bar->SetPointerPos(m_index, t.hour(), t.minute(), t.second(), false);
    }
}

// Reacts to a logout of the whole device, given as channel number -1, or of this channel. For
// channel 3, the numbers -1 and 3 stop it and 4 is ignored. The test for -1 comes before the cast,
// which would turn it into a huge number that matches no channel. The segments go from the bar,
// but m_rows stays.
void Widget_LocalPlayback_Video::stopLocalPlayBackStream(qulonglong deviceId, int channelNo)
{
    if (!m_channel || m_deviceId != deviceId || (channelNo != -1 && quint64(channelNo) != m_channelNo))
        return;
    stop();
    if (m_bar)
        m_bar->ClearWndRecFile(m_index);
    m_validFiles = 0;
}

void Widget_LocalPlayback_Video::customEvent(QEvent *event)
{
    if (int(event->type()) != kStatusEvent) {
        QFrame::customEvent(event);
        return;
    }
    // The type number alone does not prove the class, so the cast is checked before the data is
    // read.
    auto *d = dynamic_cast<QDevDataEvent *>(event);
    if (!d || !d->m_data)
        return;
    const QJsonObject o = DeviceJson::parse(QByteArray(d->m_data)).object();
    if (o.isEmpty())
        return;
    const QString status = o.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("file create failed") || status == QLatin1String("file write failed")) {
        // The clip's recorder writes nothing more: the clip ends now.
        if (m_clipRecording) {
            // Set before record, which reads and clears it. It is set only for a failed write,
            // where part of the clip may exist; a file that could not be created leaves nothing to
            // keep.
            m_clipCutShort = status == QLatin1String("file write failed");
            record();
        }
    } else if (status == QLatin1String("file play end")) {
        // Stopped before the signal, so a receiver may start the next play at once; play refuses
        // while the old session is open.
        stop();
        emit curWndPlayFileEnd();
    } else if (status == QLatin1String("file play next")) {
        // The report may have been waiting in the event queue when stop cleared the handle.
        if (m_handle)
            devBase::nextLocalFilePlay(m_vendor, m_handle);
    } else if (status == QLatin1String("create decoder failed")) {
        Msg() << LoadStringFromID(1227);
        stop();
        emit curWndPlayFileEnd();
        // The decoder the play library could not make leaves its resource mark set: cleared, the
        // next play may make one again.
        if (m_vendor == 0)
            qt_clear_resources_shortage(0);
    } else if (m_fisheyePageWnd
               && (status == QLatin1String("normal frame") || status == QLatin1String("fisheye frame"))) {
        // A mode set on plain pictures does nothing: the page sets it again once they are fish-eye.
        if (status != m_lastFrameKind && status == QLatin1String("fisheye frame")
            && m_lastFrameKind == QLatin1String("normal frame"))
            emit fisheyeModeFrameChanged();
        // Remembering the last kind makes the signal fire once at the change from normal to
        // fish-eye, not for each fish-eye report after it.
        m_lastFrameKind = status;
    }
}

bool Widget_LocalPlayback_Video::eventFilter(QObject *watched, QEvent *event)
{
    // Selection comes first, so a press that begins a zoom or a fish-eye drag also makes this
    // window the current one.
    if (watched == m_video && event->type() == QEvent::MouseButtonPress)
        setSelected(true);
    if (watched == m_video && event->type() == QEvent::MouseButtonDblClick)
        emit mouseDoubleClickSignal();
    if (watched == m_video && m_zoomOn)
        zoomMouse(event);
    else if (watched == m_video && m_fisheyeCtrl)
        fisheyeMouse(event);
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------- digital zoom

void Widget_LocalPlayback_Video::zoom()
{
    // A toggle. Turning zoom on leaves the whole picture in view until a rectangle is drawn, and
    // ends fish-eye control because both use the same drags.
    if (!m_zoomOn) {
        m_zoomOn = true;
        m_fisheyeCtrl = false;
        const QPixmap pic(ResFun::GetPngResUrlByName(QStringLiteral("preview/zoom_mouse_icon"), true, QStringLiteral("svg")));
        // The surface's own cursor, not the application's override: over the bar, the time bar
        // or another window the pointer is the plain arrow again.
        m_video->setCursor(pic.isNull() ? QCursor(Qt::CrossCursor) : QCursor(pic, pic.width() / 2, pic.height() / 2));
        publishDraw();
        return;
    }
    // The rectangles are emptied before applyZoomView, which sends the whole picture when
    // m_zoomView is empty.
    m_zoomOn = m_zoomPressed = false;
    m_zoomSel = m_zoomView = QRect();
    m_zoomPress = m_zoomCur = QPoint();
    applyZoomView();
    m_video->unsetCursor();
    publishDraw();
}

// Follows one drag from press to release and returns whether the event belonged to it. Moves only
// change the selection that is drawn; the view itself changes on release.
bool Widget_LocalPlayback_Video::zoomMouse(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const QPoint pos = static_cast<QMouseEvent *>(event)->localPos().toPoint();
    if (type == QEvent::MouseButtonPress) {
        m_zoomPress = m_zoomCur = pos;
        m_zoomPressed = true;
        return true;
    }
    if (type == QEvent::MouseMove) {
        if (!m_zoomPressed)
            return false;
        // Thinned: nothing until 4 px from the press on both axes, then only moves of over 2 px.
        if (std::abs(pos.x() - m_zoomPress.x()) < 4 || std::abs(pos.y() - m_zoomPress.y()) < 4)
            return true;
        // With a press at 100,100 a move to 103,150 is dropped because x moved only 3 px; 110,120
        // is taken, after that 112,122 is dropped and 113,122 is taken.
        if (std::abs(pos.x() - m_zoomCur.x()) <= 2 && std::abs(pos.y() - m_zoomCur.y()) <= 2)
            return true;
        m_zoomCur = pos;
        m_zoomSel = PlaybackToolGeometry::spanned(m_zoomPress, m_zoomCur);
        publishDraw();
        return true;
    }
    if (!m_zoomPressed)
        return false;
    m_zoomPressed = false;
    // Drags that the thinning dropped never moved m_zoomCur, so they count as clicks too: 200 px
    // across but only 3 px down resets the view.
    if (m_zoomCur == m_zoomPress) {
        // A click shows the whole picture again.
        m_zoomView = QRect();
    } else if (m_zoomSel.width() > 0 || m_zoomSel.height() > 0) {
        QRect next;
        // A nested zoom below the minimum keeps the view it had.
        if (PlaybackToolGeometry::nextZoomView(m_zoomView, m_zoomSel, m_video->size(), &next))
            m_zoomView = next;
    } else {
        m_zoomView = QRect();
    }
    // The selection is emptied before publishDraw, so its rectangle is no longer drawn; the result
    // lives on in m_zoomView.
    m_zoomSel = QRect();
    m_zoomPress = m_zoomCur = QPoint();
    applyZoomView();
    publishDraw();
    return true;
}

// Sends the part to show as fractions of the picture, where 0 to 1 on both axes is the whole. An
// empty view, or one that cannot be converted, gives the whole picture.
void Widget_LocalPlayback_Video::applyZoomView()
{
    if (!m_handle)
        return;
    bv_rect f{0.0f, 0.0f, 1.0f, 1.0f};
    if (!m_zoomView.isNull() && !PlaybackToolGeometry::viewFractions(m_zoomView, m_video->size(), &f))
        f = bv_rect{0.0f, 0.0f, 1.0f, 1.0f};
    devBase::setLoaclPlayZoomRect(m_vendor, m_handle, &f);
}

// The callback's whole view of the window, replaced as one copy at each change.
void Widget_LocalPlayback_Video::publishDraw()
{
    if (!m_handle || !m_drawToken)
        return;
    PlaybackDrawRects rects;
    rects.vendor = m_vendor;
    rects.session = m_handle;
    const QSize size = m_video->size();
    // Both sides of the selection must be above 0 for a rectangle to be drawn, and the surface
    // must have a size because the lines below divide by it.
    rects.zoom = m_zoomOn && m_zoomSel.width() > 0 && m_zoomSel.height() > 0 && size.width() > 0 && size.height() > 0;
    if (rects.zoom) {
        const float w = float(size.width()), h = float(size.height());
        // On a surface of 400 by 200, edges at left 100, top 50, right 300 and bottom 150 become
        // 0.25, 0.25, 0.75 and 0.75.
        rects.zoomRect = bv_rect{float(m_zoomSel.left()) / w, float(m_zoomSel.top()) / h, float(m_zoomSel.right()) / w,
                                 float(m_zoomSel.bottom()) / h};
    }
    PlaybackDrawRegistry::set(m_drawToken, rects);
}

namespace {

void windowToast(int textId) { Msg() << LoadStringFromID(textId); }

}  // namespace

QString Widget_LocalPlayback_Video::capture()
{
    // The buttons and menus offer it only with the right; a road that skips them is refused too.
    if (!m_handle || !m_channel || !Widget_LocalPlayback_Controlbar::mayCapture(m_channel))
        return QString();
    // The file is named after the play time in the title, not the computer's clock. Before the
    // first poll the placeholder gives no valid time, the name stays empty and the capture is
    // refused.
    const QDateTime t = QDateTime::fromString(m_time->text(), QLatin1String(kTimeForm));
    const QString name =
        t.isValid() ? bvFreeFileName(FileSearch::getCaptureFileName(t, m_channel, FileSearch::LocalPlaybackCapture))
                    : QString();
    if (name.isEmpty()) {
        windowToast(682);
        return QString();
    }
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("picture name"), name}}).toJson();
    if (devBase::getLocalPlayCapture(m_vendor, m_handle, text.constData()) == -1) {
        // Only what this snapshot wrote goes.
        QFile::remove(name);
        windowToast(682);
        return QString();
    }
    Msg().Popup(name, 1, true, false, 3000, true);
    return name;
}

// A toggle that returns whether a clip is running afterwards. stop and customEvent call it only
// while m_clipRecording is set, so from there it can only end a clip.
bool Widget_LocalPlayback_Video::record()
{
    if (!m_handle || !m_channel)
        return false;
    // Read once for both branches: as the start time of a new clip's row, or as the time given to
    // the index when the clip ends.
    const QDateTime s = getDevLocalTime();
    BvLocalManualRecordFileInfoTable *index = BvLocalManualRecordFileInfoTable::instance();
    if (!m_clipRecording) {
        // A clip begins only with the right; one running always ends.
        if (!Widget_LocalPlayback_Controlbar::mayRecord(m_channel)) {
            emit updateVideoRecord(false);
            return false;
        }
        const QDateTime t = QDateTime::fromString(m_time->text(), QLatin1String(kTimeForm));
        // A clip of a second already clipped gets a suffix instead of replacing that one.
        const QString name =
            t.isValid() ? bvFreeFileName(FileSearch::getRecordFileName(t, m_channel, FileSearch::PlaybackRecord))
                        : QString();
        if (name.isEmpty()) {
            windowToast(264);
            emit updateVideoRecord(false);
            return false;
        }
        // The picture shares the clip's name up to the last dot, so clip.mp4 goes with clip.png.
        const QString picture = name.left(name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".png");
        const BvAppSettings *settings = BvAppSettings::instance();
        const qint64 maxMb = settings ? settings->recordFileMaxSizeMb() : 1024;
        const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("file name"), name},
                                                          {QStringLiteral("picture name"), picture},
                                                          {QStringLiteral("max single file size"), maxMb}})
                                    .toJson();
        // Kept for the ending branch, which checks the size of the clip and removes both files
        // when nothing was written.
        m_clipPicture = picture;
        m_clipFile = name;
        m_clipCutShort = false;
        const int rc = devBase::startLocalRecord(m_vendor, m_handle, text.constData());
        if (index) {
            auto *row = new BvLocalRecordFileInfo;
            row->GroupDevId = m_deviceId;
            row->ChannelId = m_channelId;
            row->filePath = name;
            row->StartTime = s;
            row->Factory = int(m_vendor);
            index->AddLocalManualRecordToList(row);
        }
        m_clipRecording = rc != -1;
        windowToast(m_clipRecording ? 265 : 264);
    } else {
        const int rc = devBase::stopLocalRecord(m_vendor, m_handle);
        // A file the recorder could not create holds nothing: no clip, and no row for it.
        const bool kept = rc != -1 && QFileInfo(m_clipFile).size() > 0;
        // Read and cleared in one step, so the mark does not carry over to the next clip.
        const bool cutShort = std::exchange(m_clipCutShort, false);
        if (index) {
            if (kept)
                index->getChannelToDb(m_channelId, s);
            else
                index->dropPending(m_channelId);
        }
        // The tree marks channels that have local files; the clip is one, kept or not.
        m_channel->m_bHasRecord = true;
        bvgroupChTable().modChannel(*m_channel);
        if (!kept) {
            QFile::remove(m_clipPicture);
            QFile::remove(m_clipFile);
            windowToast(850);
        } else if (cutShort) {
            // It keeps what was written before the recorder failed, but the clip was not saved whole.
            windowToast(850);
        } else {
            Msg().Popup(m_clipFile, 2, true, false, 3000, true);
        }
        m_clipRecording = false;
    }
    // Sent after a start and after an end; the refused starts above send false themselves, so a
    // button that was already pressed can go back.
    emit updateVideoRecord(m_clipRecording);
    return m_clipRecording;
}

// The play time of the session, or the computer's clock when there is no session or its answer
// cannot be read. The result is therefore a valid time in both cases.
QDateTime Widget_LocalPlayback_Video::getDevLocalTime() const
{
    char buffer[64] = {0};
    if (m_handle && devBase::getLocalCurTime(m_vendor, m_handle, buffer, int(sizeof buffer) - 1) == 0) {
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(buffer), QLatin1String(kTimeForm));
        if (t.isValid())
            return t;
    }
    return QDateTime::currentDateTime();
}

void Widget_LocalPlayback_Video::mousePressEvent(QMouseEvent *event)
{
    setSelected(true);
    // The start point from which mouseMoveEvent measures whether a drag has begun.
    if (event->button() == Qt::LeftButton)
        m_dragStart = event->pos();
    QFrame::mousePressEvent(event);
}

void Widget_LocalPlayback_Video::mouseMoveEvent(QMouseEvent *event)
{
    // With zoom or fish-eye control on, a drag works on the picture and must not pick up the
    // window.
    if (m_zoomOn || m_fisheyeCtrl)
        return;
    if (!(event->buttons() & Qt::LeftButton) || (event->pos() - m_dragStart).manhattanLength() < QApplication::startDragDistance())
        return;
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(dragFormat()), QByteArray::number(m_index));
    auto *drag = new QDrag(this);
    // Passes ownership of the mime data to the drag, and Qt deletes the drag object itself once it
    // is over.
    drag->setMimeData(mime);
    // The dragged window shows as a channel under the pointer. The theme has no tree picture of
    // that name, so the channel picture that the live windows drag stands in for it.
    const QPixmap pic(ResFun::GetPngResUrlByName(QStringLiteral("model/ch_online"), true));
    if (!pic.isNull())
        drag->setPixmap(pic.scaledToHeight(30));
    drag->setHotSpot(QPoint(20, 13));
    drag->exec(Qt::MoveAction);
}

bool Widget_LocalPlayback_Video::takeSwapDrop(const QMimeData *mime, QObject *source)
{
    // Only a window of this page: the source is checked as an object of this process, and the
    // index it carries must be its own.
    auto *from = qobject_cast<Widget_LocalPlayback_Video *>(source);
    bool ok = false;
    const int index = mime ? mime->data(QLatin1String(dragFormat())).toInt(&ok) : -1;
    if (!from || !ok || from->m_slot != m_slot || from->m_index != index)
        return false;
    // A window dropped on itself is accepted, but there is nothing to swap and no signal is sent.
    if (from != this)
        emit changeFramPosition(from, this);
    return true;
}

// Looks only at the format. Whether the source and the payload fit is decided in dropEvent.
void Widget_LocalPlayback_Video::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *m = event->mimeData();
    if (m->hasFormat(QLatin1String(dragFormat())) || m->hasFormat(BvTreeView::dragFormat())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    QFrame::dragEnterEvent(event);
}

void Widget_LocalPlayback_Video::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *m = event->mimeData();
    if (m->hasFormat(QLatin1String(dragFormat())) || m->hasFormat(BvTreeView::dragFormat())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void Widget_LocalPlayback_Video::dropEvent(QDropEvent *event)
{
    const QMimeData *m = event->mimeData();
    // A window drag ends here even when the swap is refused, so it is never read as a tree node.
    if (m->hasFormat(QLatin1String(dragFormat()))) {
        if (takeSwapDrop(m, event->source())) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        }
        return;
    }
    qint32 kind = 0;
    quint64 id = 0;
    // A tree node is not taken while this window is playing; the event then stays unaccepted.
    if (m_playing || !BvTreeView::readDragPayload(m, event->source(), &kind, &id))
        return;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    emit treeNodeDropped(kind, id);
}

void Widget_LocalPlayback_Video::setSyncSpeedText(const QString &text)
{
    if (m_playing)
        m_speed->setText(text);
}

// ------------------------------------------------------------------------------------ fish-eye

bool Widget_LocalPlayback_Video::fisheyeEdition()
{
    return bvNodeEnv::editionFlag(EditionFlag::kFishEye);
}

void Widget_LocalPlayback_Video::openFisheyeMode()
{
    m_restorePending = true;
    // Taken before stop, because clearData puts the placeholder back into the label.
    m_resumeTime = m_time->text();
    stop();
}

// Replaces the rows, draws them and starts playing at once. m_restorePending has to be set first,
// as restorePlay does nothing without it.
void Widget_LocalPlayback_Video::setFisheyeModeRecInfo(const QList<BvLocalRecordFileInfo> &rows)
{
    m_rows = rows;
    m_fisheyePageWnd = true;
    // Starting from "normal frame" makes the very first fish-eye report count as a change.
    m_lastFrameKind = QStringLiteral("normal frame");
    resetTimeCtrlBarRespone();
    m_restorePending = true;
    restorePlay();
}

bool Widget_LocalPlayback_Video::restorePlay()
{
    if (!m_restorePending)
        return false;
    // Cleared before the attempt, so each request gives one try and a failed play is not repeated
    // by a later call.
    m_restorePending = false;
    if (!play(false))
        return false;
    // Sound and position belong to the session, so both are restored only after play has opened a
    // new one.
    if (m_soundBeforeFisheye && m_channel && m_handle && devBase::setLocalPlaySound(m_vendor, m_handle, true) == 0) {
        m_soundOn = true;
        emit updateVideoSound(true);
    }
    if (m_handle && !m_resumeTime.isEmpty()) {
        const QByteArray at = m_resumeTime.toLatin1();
        devBase::switchLocalPlayTime(m_vendor, m_handle, at.constData());
    }
    return true;
}

int Widget_LocalPlayback_Video::setFisheyeModeRsp(int mode)
{
    if (!m_handle)
        return -1;
    return devBase::setLocalFisheyeMode(m_vendor, m_handle, mode);
}

void Widget_LocalPlayback_Video::setFisheyeControl(bool on)
{
    // zoom turns itself off here, and turning it on clears m_fisheyeCtrl, so the two modes are not
    // on together.
    if (on && m_zoomOn)
        zoom();
    m_fisheyeCtrl = on;
}

void Widget_LocalPlayback_Video::fisheyeMouse(QEvent *event)
{
    // m_fishPoint carries the mouse position from one event to the next. An empty report means
    // that the event has nothing to send.
    const QByteArray text = fisheyeMouseReport(event, &m_fishPoint, m_video->size());
    if (text.isEmpty() || !m_handle)
        return;
    devBase::setLocalmouseCtrFisheye(m_vendor, m_handle, text.constData());
}
