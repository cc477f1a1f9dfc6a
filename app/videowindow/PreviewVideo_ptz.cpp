// Lens settings of a live window's channel: an IPC keeps them as parameter message 714 (read and
// written on the parameter worker, which waits for the device), a recorder's channels as the
// "getAfocusInfo" / "setAfocusInfo" JSON messages, answered on an SDK thread to the page's
// static callbacks (VideoLensAnswers). The page is handed to the device as its delivery id,
// never its address.
#include "videowindow/PreviewVideo.h"

#include "base/BvDelivery.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "sdkwrapper/VendorType.h"
#include "sdkwrapper/devBase.h"
#include "videowindow/VideoLensAnswers.h"
#include "model/bvChannelData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>

namespace {

constexpr int kPreviewVideoLensMessage = 714;

void *previewVideoPageUser(VideoLensAnswers *page)
{
    return reinterpret_cast<void *>(quintptr(BvDelivery::idOf(page->lensAnswerReceiver())));
}

}  // namespace

QByteArray PreviewVideo::lensQueryJson(int channel)
{
    const QJsonObject request{{"message", kPreviewVideoLensMessage}, {"type", channel}, {"data", ""}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

QByteArray PreviewVideo::focusSetJson(int channel, int focusMode, int powerMode, int tdnAf)
{
    const QJsonObject entry{{"Channel", channel}, {"FocusMode", focusMode}, {"PowerMode", powerMode}, {"TDNAF", tdnAf}};
    const QJsonObject request{{"msgType", "setAfocusInfo"}, {"data", QJsonObject{{"Channel", QJsonArray{entry}}}}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

void PreviewVideo::sendPTZ(QString settings)
{
    devBase *dev = liveDev();
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    if (!m_pChannel || !dev || !worker)
        return;
    m_bAskedWorker = true;
    worker->postSetMsgToDev(m_nVendorType, dev->devHandle(), kPreviewVideoLensMessage,
                            QString::fromUtf8(lensQueryJson(m_nChannel)), settings, this);
}

void PreviewVideo::setPTZ(VideoLensAnswers *page, int focusMode, int powerMode, int tdnAf)
{
    devBase *dev = liveDev();
    if (!m_pChannel || !dev || !page)
        return;
    const QByteArray json = focusSetJson(m_nChannel, focusMode, powerMode, tdnAf);
    async_set_json_param param{};
    param.json = json.constData();
    param.length = uint32_t(json.size());
    param.callback = page->lensSetReply();
    param.user = previewVideoPageUser(page);
    dev->startAsyncSetJson(&param);
}

void PreviewVideo::getPTZ(VideoLensAnswers *page)
{
    devBase *dev = liveDev();
    if (!m_pChannel || !dev || !page)
        return;
    if (m_nVendorType == VendorOnvif) {
        // An ONVIF camera keeps no lens settings to read: its PTZ panel is usable at once.
        page->lensSettingsAnswered(QJsonObject());
        return;
    }
    if (m_pDevice && m_pDevice->isIPCDevice()) {
        bvDevWrap *worker = bvDevWrap::getDevWrap();
        if (worker)
            worker->postQueryMsgToDev(m_nVendorType, dev->devHandle(), kPreviewVideoLensMessage,
                                      QString::fromUtf8(lensQueryJson(m_nChannel)), page->lensAnswerReceiver());
        return;
    }
    // One query at a time: a selection that changes quickly must not leave queries behind.
    stopgetPTZ();
    const QByteArray json = R"({"msgType":"getAfocusInfo"})";
    async_query_json_param param{};
    param.json = json.constData();
    param.length = uint32_t(json.size());
    param.callback = page->lensQueryReply();
    param.user = previewVideoPageUser(page);
    m_hPtzQuery = dev->startAsyncQueryJson(&param);
}

void PreviewVideo::stopgetPTZ()
{
    const unsigned handle = m_hPtzQuery;
    m_hPtzQuery = 0;
    if (!handle)
        return;
    if (devBase *dev = liveDev())
        dev->stopAsyncJson(handle);
}
