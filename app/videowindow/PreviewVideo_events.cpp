// Status of a live window's session (1003) and talk (1013, 1014), video loss and return, and
// the device's logout.
#include "videowindow/PreviewVideo.h"

#include "base/DeviceJson.h"
#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/qt_dispatch.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>

namespace {

constexpr int kParamQueryAnswer = 1027;
constexpr int kColourMessage = 508;
constexpr int kClockMessage = 524;

QString statusOf(const QDevDataEvent *e)
{
    if (!e->m_data)
        return QString();
    return DeviceJson::parse(QByteArray(e->m_data)).object().value(QStringLiteral("status")).toString();
}

void logWithTime(const char *what)
{
    qDebug().noquote() << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + what;
}

}  // namespace

void PreviewVideo::customEvent(QEvent *event)
{
    auto *e = dynamic_cast<QDevDataEvent *>(event);
    if (!e)
        return;
    const int type = int(event->type());
    if (type == DevEvent::Preview) {
        qDebug() << "prv stat:" << (e->m_data ? e->m_data : "") << "preview:" << m_nChannel;
        handlePreviewStatus(statusOf(e));
    } else if (type == DevEvent::TalkToDevice || type == DevEvent::TalkToChannel) {
        handleTalkStatus(statusOf(e));
    } else if (type == kParamQueryAnswer && e->m_msgId == kColourMessage) {
        handleRgbAnswer(e->m_result, e->m_data ? QByteArray(e->m_data) : QByteArray());
    } else if (type == kParamQueryAnswer && e->m_msgId == kClockMessage) {
        const QDateTime device = e->m_result == 0 ? timeFromClockAnswer(e->m_data ? QByteArray(e->m_data) : QByteArray())
                                                  : QDateTime();
        emit devCurTime(device.isValid() ? device : QDateTime::currentDateTime());
    }
}

void PreviewVideo::stopCell()
{
    if (m_pFrame)
        m_pFrame->stopPreview(true);
}

void PreviewVideo::handlePreviewStatus(const QString &status)
{
    if (status == QLatin1String("max preivew number")) {
        refuse(135, " Max Preview number and stopPreview!");
    } else if (status == QLatin1String("network frame arrieved")) {
        if (m_hPreview)
            firstPicture();
    } else if (status == QLatin1String("not enough bandwidth")) {
        refuse(220, " Not enough bandwith and stopPreview!");
    } else if (status == QLatin1String("no authority")) {
        refuse(184, " No authority and stopPreview!");
    } else if (status == QLatin1String("preivew closed")) {
        // The stream broke; the device layer reopens it when it reconnects by itself.
        if (m_bPlaying && m_hPreview && m_nNotice == 0)
            setNotice(kNoticeConnecting);
    } else if (status == QLatin1String("plain password refused")) {
        // Said once; the failure that follows marks the window.
        toast(9800);
        logWithTime("The camera offers only Basic over plain RTSP: stream refused");
    } else if (status == QLatin1String("open stream failed")) {
        BvDevParamWrap *wrap = m_pDevice ? m_pDevice->paramWrap() : nullptr;
        if (m_pChannel && !(wrap && wrap->isSupportAutoConnect(quint64(m_nChannel)))) {
            logWithTime("Open stream failed and Pause preview!");
            videoLostForVideoScreen(true);
            if (m_pChannel && !m_bPlaying && m_nNotice == 0)
                setNotice(kNoticeConnectFailed);
        } else if (m_pChannel && m_bPlaying) {
            // Tried again by the device layer; until a picture comes the window says so. A
            // stream that never showed a picture is not playing; one that broke stays marked
            // as shown, so that the device's loss and return still pause and restart it.
            setNotice(kNoticeConnectFailed);
            if (!m_bFrameArrived)
                markNotPlaying();
        }
    } else if (status == QLatin1String("create decoder failed")) {
        logWithTime(" Create decoder failed and stop All preview!");
        emit stopAllPreview();
        if (m_nVendorType == 0)
            qt_clear_resources_shortage(0);
    } else if (status == QLatin1String("file create failed") || status == QLatin1String("file write failed")) {
        recordFileFailed();
    } else if (status == QLatin1String("4k frame")) {
        if (m_pFrame)
            emit m_pFrame->switchCh4kResolutionreq();
    }
}

void PreviewVideo::firstPicture()
{
    m_pPictureTimer->stop();
    surfaceNative();
    m_bFrameArrived = true;
    setNotice(0);
    // Only a wall window marks its channel as playing: a map or popup window's stop leaves the
    // channel's status alone, so it must not set it either.
    if (m_pFrame && m_pChannel && m_pChannel->m_nPreviewStatus != bvTreeKind::CH_PLAYING)
        m_pChannel->setPreviewStatus(bvTreeKind::CH_PLAYING, true);
    publishOverlay();  // the Tarvo status row waits for the first picture
}

