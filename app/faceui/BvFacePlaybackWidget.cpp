/*
 * Plays the recording around a face event from a device, in two steps. setEvent fixes the channel
 * and the span; Play then starts a record search, whose answers come back through customEvent, and
 * a list that ends after at least one record leads to searchRecFile, which opens the session.
 * m_searchHandle and m_searchToken stand for the search, m_playHandle for the session.
 * OnStopBtnClick is the shared way back to rest: the Stop button, a device logout, the relay
 * limit, a refused start, hiding and destruction all go through it.
 */
#include "faceui/BvFacePlaybackWidget.h"

#include "base/DeviceJson.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "face/PreViewFaceListItem.h"
#include "model/bvChannelData.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/DeviceTime.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "videowindow/PlaybackEnv.h"
#include "videowindow/Widget_Video.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/volume/BvVolumeWidget.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// All 32 bits set, which is beyond the range of int, so the constant is a qint64 and goes into the
// JSON as one.
constexpr qint64 kFaceAllRecordTypes = 4294967295LL;

// operation is what the device is sent in a play mode request, label is what the user reads beside
// the buttons.
struct SpeedStep
{
    const char *operation;
    const char *label;
};

// Steps 1 to 9; 5 is normal speed and clears the label.
const SpeedStep kSpeedSteps[] = {{"16 times slower", "1/16"}, {"8 times slower", "1/8"}, {"4 times slower", "1/4"},
                                 {"2 times slower", "1/2"},   {"normal", ""},            {"2 times faster", "2"},
                                 {"4 times faster", "4"},     {"8 times faster", "8"},   {"16 times faster", "16"}};

void facePbPicture(SSToolButton *b, const char *name)
{
    b->setBorderImage(ResFun::GetPngResUrlByName(QString::fromLatin1(name), true, QStringLiteral("svg")), 3, 32, 6, 0);
}

// The search and the session both write their times through this function, so the device gets them
// in one form.
QString facePbDeviceText(const QDateTime &t) { return DeviceTime::toText(DeviceTime::wallOf(t)); }

}  // namespace

// setupForm comes first because Init and CreateConnect work on the widgets it makes. The timers
// exist before any button is connected, since the play path starts one.
BvFacePlaybackWidget::BvFacePlaybackWidget(QWidget *parent) : QWidget(parent)
{
    setupForm();
    m_pLimitTimer = new QTimer(this);
    m_pLimitTimer->setSingleShot(true);
    connect(m_pLimitTimer, &QTimer::timeout, this, &BvFacePlaybackWidget::onRelayLimit);
    m_pSearchTimer = new QTimer(this);
    m_pSearchTimer->setSingleShot(true);
    m_pSearchTimer->setInterval(kSearchTimeoutMs);
    connect(m_pSearchTimer, &QTimer::timeout, this, &BvFacePlaybackWidget::onSearchTimeout);
    Init();
    CreateConnect();
}

BvFacePlaybackWidget::~BvFacePlaybackWidget()
{
    // The session and the search end before the surface goes: nothing renders into a deleted
    // surface and nothing is posted for a deleted panel.
    m_pLimitTimer->stop();
    OnStopBtnClick();
    endSearch();
}

