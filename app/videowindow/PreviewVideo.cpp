#include "videowindow/PreviewVideo.h"

#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "log/BvLog.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PreviewMap.h"
#include "videowindow/PreviewVideoFrame.h"
#include "settings/BvAppSettings.h"
#include "videowindow/VideoScreen.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

int PreviewVideo::s_mainStreamNum = 0;
int PreviewVideo::m_nOpenTalk = 0;

namespace {

// The placeholder picture shown until the first frame: "loading" for devices that take long
// to send one (battery, P2P), "normal" otherwise.
QByteArray placeholderPicture(bool loading)
{
    QFile f(ResFun::GetBmpResUrlByName(loading ? QStringLiteral("common/Loading") : QStringLiteral("common/normal"), true));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

std::function<void(int)> &PreviewVideo::toastSink()
{
    static std::function<void(int)> sink;
    return sink;
}

void PreviewVideo::toast(int textId)
{
    // Only "recording started" is good news; every other toast of a window is a refusal.
    Msg().setMsg(LoadStringFromID(textId), textId == 265 ? 1 : 0, false);
    if (toastSink())
        toastSink()(textId);
}

PreviewVideo::PreviewVideo(PreviewVideoFrame *frame, QWidget *parent)
    : QWidget(parent), m_pFrame(frame), m_drawState(std::make_shared<PreviewDrawState>())
{
    m_pRelayTimer = new QTimer(this);
    m_pRelayTimer->setSingleShot(true);
    connect(m_pRelayTimer, &QTimer::timeout, this, &PreviewVideo::onRelayTimeout);
    m_pPictureTimer = new QTimer(this);
    m_pPictureTimer->setInterval(kPictureCheckMs);
    connect(m_pPictureTimer, &QTimer::timeout, this, &PreviewVideo::checkFirstPicture);
    m_pWaitingTimer = new QTimer(this);
    m_pWaitingTimer->setSingleShot(true);
    connect(m_pWaitingTimer, &QTimer::timeout, this, [this] {
        if (!m_pChannel)
            setNotice(0);
    });
    // The device counts a lock-out down (and so do the login dialogs, each by itself): the
    // window reads the count again while it says it.
    m_pLockTextTimer = new QTimer(this);
    m_pLockTextTimer->setInterval(kLockTextMs);
    connect(m_pLockTextTimer, &QTimer::timeout, this, [this] {
        if (m_bShowsRefusal && m_pDevice && m_pDevice->isLoginRefused())
            showLoginRefusal();
        else
            m_pLockTextTimer->stop();
    });
    m_pAlarmIconTimer = new QTimer(this);
    m_pAlarmIconTimer->setObjectName(QStringLiteral("alarmIconTimer"));
    m_pAlarmIconTimer->setInterval(kAlarmIconMs);
    connect(m_pAlarmIconTimer, &QTimer::timeout, this, &PreviewVideo::onAlarmIconExpired);
    m_pAlarmIconTimer->start();
    m_pPersonSoundTimer = new QTimer(this);
    m_pPersonSoundTimer->setSingleShot(true);
    connect(this, &PreviewVideo::sendPersonAlarmSound, this, &PreviewVideo::onPersonAlarmSound);
    connect(m_pPersonSoundTimer, &QTimer::timeout, this, [] {
        const BvAppSettings *settings = BvAppSettings::instance();
        if (settings && soundPlayer())
            soundPlayer()(settings->soundPersonDetection.value());
    });

    m_pScreen = new VideoScreen(this);
    m_pScreen->installEventFilter(this);
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout();
    for (QBoxLayout *l : {static_cast<QBoxLayout *>(outer), static_cast<QBoxLayout *>(row)}) {
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
    }
    row->addWidget(m_pScreen);
    outer->addLayout(row);
}

PreviewVideo::~PreviewVideo()
{
    // An open fish-eye window goes with its stream; its close must not restart this window.
    if (m_pFisheyeDialog) {
        disconnect(m_pFisheyeDialog, nullptr, this, nullptr);
        delete m_pFisheyeDialog;
    }
    // Stop before anything goes: no draw callback or status event follows the stop.
    if (m_bPlaying || m_hPreview)
        stopVideo(false);
    stopgetPTZ();
    PreviewMap::forgetVideo(this);
    // No answer of the parameter worker is posted for this window after this.
    if (m_bAskedWorker)
        if (bvDevWrap *worker = bvDevWrap::getDevWrap())
            worker->RemoveWebRemoteMap(this);
}

bvChannelData *PreviewVideo::channel() const { return m_pChannel; }
bvChannelData *PreviewVideo::lastChannel() const { return m_pLastChannel; }
DeviceIteminfo *PreviewVideo::device() const { return m_pDevice; }

devBase *PreviewVideo::liveDev() const
{
    return m_pDev && devBase::isDevExist(m_pDev) ? m_pDev : nullptr;
}

void PreviewVideo::connectChannel(bvChannelData *channel)
{
    for (const auto &c : qAsConst(m_chConnections))
        disconnect(c);
    m_chConnections.clear();
    if (!channel)
        return;
    m_chConnections << connect(channel, &bvChannelData::videoState, this, &PreviewVideo::videoLostForVideoScreen)
                    << connect(channel, &bvChannelData::switchAlarmStatus, this, &PreviewVideo::resetAlarmTimer);
}

void PreviewVideo::connectDevice(DeviceIteminfo *device, bool popup)
{
    for (const auto &c : qAsConst(m_devConnections))
        disconnect(c);
    m_devConnections.clear();
    // The previous device's clock reply for a tag is not about the channel bound now: it would
    // open the new channel's tag dialog with another device's time. Its record-time reply stays
    // connected: it finishes the row of the channel the recording was made on, which the stop
    // before this binding asked for.
    if (m_pDevice && m_pDevice != device)
        disconnect(m_pDevice.data(), QOverload<int, QJsonObject, int, qlonglong>::of(&DeviceIteminfo::sendGetPreviewTime),
                   this, nullptr);
    if (!device)
        return;
    if (popup) {
        m_devConnections << connect(device, &DeviceIteminfo::DevLogout, this, &PreviewVideo::stopPopStream);
        return;
    }
    m_devConnections << connect(device, &DeviceIteminfo::DevLogout, this, &PreviewVideo::stopStream);
    m_devConnections << connect(device, &DeviceIteminfo::sendConnectStatus, this,
                                [this](int status, bool, int) { followDeviceLogin(status); });
    if (BvDevParamWrap *wrap = device->paramWrap()) {
        m_devConnections << connect(wrap, &BvDevParamWrap::hddAlaramSig, this, &PreviewVideo::drawHddAlarmPic);
        // The Tarvo status row follows the device's status reports.
        m_devConnections << connect(wrap, &BvDevParamWrap::updateChState, this, [this](int, int) {
            if (tarvoEdition())
                publishOverlay();
        });
    }
}

void PreviewVideo::setPreviewChannel(bvChannelData *channel)
{
    if (!channel)
        return;
    DeviceIteminfo *device = channel->getDevice();
    if (channel != m_pChannel)
        connectChannel(channel);
    if (device != m_pDevice || m_devConnections.isEmpty())
        connectDevice(device, false);
    bindValues(channel, device);
    // A battery channel always shows its main stream.
    BvDevParamWrap *wrap = device ? device->paramWrap() : nullptr;
    if (wrap && wrap->isBatterypowered(quint64(m_nChannel))) {
        channel->m_streamType = 0;
        m_nStreamType = 0;
    }
    PreviewMap::mapChToVideo(channel, this);
}

void PreviewVideo::setPreviewChannelForEMap(bvChannelData *channel)
{
    if (!channel)
        return;
    DeviceIteminfo *device = channel->getDevice();
    if (device != m_pDevice || m_devConnections.isEmpty())
        connectDevice(device, true);
    bindValues(channel, device);
}

void PreviewVideo::bindValues(bvChannelData *channel, DeviceIteminfo *device)
{
    m_pWaitingTimer->stop();
    if (channel != m_pChannel)
        setNotice(0);
    m_pChannel = channel;
    m_pLastChannel = channel;
    m_nChannel = int(channel->m_chNo);
    m_pDevice = device;
    m_nVendorType = device ? device->FactoryType : 4;
    m_pDev = device ? device->conn() : nullptr;
    m_nStreamType = int(channel->m_streamType);
}

QString PreviewVideo::streamName(int type)
{
    switch (type) {
    case 0: return QStringLiteral("main stream");
    case 1: return QStringLiteral("sub stream");
    case 2: return QStringLiteral("mobile stream");
    default: return QString();
    }
}

QByteArray PreviewVideo::requestJson() const
{
    BvDevParamWrap *wrap = m_pDevice ? m_pDevice->paramWrap() : nullptr;
    const QJsonObject request{{"channel", m_nChannel},
                              {"stream type", streamName(m_nStreamType)},
                              {"auto connect", wrap && wrap->isSupportAutoConnect(quint64(m_nChannel))}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

void PreviewVideo::surfaceNative()
{
    m_pScreen->setNative(true);
    m_pScreen->update();
}

void PreviewVideo::surfaceIdle()
{
    m_pScreen->setNative(false);
    m_pScreen->setLogoSuppressed(false);
    m_pScreen->update();
}

void PreviewVideo::startPreview()
{
    if (!m_pChannel || !m_pDevice || !m_pDevice->paramWrap() || m_hPreview)
        return;
    devBase *dev = m_pDevice->conn();
    if (!dev)
        return;
    m_pDev = dev;
    m_pChannel->setPreviewStatus(bvTreeKind::CH_PLAYING, true);
    m_bPageChangePaused = false;
    m_bFrameArrived = false;
    setNotice(kNoticeConnecting);
    if (m_pScreen->hasLogo()) {
        m_pScreen->setLogoSuppressed(true);
        m_pScreen->repaint();
    }
    surfaceNative();

    const bool heldBefore = m_bHoldsMainPlace;
    m_nStreamType = chooseStream(m_nStreamType, true);
    m_pChannel->m_streamType = quint64(m_nStreamType);
    const QByteArray json = requestJson();

    BvDevParamWrap *wrap = m_pDevice->paramWrap();
    const QByteArray picture = placeholderPicture(wrap->isWirelessBattery() || m_pDevice->isP2pLogin());
    qDebug() << "streamParam:" << json;
    openSession(dev, json, picture);
    if (!m_hPreview && m_bHoldsMainPlace && !heldBefore)
        giveMainPlace();
    if (m_hPreview)
        m_pPictureTimer->start();

    const QString p2p = m_pDevice->P2PID;
    const bool bvvP2p = p2p.startsWith(QLatin1String("BvV"), Qt::CaseInsensitive) && p2p.size() < 21;
    if ((m_pDevice->isBvVTutkP2P() || bvvP2p) && m_hPreview && m_pDevice->m_nLoginStatus == 14)
        m_pRelayTimer->start(kRelayLimitMs);

    uploadPictures();
    if (!m_pChannel->m_alarmList.isEmpty())
        updatePreviewPic(m_pChannel->m_alarmList.last(), 1);

    m_bPlaying = true;
    publishOverlay();
    update();
}

void PreviewVideo::startPreviewForMap(bool subStream)
{
    if (!m_pChannel || m_hPreview)
        return;
    devBase *dev = m_pDevice ? m_pDevice->conn() : nullptr;
    if (!dev)
        return;
    m_pDev = dev;
    if (m_pScreen->hasLogo()) {
        m_pScreen->setLogoSuppressed(true);
        m_pScreen->repaint();
    }
    surfaceNative();
    m_nStreamType = subStream ? 1 : 0;
    m_pChannel->m_streamType = quint64(m_nStreamType);
    openSession(dev, requestJson(), QByteArray());
    m_bPlaying = true;
}

void PreviewVideo::openSession(devBase *dev, const QByteArray &json, const QByteArray &picture)
{
    _Stream_Params_ sp;
    sp.owner = this;
    sp.user = m_drawState.get();
    sp.json = json.constData();
    sp.window = m_pScreen->playWindow();
    sp.drawCallback = &PreviewVideo::drawCallback;
    sp.picture = picture.isEmpty() ? nullptr : picture.constData();
    sp.pictureLen = picture.size();
    // The draw callback may run before startPreview returns; it draws only once the handle is
    // known here.
    m_hPreview = dev->startPreview(sp);
    m_drawState->setTarget(dev, m_hPreview, m_nVendorType);
}

void PreviewVideo::setStreamType(int type)
{
    if (type == m_nStreamType || !m_bPlaying || !m_pChannel)
        return;
    const bool soundWasOn = m_bSoundOn;
    const int old = m_nStreamType;
    const int chosen = chooseStream(type, false);
    if (chosen == old)
        return;
    if (old == 0 && chosen != 0)
        giveMainPlace();
    m_nStreamType = chosen;
    m_pChannel->m_streamType = quint64(chosen);
    if (devBase *dev = liveDev(); dev && m_hPreview) {
        const QByteArray json =
            QJsonDocument(QJsonObject{{"stream type", streamName(chosen)}}).toJson(QJsonDocument::Compact);
        dev->switchStreamType(m_hPreview, json.constData());
    }
    if (soundWasOn)
        openSound();
}

void PreviewVideo::setChStateForStop(bool pause)
{
    if (!m_pChannel)
        return;
    const bool loggedIn = m_pDevice && m_pDevice->m_nConnectFlag == 0;
    const int state = m_pDevice ? m_pDevice->getChState(m_nChannel) : -1;
    int status = pause ? bvTreeKind::CH_OFFLINE_ON_PLAYING : bvTreeKind::CH_OFFLINE;
    if (loggedIn && (state == 2 || state == 3))
        status = bvTreeKind::CH_ONLINE;
    else if (loggedIn && state == 6)
        status = bvTreeKind::CH_SLEEP;
    m_pChannel->setPreviewStatus(status, true);
}

void PreviewVideo::setNotice(int textId)
{
    m_nNoticeAsked = textId;
    // Whatever keeps a window from showing its device's pictures (waiting, offline, a failed or
    // refused stream), while the device refuses the login the refusal is the state to show.
    if (textId != 0 && m_pDevice && m_pDevice->isLoginRefused()) {
        showLoginRefusal();
        return;
    }
    m_bShowsRefusal = false;
    m_pLockTextTimer->stop();
    m_nNotice = textId;
    m_pScreen->setNotice(textId ? LoadStringFromID(textId) : QString());
}

void PreviewVideo::clearNotice()
{
    if (m_pChannel)
        return;
    m_pWaitingTimer->stop();
    setNotice(0);
}

void PreviewVideo::showLoginRefusal()
{
    m_bShowsRefusal = true;
    // A lock-out ends the device's automatic login (it is logged out at once): when its
    // seconds have run out nothing tries again by itself, so the device's words then say how
    // the user logs it in, and there is no count left to follow.
    m_nNotice = m_pDevice->loginStatusTextId();
    m_pScreen->setNotice(m_pDevice->getDevLoginStatus());
    if (!m_pDevice->isLoginLocked() || m_pDevice->isLoginLockOver())
        m_pLockTextTimer->stop();
    else if (!m_pLockTextTimer->isActive())
        m_pLockTextTimer->start();
}

void PreviewVideo::followDeviceLogin(int status)
{
    if (!m_pDevice)
        return;
    // A window that says something about the device (it waits for it, or was emptied by it and
    // still says why) says the refusal instead, and keeps saying it through the next rounds'
    // "connecting" and "closed" (or the reason would be gone before it could be read). A window
    // that says nothing stays blank.
    if (m_pDevice->isLoginRefused()) {
        if (m_nNotice != 0)
            showLoginRefusal();
        return;
    }
    // A login that comes up puts the window's own words back; an emptied window's words were
    // about a stream of before the refusal, so it says nothing.
    if (m_bShowsRefusal && DeviceIteminfo::isOnlineCode(status))
        setNotice(m_pChannel ? m_nNoticeAsked : 0);
}

void PreviewVideo::showWaitingFor(bvChannelData *channel, int ms)
{
    DeviceIteminfo *device = channel ? channel->getDevice() : nullptr;
    if (m_pChannel || !device)
        return;
    // The device's connections follow, as for an emptied window: a refused login is said at once.
    if (device != m_pDevice || m_devConnections.isEmpty())
        connectDevice(device, false);
    m_pDevice = device;
    int text = kNoticeDeviceOffline;
    if (device->m_nConnectFlag == 0)
        text = channel->m_nPreviewStatus == bvTreeKind::CH_SLEEP ? 0 : kNoticeChannelOffline;
    setNotice(text);
    m_pWaitingTimer->start(ms);
}

int PreviewVideo::pausedNotice() const
{
    if (!m_pChannel)
        return 0;
    if (!m_pDevice || m_pDevice->m_nConnectFlag != 0)
        return kNoticeDeviceOffline;
    const int status = m_pChannel->m_nPreviewStatus;
    if (status == bvTreeKind::CH_OFFLINE || status == bvTreeKind::CH_OFFLINE_ON_PLAYING)
        return kNoticeChannelOffline;
    return 0;
}

void PreviewVideo::markNotPlaying()
{
    if (!m_pChannel || m_pChannel->m_nPreviewStatus != bvTreeKind::CH_PLAYING)
        return;
    // Offline devices and channels change the status themselves when they go.
    const bool loggedIn = m_pDevice && m_pDevice->m_nConnectFlag == 0;
    const int state = m_pDevice ? m_pDevice->getChState(m_nChannel) : -1;
    if (loggedIn && state == 6)
        m_pChannel->setPreviewStatus(bvTreeKind::CH_SLEEP, true);
    else if (loggedIn)
        m_pChannel->setPreviewStatus(bvTreeKind::CH_ONLINE, true);
}

void PreviewVideo::stopVideo(bool pause)
{
    surfaceIdle();
    if (m_bZoom)
        leaveZoom();
    m_bSoundOn = false;
    m_bSoundRouted = false;
    m_pRelayTimer->stop();
    m_pPictureTimer->stop();
    // A local recording ends with its session.
    if (m_bRecording && m_hPreview)
        record();
    m_bRecording = false;
    // So does a talk.
    if (m_bTalking || m_hTalk)
        openTalk();
    // A start that got no session still marked the channel as playing: its stop ends the
    // started state and puts the channel's status back too, skipping only the session's steps.
    if (m_hPreview || m_bPlaying) {
        m_bPlaying = false;
        if (m_hPreview) {
            releasePictures();
            keepLastPreviewTime();
            // The stop returns only when no callback of the session runs or can follow.
            if (devBase *dev = liveDev())
                dev->stopPreview(m_hPreview);
            m_drawState->setTarget(nullptr, nullptr);
            m_hPreview = nullptr;
        }
        if (m_bHoldsMainPlace)
            giveMainPlace();
        setChStateForStop(pause);
        qDebug() << "close video ch:" << m_nChannel << "pause:" << (pause ? "true" : "false");
    }
    setNotice(pause ? pausedNotice() : 0);
    if (!pause && m_pChannel) {
        PreviewMap::breakChToVideoMap(m_pChannel, this);
        m_pChannel = nullptr;
        m_nVendorType = 4;
        emit SendClearChannelInfoSig();
    }
    update();
}

void PreviewVideo::keepLastPreviewTime()
{
    // Instant playback of the cell ends where the live picture ended, in the device's own
    // clock; only a channel the device records has anything to play back.
    BvDevParamWrap *wrap = m_pDevice ? m_pDevice->paramWrap() : nullptr;
    devBase *dev = liveDev();
    if (m_nVendorType != 0 || !wrap || !dev || wrap->getRecordState(m_nChannel) <= 0)
        return;
    char buffer[64] = {};
    m_strLastPreviewTime =
        dev->getRemotePlayTime(m_hPreview, buffer, int(sizeof buffer)) >= 0 ? QString::fromUtf8(buffer) : QString();
}

void PreviewVideo::StopForMap()
{
    // Every road that ends a map window's preview (its frame closed, its popup time over, its
    // device gone, another channel) comes here: the end is logged once, for a started preview.
    bvChannelData *ended = m_bPlaying ? m_pChannel.data() : nullptr;
    surfaceIdle();
    m_pPictureTimer->stop();
    if (m_hPreview) {
        m_bPlaying = false;
        if (devBase *dev = liveDev())
            dev->stopPreview(m_hPreview);
        m_drawState->setTarget(nullptr, nullptr);
        m_hPreview = nullptr;
    }
    m_bPlaying = false;
    m_pChannel = nullptr;
    if (ended)
        BvLog::StopNetworkPreviewOperation(ended);
    update();
}

void PreviewVideo::publishOverlay()
{
    auto overlay = std::make_shared<PreviewOverlay>();
    const QSize size = m_pScreen->size();
    const int w = size.width(), h = size.height();
    const auto fractions = [w, h](const QRect &r) {
        return bv_rect {float(r.left()) / w, float(r.top()) / h, float(r.right()) / w, float(r.bottom()) / h};
    };
    if (w > 0 && h > 0) {
        if (m_bZoom && m_rectSelect.isValid()) {
            overlay->hasSelection = true;
            overlay->selection = bv_rect {float(m_rectSelect.left()) / w, float(m_rectSelect.top()) / h,
                                          float(m_rectSelect.right() + 1) / w, float(m_rectSelect.bottom() + 1) / h};
        }
        // The Tarvo edition shows its status row instead of the alarm and recording pictures.
        const bool tarvo = tarvoEdition();
        if (tarvo)
            fillTarvoOverlay(*overlay, w, h);
        // The alarm picture, then the recording picture left of it.
        QRect alarm;
        const bool showAlarm = !tarvo && m_pChannel && !m_picIds.isEmpty() && !m_bAlarmIconExpired && !m_bHideLogo &&
                               m_pAlarmPic > 0;
        if (showAlarm) {
            alarm = alarmIconRect(w, h);
            overlay->alarmPicture = m_pAlarmPic;
            overlay->alarmRect = fractions(alarm);
        }
        // The device's own recording of the channel, and also this window's manual recording:
        // the mark is the one sign in the window that what it shows is being recorded.
        if (!tarvo && m_pChannel && (m_pChannel->m_recordState != 0 || m_bRecording) && m_picIds.size() > 4 &&
            !m_bHideLogo) {
            overlay->recordPicture = m_picIds.at(4);
            overlay->recordRect = fractions(recordIconRect(w, h, showAlarm ? &alarm : nullptr));
        }
        m_rectAlarmIcon[0] = alarm.isNull() ? 0 : alarm.left();
        m_rectAlarmIcon[1] = alarm.isNull() ? 0 : alarm.top();
        m_rectAlarmIcon[2] = alarm.isNull() ? 0 : alarm.right();
        m_rectAlarmIcon[3] = alarm.isNull() ? 0 : alarm.bottom();
    }
    m_drawState->publish(std::move(overlay));
}

void PreviewVideo::drawCallback(void *, void *user)
{
    // The device layer hands its session context, which carries the user value of the request
    // and lives until the session has stopped.
    auto *context = static_cast<_Session_Context_ *>(user);
    auto *state = context ? static_cast<PreviewDrawState *>(context->user) : nullptr;
    if (!state)
        return;
    state->draws.fetch_add(1, std::memory_order_relaxed);
    const std::shared_ptr<const PreviewOverlay> overlay = state->overlay();
    devBase *dev = nullptr;
    void *session = nullptr;
    int vendor = 0;
    state->target(dev, session, vendor);
    if (!overlay || !dev || !session)
        return;
    if (overlay->hasSelection)
        dev->drawRect(session, bv_color{1.0f, 0.0f, 0.0f}, &overlay->selection, 1);
    if (overlay->alarmPicture > 0)
        dev->drawPicture(session, overlay->alarmPicture, &overlay->alarmRect, 1.0f);
    if (overlay->recordPicture > 0)
        dev->drawPicture(session, overlay->recordPicture, &overlay->recordRect, 1.0f);
    for (int slot = 0; slot < 5; ++slot)
        if (overlay->tarvoPicture[slot] > 0)
            dev->drawPicture(session, overlay->tarvoPicture[slot], &overlay->tarvoRect[slot], 1.0f);
}

void PreviewVideo::onRelayTimeout()
{
    if (!m_hPreview)
        return;
    Msg().Popinfo(LoadStringFromID(996), 0);
    if (toastSink())
        toastSink()(996);
    if (m_pFrame)
        m_pFrame->stopPreview(true);
}

void PreviewVideo::onAlarmIconExpired()
{
    m_bAlarmIconExpired = true;
    m_pAlarmIconTimer->stop();
    publishOverlay();
}

void PreviewVideo::resetAlarmTimer()
{
    // Devices that report alarm states themselves keep an existing picture alive, an HTTP-API
    // device only while it still reports an alarm of this channel that has a picture: every
    // report of the device comes here for all its channels, and would otherwise bring back the
    // expired picture of an alarm that ended long ago on every window that ever showed one.
    BvDevParamWrap *wrap = m_pDevice ? m_pDevice->paramWrap() : nullptr;
    const auto alarmActive = [this, wrap] {
        if (!wrap || !m_pChannel)
            return false;
        const QList<int> codes = wrap->activeAlarmCodes(int(m_pChannel->m_chNo));
        return std::any_of(codes.cbegin(), codes.cend(), [](int code) { return alarmPictureIndex(code) >= 0; });
    };
    if ((wrap && wrap->isNormalWireless()) || (m_pDevice && m_pDevice->m_IsHttps != 2 && alarmActive())) {
        m_pAlarmIconTimer->start();
        m_bAlarmIconExpired = false;
    }
    // The channel's record state changes with this signal too.
    publishOverlay();
}

void PreviewVideo::drawHddAlarmPic(int state)
{
    // Only the window of channel 0 keeps the disk state, so only it shows the disk picture.
    if (!m_pChannel || m_pChannel->m_chNo != 0)
        return;
    m_nHddState = state;
    publishOverlay();
}


