#include "preview/LiveViewServices.h"

#include "base/BvPageDescriptor.h"
#include "devices/DeviceIteminfo.h"
#include "sdkwrapper/devBase.h"
#include "videowindow/BvVideoScreen.h"

#include <QByteArray>
#include <QMetaObject>
#include <QWidget>

void LiveViewServices::playbackGroup(bvItemData *group)
{
    QWidget *playback = m_host ? m_host->openPage(1) : nullptr;
    if (group && playback)
        QMetaObject::invokeMethod(playback, "openDragDevResp", Qt::DirectConnection, Q_ARG(bvItemData *, group));
}

// The page's device talk through the device's object; its events name the device by its ID.
void *LiveViewServices::startDevTalk(DeviceIteminfo *dev, const QByteArray &request, QObject *receiver)
{
    devBase *d = dev ? dev->conn() : nullptr;
    if (!d)
        return nullptr;
    _Stream_Params_ p;
    p.owner = receiver;
    p.user = reinterpret_cast<void *>(quintptr(dev->ID));
    p.json = request.constData();
    return d->startTalkToDev(p);
}

void LiveViewServices::stopDevTalk(DeviceIteminfo *dev, void *handle)
{
    if (devBase *d = dev ? dev->conn() : nullptr)
        d->stopTalk(handle);
}

bool LiveViewServices::instantPlaybackRuns(BvVideoScreen *wall) { return wall && wall->getCurPreviewFastStatus(); }
