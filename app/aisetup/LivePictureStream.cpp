/*
 * Opens and closes one preview on a device's session. The handle and the session it was opened on
 * are set and cleared together, and a running preview is ended before another is asked for.
 */
#include "aisetup/LivePictureStream.h"

#include "comm/BvDevParamWrap.h"
#include "devices/DeviceIteminfo.h"
#include "sdkwrapper/devBase.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

bool LivePictureStream::start(DeviceIteminfo *device, int channel, QObject *owner, bv_picture_callback callback,
                              int minIntervalMs, int width, int height)
{
    // Comes before the checks, so a start that fails also leaves no old preview running.
    stop(device);
    devBase *dev = device ? device->conn() : nullptr;
    int channels = 0, analog = 0;
    if (!dev || !dev->getchNums(channels, analog) || channel < 0 || channel >= channels)
        return false;
    const BvDevParamWrap *caps = device->paramWrap();
    // Without known capabilities the sub stream is asked for.
    const bool sub = !caps || caps->isSupportSubStream(quint64(channel));
    const QJsonObject request{{QStringLiteral("channel"), channel},
                              {QStringLiteral("stream type"), sub ? QStringLiteral("sub stream") : QStringLiteral("main stream")},
                              {QStringLiteral("auto connect"), true}};
    // A named variable, because params.json only points at its bytes and they must last through
    // startPreview.
    const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
    _Stream_Params_ params;
    params.owner = owner;
    params.user = owner;
    params.json = json.constData();
    params.pictureCallback = callback;
    params.pictureMinIntervalMs = minIntervalMs;
    params.pictureWidth = width;
    params.pictureHeight = height;
    m_preview = dev->startPreview(params);
    m_conn = m_preview ? dev : nullptr;
    return m_preview != nullptr;
}

void LivePictureStream::stop(const DeviceIteminfo *device)
{
    if (!m_preview)
        return;
    auto *dev = static_cast<devBase *>(m_conn);
    // m_conn is a bare pointer that may outlive its session, so its existence is checked before it
    // is used.
    if (device && devBase::isDevExist(dev))
        dev->stopPreview(m_preview);
    m_preview = nullptr;
    m_conn = nullptr;
    qDebug() << "close video";
}
