// Record tags from a live window: the device's clock is asked over its HTTP API, and its reply,
// which reaches every window of the device, is taken only by the window that asked (the caller
// value); the confirmed tag goes to the device at the time the clock gave.
#include "videowindow/PreviewVideo.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"
#include "model/bvChannelData.h"
#include "widgets/dialogs/TagNameDialog.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QJsonArray>

namespace {

constexpr int kPreviewTagTimeIndex = 141;
constexpr int kPreviewTagSetIndex = 138;
constexpr int kPreviewTagTimeoutSec = 20;

}  // namespace

std::function<bool(const QString &, const QString &, QString *)> &PreviewVideo::tagDialog()
{
    static std::function<bool(const QString &, const QString &, QString *)> dialog = &askTagName;
    return dialog;
}

QJsonObject PreviewVideo::tagSetBody(const QString &boardName, const QString &tagName, const QDateTime &time)
{
    const QJsonObject data{{"channel", QJsonArray{boardName}},
                           {"Tag_name", tagName},
                           {"Tag_date", time.toString(QStringLiteral("MM/dd/yyyy"))},
                           {"Tag_time", time.toString(QStringLiteral("hh:mm:ss"))},
                           {"operate", 0}};
    return QJsonObject{{"version", "1.0"}, {"data", data}};
}

void PreviewVideo::AddCustomizedTag()
{
    if (m_pDevice)
        GetCurPreViewTime();
}

void PreviewVideo::GetCurPreViewTime()
{
    if (!m_pDevice)
        return;
    if (m_pChannel && m_pChannel->m_recordState == 0) {
        Msg() << QStringLiteral("The channel is not recording and cannot to add tag!");
        return;
    }
    httpObj *http = m_pDevice->http();
    if (!http)
        return;
    connect(m_pDevice.data(),
            QOverload<int, QJsonObject, int, qlonglong>::of(&DeviceIteminfo::sendGetPreviewTime), this,
            &PreviewVideo::ParsePreviewTimeRes, Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    http->postAPIwithParam(QStringLiteral("/API/SystemConfig/DateTime/Get"), QJsonObject{{"version", "1.0"}},
                           kPreviewTagTimeIndex, qint64(quintptr(this)), kPreviewTagTimeoutSec, -1);
}

void PreviewVideo::ParsePreviewTimeRes(int index, QJsonObject reply, int result, qint64 param)
{
    if (index != kPreviewTagTimeIndex || result != 0 || param != qint64(quintptr(this)) || !m_pChannel ||
        reply.value(QLatin1String("result")).toString() != QLatin1String("success"))
        return;
    const QDateTime time = timeFromDateTimeReply(reply.value(QLatin1String("data")).toObject());
    DeviceIteminfo *dev = m_pChannel->getDevice();
    if (!time.isValid() || !dev)
        return;
    const QString boardName = dev->getBoardChName(m_nChannel);
    emit SendActivatePreviewSig();
    QString name;
    // The dialog runs its own loop: the window or the device may go meanwhile.
    const QPointer<PreviewVideo> self(this);
    const QPointer<DeviceIteminfo> device(dev);
    if (!tagDialog()(boardName, time.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")), &name) || !self || !device)
        return;
    if (httpObj *http = device->http())
        http->postAPI(QStringLiteral("/API/Playback/Tag/Set"), tagSetBody(boardName, name, time), kPreviewTagSetIndex,
                      kPreviewTagTimeoutSec, -1);
}
