// A live window's talk with its channel (or, for the devices that talk as a whole, with the
// device) through the device object; the device's end of the talk arrives as events 1013 and
// 1014 (PreviewVideo_events.cpp).
#include "videowindow/PreviewVideo.h"

#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoControlBarManager.h"
#include "sdkwrapper/devBase.h"

#include <QJsonDocument>
#include <QJsonObject>

void PreviewVideo::endTalkSession()
{
    if (devBase *dev = liveDev())
        dev->stopTalk(m_hTalk);
    if (m_bTalking && m_nOpenTalk > 0)
        --m_nOpenTalk;
    m_hTalk = nullptr;
    m_bTalking = false;
}

void PreviewVideo::openTalk()
{
    if (!m_pChannel)
        return;
    const bool single = bvNodeEnv::login() == 1;
    if (m_bTalking || m_hTalk) {
        endTalkSession();
        emit videoStatusChanged();
        if (single)
            emit ChNStalkStatusChanged();
        return;
    }
    devBase *dev = liveDev();
    BvDevParamWrap *wrap = m_pDevice ? m_pDevice->paramWrap() : nullptr;
    if (!dev || !wrap)
        return;
    int mode = -1;
    const QString modeText = wrap->getDevTalkMode(mode, qint64(m_nChannel));
    QJsonObject request{{"talk mode", modeText}, {"enable aec", true}, {"sample rate", 8000}};
    if (mode == 1 || mode == 2 || mode == 4)
        request.insert(QStringLiteral("channel"), m_nChannel);
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ params;
    params.owner = this;
    params.user = this;
    params.json = json.constData();
    // A talk mode the window does not know opens nothing and is refused like a failed start.
    void *handle = nullptr;
    if (mode == 1 || mode == 2)
        handle = dev->startTalkToCh(params);
    else if (mode == 0 || mode == 3 || mode == 4)
        handle = dev->startTalkToDev(params);
    if (!handle) {
        // No talk channel, or no microphone: nothing stays open.
        toast(169);
        dev->stopTalk(handle);
        m_hTalk = nullptr;
        m_bTalking = false;
        if (single)
            emit ChNStalkStatusChanged();
        return;
    }
    m_hTalk = handle;
    m_bTalking = true;
    ++m_nOpenTalk;
    emit videoStatusChanged();
    if (single)
        emit ChNStalkStatusChanged();
}

void PreviewVideo::fillTalkHooks()
{
    VideoControlBarManager::WindowHooks &h = VideoControlBarManager::hooks();
    h.talk = [](PreviewVideoFrame *f) {
        if (f && f->video())
            f->video()->openTalk();
    };
    h.isTalkOpen = [](PreviewVideoFrame *f) { return f && f->video() && f->video()->isTalking(); };
}