void BvFacePlaybackWidget::setupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BvFacePlaybackWidget"));
    resize(400, 232);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("widget"));
    auto *stack = new QVBoxLayout(container);
    stack->setSpacing(0);
    stack->setContentsMargins(0, 0, 0, 0);
    m_pWidgetPic = new BvFacePicWidget(container);
    m_pWidgetPic->setObjectName(QStringLiteral("m_pWidgetPic"));
    m_pWidgetVideo = new Widget_Video(container);
    m_pWidgetVideo->setObjectName(QStringLiteral("m_pWidgetVideo"));
    // The picture and the video share one place: the panel at rest shows the first, a session the
    // second, and the other is hidden.
    stack->addWidget(m_pWidgetPic);
    stack->addWidget(m_pWidgetVideo);
    outer->addWidget(container, 1);

    m_pFrameCtrFacePB = new QFrame(this);
    m_pFrameCtrFacePB->setObjectName(QStringLiteral("m_pFrameCtrFacePB"));
    m_pFrameCtrFacePB->setFrameShape(QFrame::StyledPanel);
    m_pFrameCtrFacePB->setFrameShadow(QFrame::Raised);
    auto *barOuter = new QHBoxLayout(m_pFrameCtrFacePB);
    barOuter->setSpacing(0);
    barOuter->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout();
    bar->setSpacing(4);
    const auto button = [this](const char *name) {
        auto *b = new SSToolButton(m_pFrameCtrFacePB);
        b->setObjectName(QLatin1String(name));
        b->setCheckable(false);
        b->setIconSize(QSize(24, 24));
        return b;
    };
    m_pBtnSlow = button("m_pBtnSlow");
    m_pBtnPlay = button("m_pBtnPlay");
    m_pBtnPause = button("m_pBtnPause");
    m_pBtnStop = button("m_pBtnStop");
    m_pBtnFast = button("m_pBtnFast");
    m_pBtnSingle = button("m_pBtnSingle");
    for (SSToolButton *b : {m_pBtnSlow, m_pBtnPlay, m_pBtnPause, m_pBtnStop, m_pBtnFast, m_pBtnSingle})
        bar->addWidget(b);
    auto *gap = new QLabel(m_pFrameCtrFacePB);
    gap->setObjectName(QStringLiteral("label"));
    gap->setMinimumWidth(10);
    bar->addWidget(gap);
    m_pLabSpeed = new QLabel(m_pFrameCtrFacePB);
    m_pLabSpeed->setObjectName(QStringLiteral("m_pLabSpeed"));
    m_pLabSpeed->setMinimumHeight(30);
    bar->addWidget(m_pLabSpeed);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_volWid = new BvVolumeWidget(m_pFrameCtrFacePB);
    m_volWid->setObjectName(QStringLiteral("m_volWid"));
    bar->addWidget(m_volWid);
    m_pBtnSound = button("m_pBtnSound");
    m_pBtnFullScreen = button("m_pBtnFullScreen");
    bar->addWidget(m_pBtnSound);
    bar->addWidget(m_pBtnFullScreen);
    barOuter->addLayout(bar);
    outer->addWidget(m_pFrameCtrFacePB);
}

void BvFacePlaybackWidget::Init()
{
    facePbPicture(m_pBtnSlow, "playback/Controlbar_Backward");
    facePbPicture(m_pBtnPlay, "playback/Controlbar_play");
    facePbPicture(m_pBtnPause, "playback/Controlbar_pause");
    facePbPicture(m_pBtnStop, "playback/Controlbar_stop");
    facePbPicture(m_pBtnFast, "playback/Controlbar_forward");
    facePbPicture(m_pBtnSingle, "playback/Controlbar_single");
    facePbPicture(m_pBtnFullScreen, "playback/Controlbar_fullScreen");
    showSoundPicture(false);
    // Everything is off until setEvent names a channel, which enables Play and full screen; the
    // other buttons wait for a session.
    for (SSToolButton *b : {m_pBtnSlow, m_pBtnPlay, m_pBtnPause, m_pBtnStop, m_pBtnFast, m_pBtnSingle, m_pBtnSound,
                            m_pBtnFullScreen})
        b->setEnabled(false);
    m_pWidgetPic->show();
    // eventFilter turns a press on the picture into a request for full screen.
    m_pWidgetPic->installEventFilter(this);
    m_pWidgetPic->m_bPlayMark = true;
    m_pWidgetVideo->hide();
    m_beginTime = QDateTime();
    m_endTime = QDateTime();
    // The style sheet colours the speed text by this name.
    m_pLabSpeed->setObjectName(QStringLiteral("faceCtrSpeed"));
    m_pBtnSlow->hide();
    m_pBtnFast->hide();
}