void PreviewVideo::checkFirstPicture()
{
    // A stream that another viewer of the process opened before this window (an AI scene or
    // attendance cell, a map window) told its first frame to the viewers it had then: an
    // HTTP-API stream tells a later one nothing, and the window would say "Connecting" over
    // its pictures. The play library has a play time once it has taken a frame to show.
    if (!m_hPreview || m_bFrameArrived) {
        m_pPictureTimer->stop();
        return;
    }
    devBase *dev = liveDev();
    char buffer[64] = {};
    if (dev && dev->getRemotePlayTime(m_hPreview, buffer, int(sizeof buffer)) >= 0)
        firstPicture();
}

void PreviewVideo::refuse(int textId, const char *log)
{
    toast(textId);
    if (m_pFrame)
        logWithTime(log);
    // A refusal is the device's doing, not the user's: the emptied cell keeps its place in the
    // user's layout, so the wall's save keeps it and the next start opens it again.
    if (m_pFrame)
        m_pFrame->stopForDevice();
    // The emptied window keeps the device's reason until it shows something else.
    setNotice(textId);
}

void PreviewVideo::handleTalkStatus(const QString &status)
{
    if (status == QLatin1String("talk busy"))
        toast(169);
    if (status != QLatin1String("talk busy") && status != QLatin1String("talk close"))
        return;
    if (!m_bTalking && !m_hTalk)
        return;
    endTalkSession();
    emit videoStatusChanged();
    if (bvNodeEnv::login() == 1)
        emit ChNStalkStatusChanged();
}

void PreviewVideo::videoLostForVideoScreen(bool lost)
{
    const bool single = bvNodeEnv::login() == 1;
    if (lost) {
        if (!m_bPlaying)
            return;
        qDebug() << (single ? "simple offline stop dev:" : "offline stop dev:") << m_nChannel;
        stopVideo(true);
        return;
    }
    if (!m_pDevice || !m_pScreen)
        return;
    qDebug() << (single ? "simple online start dev:" : "online start dev:") << m_nChannel;
    startPreview();
}

void PreviewVideo::stopStream(quint64 devID, qint32 chNo)
{
    if (!m_pDevice || quint64(m_pDevice->ID) != devID)
        return;
    if (chNo != -1 && chNo != m_nChannel)
        return;
    if (!m_pChannel) {
        // Emptied before (a refused stream): it still says why, unless the login is refused.
        if (m_nNotice != 0 && m_pDevice->isLoginRefused())
            showLoginRefusal();
        return;
    }
    // A refused login logs its device out at once: the emptied window keeps the refusal, not
    // the stream's last words, until it shows something else, and its cell keeps the channel
    // as part of the wall the user built. A whole device's logout only: a single channel's is
    // its deletion.
    const bool refused = m_pDevice && m_pDevice->isLoginRefused();
    if (!refused || chNo != -1 || !m_pFrame) {
        stopCell();
        if (refused)
            showLoginRefusal();
        return;
    }
    m_pFrame->stopForDevice();
    showLoginRefusal();
}

void PreviewVideo::stopPopStream(quint64 devID, qint32 chNo)
{
    if (!m_pChannel || !m_pDevice || quint64(m_pDevice->ID) != devID)
        return;
    if (chNo != -1 && chNo != m_nChannel)
        return;
    StopForMap();
}

void PreviewVideo::queryRgbInfo()
{
    m_colorParam = PreviewColorParam();
    devBase *dev = liveDev();
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (!m_pChannel || !dev || !worker)
        return;
    const QJsonObject request{{"message", kColourMessage}, {"type", m_nChannel}, {"data", ""}};
    m_bAskedWorker = true;
    worker->postQueryMsgToDev(m_nVendorType, dev->devHandle(), kColourMessage,
                              QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)), this);
}

void PreviewVideo::handleRgbAnswer(int result, const QByteArray &text)
{
    m_colorParam = PreviewColorParam();
    if (result < 0)
        qDebug() << "Query RGB Param failed!";
    else
        m_colorParam = PreviewDeviceAnswers::colorFromAnswer(text);
    emit rgbInfoChanged();
}

void PreviewVideo::getRgbInfo(uchar &hue, uchar &brightness, uchar &contrast, uchar &saturation, uchar &sharpness,
                              uchar &colourMode) const
{
    hue = m_colorParam.hue;
    brightness = m_colorParam.brightness;
    contrast = m_colorParam.contrast;
    saturation = m_colorParam.saturation;
    sharpness = m_colorParam.sharpness;
    colourMode = m_colorParam.colourMode;
}

void PreviewVideo::getDevCurTime()
{
    devBase *dev = liveDev();
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (!dev || !worker) {
        emit devCurTime(QDateTime::currentDateTime());
        return;
    }
    const QJsonObject request{{"message", kClockMessage}, {"type", 1000}, {"data", ""}};
    m_bAskedWorker = true;
    worker->postQueryMsgToDev(m_nVendorType, dev->devHandle(), kClockMessage,
                              QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)), this);
}

QDateTime PreviewVideo::timeFromClockAnswer(const QByteArray &text)
{
    return PreviewDeviceAnswers::timeFromClockAnswer(text);
}

QDateTime PreviewVideo::timeFromDateTimeReply(const QJsonObject &data)
{
    return PreviewDeviceAnswers::timeFromDateTimeReply(data);
}