void BvFacePlaybackWidget::CreateConnect()
{
    connect(m_pBtnSlow, &QToolButton::clicked, this, &BvFacePlaybackWidget::OnSlowBtnClick);
    connect(m_pBtnPlay, &QToolButton::clicked, this, &BvFacePlaybackWidget::OnPlayBtnClick);
    connect(m_pBtnPause, &QToolButton::clicked, this, &BvFacePlaybackWidget::OnPauseBtnClick);
    connect(m_pBtnStop, &QToolButton::clicked, this, &BvFacePlaybackWidget::OnStopBtnClick);
    connect(m_pBtnFast, &QToolButton::clicked, this, &BvFacePlaybackWidget::OnFastBtnClick);
    connect(m_pBtnSingle, &QToolButton::clicked, this, &BvFacePlaybackWidget::OnSingleBtnClick);
    connect(m_pBtnSound, &QToolButton::clicked, this, &BvFacePlaybackWidget::OnSoundBtnClick);
    connect(m_pBtnFullScreen, &QToolButton::clicked, this, &BvFacePlaybackWidget::OnFullScreenReq);
    m_volWid->hide();
    // Set before the connections below, so nothing the control emits meanwhile can reach the sound
    // slots.
    m_volWid->setStatus(true);
    connect(m_volWid, &BvVolumeWidget::setVolumeReq, this, &BvFacePlaybackWidget::setVolumeResp);
    connect(m_volWid, &BvVolumeWidget::SoundControlReq, this, &BvFacePlaybackWidget::setSoundResp);
    connect(this, &BvFacePlaybackWidget::openOrCloseSoundSig, m_volWid, &BvVolumeWidget::openOrCloseSound);
}

// Step 1 is the first entry, so the index is step - 1: step 4 reads entry 3, "2 times slower". A
// step such as 0 or 10 falls back to normal speed instead of reading outside the table.
QString BvFacePlaybackWidget::speedOperation(int step)
{
    if (step < 1 || step > 9)
        step = kNormalStep;
    return QString::fromLatin1(kSpeedSteps[step - 1].operation);
}

QString BvFacePlaybackWidget::speedLabel(int step)
{
    if (step < 1 || step > 9)
        step = kNormalStep;
    return QString::fromLatin1(kSpeedSteps[step - 1].label);
}

// All three conditions must hold. An id "bvv001" over a relay is limited, as case does not count;
// the same id without a relay, or one of 20 characters, is not.
bool BvFacePlaybackWidget::relayLimited(const QString &p2pId, bool viaRelay)
{
    return viaRelay && p2pId.size() <= 19 && p2pId.startsWith(QLatin1String("BvV"), Qt::CaseInsensitive);
}

// Asks the device for the position as text and parses it. An invalid QDateTime stands for no
// session, a device that is gone, a negative answer or a text in another form.
QDateTime BvFacePlaybackWidget::playPosition() const
{
    devBase *dev = liveDevice();
    char buffer[64] = {};
    if (!dev || !m_playHandle || dev->getRemotePlayTime(m_playHandle, buffer, int(sizeof buffer)) < 0)
        return QDateTime();
    // The last byte is forced to zero, so that reading the text stops inside the buffer even if
    // the answer fills it.
    buffer[sizeof buffer - 1] = '\0';
    return QDateTime::fromString(QString::fromLatin1(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void BvFacePlaybackWidget::repaintBar() { m_pFrameCtrFacePB->update(); }

// Reads the connection that the channel's device has now; null when the channel, the device or the
// connection is missing. liveDevice differs in that it checks the stored m_pDev.
devBase *BvFacePlaybackWidget::channelDevice() const
{
    DeviceIteminfo *device = m_pChannel ? m_pChannel->getDevice() : nullptr;
    return device ? device->conn() : nullptr;
}

// m_pDev is a plain pointer that can outlast its device, so it is looked up before use and reads
// as null once the device is gone.
devBase *BvFacePlaybackWidget::liveDevice() const { return devBase::isDevExist(m_pDev) ? m_pDev : nullptr; }

// A null channel is allowed and leaves Play and full screen disabled. With a begin of 10:00:00 and
// an end of 09:59:00 the distance is -60 seconds, so the end becomes the begin plus kMinSpanSecs.
void BvFacePlaybackWidget::setEvent(bvChannelData *channel, const QDateTime &begin, const QDateTime &end)
{
    m_pBtnPlay->setEnabled(channel != nullptr);
    m_pBtnFullScreen->setEnabled(channel != nullptr);
    m_pChannel = channel;
    // A span shorter than the minimum (an end before the begin included) is played from the begin.
    m_endTime = begin.secsTo(end) < kMinSpanSecs ? begin.addSecs(kMinSpanSecs) : end;
    m_beginTime = begin;
    DeviceIteminfo *device = channel ? channel->getDevice() : nullptr;
    m_pDev = device ? device->conn() : nullptr;
    // The unique connection keeps several events of one device from stacking up calls. Devices of
    // earlier events stay connected, which is why stopPlayBackStream compares the device id.
    if (device)
        connect(device, &DeviceIteminfo::DevLogout, this, &BvFacePlaybackWidget::stopPlayBackStream,
                Qt::UniqueConnection);
}

void BvFacePlaybackWidget::setPlaybackParam(bvChannelData *channel, QDateTime begin, QDateTime end, QByteArray picture)
{
    m_pWidgetPic->setPicture(picture);
    m_pWidgetPic->update();
    setEvent(channel, begin, end);
}

void BvFacePlaybackWidget::setAttendancePlaybackParam(bvChannelData *channel, QDateTime begin, QDateTime end,
                                                      bool attendance)
{
    qDebug() << "face playback span" << begin << end;
    setEvent(channel, begin, end);
    if (attendance)
        m_bAttendance = true;
    qDebug() << "face playback span adjusted" << m_beginTime << m_endTime;
}

// Starts a search, not the playback itself: onRecordText goes on to searchRecFile when the list
// has ended. Play on a paused session takes the same way, and searchRecFile then resumes it.
void BvFacePlaybackWidget::OnPlayBtnClick()
{
    DeviceIteminfo *device = m_pChannel ? m_pChannel->getDevice() : nullptr;
    devBase *dev = device ? device->conn() : nullptr;
    if (!dev)
        return;
    QJsonObject request{{"channel", qint64(m_pChannel->m_chNo)},
                        {"record type", kFaceAllRecordTypes},
                        {"stream type", "main stream"},
                        {"begin time", facePbDeviceText(m_beginTime)},
                        {"end time", facePbDeviceText(m_endTime)}};
    if (device->paramWrap() && device->paramWrap()->isNewRecordSearch())
        request.insert(QStringLiteral("detail info"), true);
    // Held in a named variable because params stores just a pointer into it, which has to stay
    // valid until the search call returns.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // A search still running is replaced: its answers, also those already on their way, would
    // mix with the new one's.
    endSearch();
    m_bFindRec = false;
    // The user value carries a number and not an address. Each search gets a new one, so
    // customEvent can tell its answers from those of a search it replaced.
    const quintptr token = ++m_lastToken;
    _Record_Params_ params;
    params.owner = this;
    params.user = reinterpret_cast<void *>(token);
    params.json = json.constData();
    m_searchHandle = dev->searchRecordByDay(params);
    // A null handle means that the search did not start. The token stays 0 and the timer is not
    // started, so no answer is taken and no timeout follows.
    if (!m_searchHandle) {
        PlaybackEnv::toast(154);
        return;
    }
    // The search remembers its own device, because setEvent can point m_pDev at another one while
    // the search is running.
    m_pSearchDev = dev;
    m_searchToken = token;
    // The time counts from the start of the search; records that arrive do not extend it.
    m_pSearchTimer->start();
}

// May be called with no search running. Setting the token to 0 is what drops answers already
// queued, since customEvent takes none while it is 0. The device is asked to stop just if it still
// exists, but the members are cleared either way.
void BvFacePlaybackWidget::endSearch()
{
    m_pSearchTimer->stop();
    if (m_searchHandle && devBase::isDevExist(m_pSearchDev))
        m_pSearchDev->stopRecordSearch(m_searchHandle);
    m_searchHandle = nullptr;
    m_pSearchDev = nullptr;
    m_searchToken = 0;
}

void BvFacePlaybackWidget::onSearchTimeout()
{
    // A device that never ends its list: the search gives up as one that found nothing.
    if (!m_searchToken)
        return;
    endSearch();
    m_bFindRec = false;
    PlaybackEnv::toast(154);
}

// Search answers must carry the current token, while status reports of the playback are passed on
// without such a test. An event without data reads as empty text, which both handlers meet as an
// empty object.
void BvFacePlaybackWidget::customEvent(QEvent *event)
{
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    if (!e)
        return;
    const QByteArray text = e->m_data ? QByteArray(e->m_data) : QByteArray();
    if (int(event->type()) == DevEvent::RecordByDay) {
        if (m_searchToken && e->m_user == reinterpret_cast<void *>(m_searchToken))
            onRecordText(text);
    }
    else if (int(event->type()) == DevEvent::RemotePlay)
        onStatusText(text);
}

// The records themselves are not used: each object just sets m_bFindRec, and an empty answer ends
// the list. Record, record, empty thus starts the playback, while an empty answer alone shows
// message 154.
void BvFacePlaybackWidget::onRecordText(const QByteArray &text)
{
    // Anything that is not an object reads as the empty object: the end of the list.
    const QJsonObject o = DeviceJson::parse(text).object();
    if (o.value(QLatin1String("status")).toString() == QLatin1String("no authority")) {
        // The device refused the search; nothing follows a refusal.
        endSearch();
        m_bFindRec = false;
        PlaybackEnv::toast(255);
        return;
    }
    if (!o.isEmpty()) {
        m_bFindRec = true;
        return;
    }
    endSearch();
    if (!m_bFindRec) {
        PlaybackEnv::toast(154);
        return;
    }
    // Cleared before the playback starts, so the next search does not inherit this one's result.
    m_bFindRec = false;
    searchRecFile();
}

// The end of the file stops the session just as the Stop button would. An empty report and the
// device playback status merely show a message and leave the session as it is.
void BvFacePlaybackWidget::onStatusText(const QByteArray &text)
{
    qDebug() << "face playback status" << text;
    const QJsonObject o = DeviceJson::parse(text).object();
    if (o.isEmpty()) {
        PlaybackEnv::toast(154);
        return;
    }
    const QString status = o.value(QLatin1String("status")).toString();
    if (status == QLatin1String(BvSessionStatus::FilePlayEnd))
        OnStopBtnClick();
    else if (status == QLatin1String(BvSessionStatus::DevicePlayback))
        PlaybackEnv::toast(1146);
}

QByteArray BvFacePlaybackWidget::playRequest(const QDateTime &begin, const QDateTime &end) const
{
    const QJsonObject request{{"channel", qint64(m_pChannel ? m_pChannel->m_chNo : 0)},
                              {"record type", kFaceAllRecordTypes},
                              {"stream type", "main stream"},
                              {"begin time", facePbDeviceText(begin)},
                              {"end time", facePbDeviceText(end)},
                              {"sync play", 0}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

// The caller must have set m_pDev to a connection that is not null, as it is used here without a
// test. A null result means that no session was opened. The JSON text is a local variable so that
// it outlasts the call that reads it.
void *BvFacePlaybackWidget::startSession(const QDateTime &begin, const QDateTime &end)
{
    const QByteArray json = playRequest(begin, end);
    _Stream_Params_ params;
    params.owner = this;
    params.user = this;
    params.json = json.constData();
    params.window = m_pWidgetVideo->playWindow();
    return m_pDev->startRemotePlay(params);
}

// Runs once a search has found something, and goes one of three ways: a running session returns to
// normal play, attendance mode goes to isAttendancePlayback, and otherwise a new session opens
// over the event's span. The panel changes to the video before that choice, so a refused start has
// to change it back.
void BvFacePlaybackWidget::searchRecFile()
{
    if (!m_pChannel)
        return;
    if (!PlaybackEnv::mayPlay(m_pChannel)) {
        PlaybackEnv::toast(255);
        return;
    }
    m_pWidgetPic->hide();
    m_pWidgetVideo->show();
    m_pBtnPlay->setEnabled(false);
    for (SSToolButton *b : {m_pBtnSlow, m_pBtnPause, m_pBtnStop, m_pBtnFast, m_pBtnSingle, m_pBtnSound, m_pBtnFullScreen})
        b->setEnabled(true);
    m_pLabSpeed->clear();
    repaintBar();
    // m_bPlaying stays true during a pause, so Play on a paused session ends here instead of
    // opening a second one.
    if (m_bPlaying) {
        // Play during playback returns the running session to normal play.
        pause(QStringLiteral("normal"));
        return;
    }
    if (m_bAttendance) {
        isAttendancePlayback();
        return;
    }
    // OnStopBtnClick hides the volume control without clearing m_bVolShown, so a control left open
    // in the last session comes back in this one.
    if (m_bVolShown)
        m_volWid->show();
    showSoundPicture(m_volWid->isOn());
    // Read again, so that the session opens on the connection the device has now and not on the
    // one setEvent saw.
    m_pDev = channelDevice();
    if (!m_pDev)
        return;
    m_playHandle = startSession(m_beginTime, m_endTime);
    if (!m_playHandle) {
        // A refused start says so and leaves the panel at rest, not on a black surface that
        // looks like playing.
        OnStopBtnClick();
        PlaybackEnv::toast(1312);
        return;
    }
    PlaybackEnv::logPlaybackOperation(m_pChannel, true);
    m_bPlaying = true;
    m_nSpeed = kNormalStep;
    m_pWidgetVideo->setRender(true);
    // Starting a timer that is already running begins its full time again, so each limited session
    // gets the whole kRelayLimitMs.
    DeviceIteminfo *device = m_pChannel->getDevice();
    if (device && relayLimited(device->P2PID, device->m_nRelayMode == 1))
        m_pLimitTimer->start(kRelayLimitMs);
    else
        m_pLimitTimer->stop();  // an earlier relay session's limit does not cut this one short
}

void BvFacePlaybackWidget::isAttendancePlayback()
{
    if (!m_pChannel)
        return;
    m_pDev = channelDevice();
    if (!m_pDev)
        return;
    // The test is for a span below kMinAttendanceSpanSecs: a span of exactly that length stays,
    // and one a second shorter is stretched from its begin.
    if (m_attendanceBeginTime.secsTo(m_attendanceEndTime) <= kMinAttendanceSpanSecs - 1)
        m_attendanceEndTime = m_attendanceBeginTime.addSecs(kMinAttendanceSpanSecs);
    m_playHandle = startSession(m_attendanceBeginTime, m_attendanceEndTime);
    if (!m_playHandle) {
        OnStopBtnClick();
        PlaybackEnv::toast(1312);
        return;
    }
    m_bPlaying = true;
    m_nSpeed = kNormalStep;
    // The surface shows the session's pictures only while it renders.
    m_pWidgetVideo->setRender(true);
    // This playback sets no relay limit, so one left from an earlier session must not end it.
    m_pLimitTimer->stop();
}

// May be called when nothing plays: the device and the log are touched just if there is a session
// handle. The sound comes first because setSoundResp reaches the device while m_playHandle is
// still set. The handle is cleared even if the device is gone, since nothing could use it any
// more.
void BvFacePlaybackWidget::OnStopBtnClick()
{
    // Sound goes off through the volume control while the session still exists.
    if (m_volWid->isOn())
        emit openOrCloseSoundSig();
    m_volWid->hide();
    m_bPlaying = false;
    m_bPaused = false;
    m_nSpeed = kNormalStep;
    m_pWidgetVideo->setRender(false);
    if (m_pDev && m_playHandle) {
        if (devBase *dev = liveDevice())
            dev->stopRemotePlay(m_playHandle);
        m_pLabSpeed->clear();
        PlaybackEnv::logPlaybackOperation(m_pChannel, false);
        m_playHandle = nullptr;
    }
    m_pWidgetPic->show();
    m_pWidgetVideo->hide();
    // In attendance mode Play and full screen stay off after a stop; setEvent enables them again
    // with the next channel.
    if (m_bAttendance) {
        m_pBtnPlay->setEnabled(false);
        m_pBtnFullScreen->setEnabled(false);
    } else {
        m_pBtnPlay->setEnabled(true);
    }
    for (SSToolButton *b : {m_pBtnSlow, m_pBtnPause, m_pBtnStop, m_pBtnFast, m_pBtnSingle, m_pBtnSound})
        b->setEnabled(false);
    repaintBar();
}

QByteArray BvFacePlaybackWidget::modeRequest(const QString &operation) const
{
    return QJsonDocument(QJsonObject{{"operation type", operation}, {"isVintor", PlaybackEnv::isVintor()}})
        .toJson(QJsonDocument::Compact);
}

// Pause, speed and single frame all pass through here; -1 stands for no session or no device. The
// request is a temporary, which lives until setPlayMode has returned.
int BvFacePlaybackWidget::playMode(const QString &operation)
{
    devBase *dev = liveDevice();
    if (!dev || !m_playHandle)
        return -1;
    return dev->setPlayMode(m_playHandle, modeRequest(operation).constData());
}

// Serves both directions: "pause" sets m_bPaused and "normal" clears it. If the device refuses
// with a negative result, the flag keeps its value.
void BvFacePlaybackWidget::pause(const QString &operation)
{
    if (!m_bPlaying || !m_pChannel || !m_pDev)
        return;
    if (playMode(operation) >= 0)
        m_bPaused = operation != QLatin1String("normal");
}

void BvFacePlaybackWidget::OnPauseBtnClick()
{
    pause(QStringLiteral("pause"));
    // Tested after the request, so a refused pause leaves Play and Pause as they were.
    if (m_bPaused) {
        m_pBtnPlay->setEnabled(true);
        m_pBtnPause->setEnabled(false);
        m_pLabSpeed->clear();
    }
    repaintBar();
}

// Sends the step that the caller has already put into m_nSpeed; a negative result tells the caller
// to correct it. On reaching step 5 Play is disabled again, which the slow and fast handlers had
// enabled on entry, because the session is then back at normal speed.
int BvFacePlaybackWidget::setSpeedOrder()
{
    if (!m_pDev)
        return -1;
    const int result = playMode(speedOperation(m_nSpeed));
    if (result >= 0) {
        if (m_nSpeed == kNormalStep) {
            m_pBtnPlay->setEnabled(false);
            m_pLabSpeed->clear();
        } else {
            m_pLabSpeed->setText(speedLabel(m_nSpeed));
        }
    }
    return result;
}

// From step 5 a press leads to 4, shown as "1/2". At step 1 the slowest speed is reached and
// nothing is sent.
void BvFacePlaybackWidget::OnSlowBtnClick()
{
    m_pBtnPlay->setEnabled(true);
    repaintBar();
    if (!m_bPlaying || !m_pChannel)
        return;
    int fallback = m_nSpeed;
    // Single frame is not a step in the table, so leaving it goes to a set one: 3, shown as "1/4",
    // with m_nSpeed put to 4 if the device refuses.
    if (m_bSingleFrame) {
        m_bSingleFrame = false;
        m_nSpeed = 3;
        fallback = 4;
    } else if (m_nSpeed <= 1) {
        m_nSpeed = 1;
        return;
    } else {
        --m_nSpeed;
    }
    if (setSpeedOrder() < 0)
        m_nSpeed = fallback;
}

// The counterpart of the slow button: step 5 leads to 6, shown as "2", and at step 9 nothing is
// sent. Out of single frame it goes to step 7, shown as "4", and a refusal leaves m_nSpeed at 6.
void BvFacePlaybackWidget::OnFastBtnClick()
{
    m_pBtnPlay->setEnabled(true);
    repaintBar();
    if (!m_bPlaying || !m_pChannel)
        return;
    int fallback = m_nSpeed;
    if (m_bSingleFrame) {
        m_bSingleFrame = false;
        m_nSpeed = 7;
        fallback = 6;
    } else if (m_nSpeed >= 9) {
        m_nSpeed = 9;
        return;
    } else {
        ++m_nSpeed;
    }
    if (setSpeedOrder() < 0)
        m_nSpeed = fallback;
}

// Here a result of exactly 0 counts as accepted. m_nSpeed is not touched; m_bSingleFrame tells the
// next slow or fast press that it has to leave this mode.
void BvFacePlaybackWidget::OnSingleBtnClick()
{
    m_pBtnPlay->setEnabled(true);
    repaintBar();
    if (!m_pChannel || !m_pDev || !m_playHandle)
        return;
    if (playMode(QStringLiteral("single frame")) == 0) {
        m_bSingleFrame = true;
        m_pLabSpeed->setText(LoadStringFromID(247));
    }
}

void BvFacePlaybackWidget::showSoundPicture(bool on)
{
    m_soundPicture = QLatin1String(on ? "playback/Controlbar_volume" : "playback/Controlbar_mute");
    facePbPicture(m_pBtnSound, on ? "playback/Controlbar_volume" : "playback/Controlbar_mute");
}

// Opens and closes the volume control, not the sound. It opens during playback alone, and
// m_bVolShown keeps the choice for the next session.
void BvFacePlaybackWidget::OnSoundBtnClick()
{
    if (m_volWid->isHidden()) {
        if (m_bPlaying) {
            m_volWid->show();
            m_bVolShown = true;
        }
    } else {
        m_volWid->hide();
        m_bVolShown = false;
    }
    repaintBar();
}

// Without a session the value is not sent; setSoundResp passes on the control's level when the
// sound is opened.
void BvFacePlaybackWidget::setVolumeResp(int value)
{
    devBase *dev = liveDevice();
    if (m_pChannel && m_playHandle && dev)
        dev->setVolume(m_playHandle, value);
}

// m_bSoundOn is flipped before the device is asked and flipped back if the answer is -1, so it
// follows what the device accepted. The button's picture follows bOpen, the state the volume
// control reports.
void BvFacePlaybackWidget::setSoundResp(bool bOpen)
{
    qDebug() << "face playback sound" << bOpen;
    devBase *dev = liveDevice();
    if (m_pChannel && m_playHandle && dev) {
        m_bSoundOn = !m_bSoundOn;
        if (dev->soundControl(m_playHandle, m_bSoundOn ? 1 : 0) == -1)
            m_bSoundOn = !m_bSoundOn;
        if (bOpen)
            dev->setVolume(m_playHandle, m_volWid->volume());
    }
    showSoundPicture(bOpen);
}

void BvFacePlaybackWidget::openSound() { setSoundResp(!m_bSoundOn); }

void BvFacePlaybackWidget::closeSound() { setSoundResp(!m_bSoundOn); }

void BvFacePlaybackWidget::setSound(int value) { setVolumeResp(value); }

// OnStopBtnClick leaves this timer running, so it can fire when the session has already ended;
// there is then nothing to announce or to stop.
void BvFacePlaybackWidget::onRelayLimit()
{
    if (!m_playHandle)
        return;
    Msg().Popinfo(LoadStringFromID(996), 0);
    OnStopBtnClick();
}

// Channel -1 stands for the whole device. A logout that names channel 3 ends the playback if 3 is
// the channel of this panel, and leaves it alone otherwise.
void BvFacePlaybackWidget::stopPlayBackStream(quint64 deviceId, qint32 channel)
{
    if (!m_pChannel || m_pChannel->m_deviceID != deviceId)
        return;
    if (channel == -1 || quint64(channel) == m_pChannel->m_chNo)
        OnStopBtnClick();
}

// A press on the picture asks for full screen just if picture bytes are loaded. The event is not
// consumed, so the picture widget still gets it.
bool BvFacePlaybackWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pWidgetPic && event->type() == QEvent::MouseButtonPress && !m_pWidgetPic->m_picBytes.isEmpty())
        emit OnFullScreenReq();
    return QWidget::eventFilter(watched, event);
}

void BvFacePlaybackWidget::hideEvent(QHideEvent *event)
{
    // A panel that nobody sees plays nothing: the page switched away or closes (a minimised
    // window is hidden by the system and goes on playing).
    if (!event->spontaneous() && (m_bPlaying || m_playHandle))
        OnStopBtnClick();
    QWidget::hideEvent(event);
}
