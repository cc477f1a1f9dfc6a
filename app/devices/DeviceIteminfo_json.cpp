// The device's JSON messages inside its session (push subscription, mobile device switch),
// the ability list of an ONVIF camera, and its deterrence-light settings. The static
// callbacks run on SDK threads and carry the device object's delivery id, never its address:
// whatever they found reaches the object on the GUI thread, or nobody once it is gone.
#include "base/DeviceJson.h"
#include "devices/DeviceIteminfo.h"

#include "base/BvDelivery.h"
#include "comm/BvDevParamWrap.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "sdkwrapper/devBase.h"

#include <QDebug>
#include <QEvent>

#include <cstring>

namespace {

void *idAsUser(DeviceIteminfo *device)
{
    return reinterpret_cast<void *>(quintptr(BvDelivery::idOf(device)));
}

BvDelivery::ReceiverId userAsId(void *user) { return BvDelivery::ReceiverId(quintptr(user)); }

// A JSON message answer {"msgType", "data"} of exactly `length` bytes (no zero needed).
bool readMessage(const char *text, int length, QString &msgType, QJsonObject &data)
{
    if (!text || length <= 0)
        return false;
    QJsonParseError err{};
    const QJsonDocument doc = DeviceJson::parse(QByteArray(text, length), &err);
    if (err.error != QJsonParseError::NoError)
        return false;
    const QJsonObject o = doc.object();
    msgType = o.value(QLatin1String("msgType")).toString();
    data = o.value(QLatin1String("data")).toObject();
    return true;
}

// Runs apply on the GUI thread with the device object, when it still exists.
void toDevice(void *user, std::function<void(DeviceIteminfo *)> apply)
{
    const BvDelivery::ReceiverId id = userAsId(user);
    if (!id)
        return;
    // QEvent::None reaches no handler; only the apply step matters.
    BvDelivery::post(id, new QEvent(QEvent::None), [apply](QObject *receiver) {
        if (auto *d = qobject_cast<DeviceIteminfo *>(receiver))
            apply(d);
    });
}

}  // namespace

void DeviceIteminfo::UsbQueryCallBack(const char *text, int length, void *user)
{
    try {
        QString msgType;
        QJsonObject data;
        if (!user || !readMessage(text, length, msgType, data))
            return;
        if (msgType == QLatin1String("getMobileDevInfo")) {
            if (data.isEmpty())
                return;
            const bool on = data.value(QLatin1String("MobileDevEnable")).toString() == QLatin1String("1");
            toDevice(user, [on](DeviceIteminfo *d) { emit d->ParseUsbJsonData(on); });
        } else if (msgType == QLatin1String("getPushSubscribe")) {
            qDebug() << "UsbQueryCallBack" << data;
            toDevice(user, [data](DeviceIteminfo *d) { d->m_pushSubscribe = data; });
        }
    } catch (...) {
    }
}

void DeviceIteminfo::UsbSetCallBack(bool, const char *text, int length, void *user)
{
    try {
        QString msgType;
        QJsonObject data;
        if (!user || !readMessage(text, length, msgType, data))
            return;
        if (msgType == QLatin1String("setMobileDevInfo") && !data.isEmpty()) {
            const bool ok = data.value(QLatin1String("result")).toString() == QLatin1String("success");
            toDevice(user, [ok](DeviceIteminfo *d) { emit d->SetUsbJsonData(ok); });
        }
    } catch (...) {
    }
}

void DeviceIteminfo::getQjpush()
{
    const QByteArray text =
        QJsonDocument(QJsonObject{{QStringLiteral("msgType"), QStringLiteral("getPushSubscribe")},
                                  {QStringLiteral("data"), QJsonObject()}})
            .toJson(QJsonDocument::Compact);
    if (m_IsHttps != 2 || !m_conn)
        return;
    async_query_json_param param;
    std::memset(&param, 0, sizeof(param));
    param.json = text.constData();
    param.length = uint32_t(text.size());
    param.callback = &DeviceIteminfo::UsbQueryCallBack;
    param.user = idAsUser(this);
    m_conn->startAsyncQueryJson(&param);
}

void DeviceIteminfo::HttpCallBackOnvifAbilities(const char *text, void *user)
{
    try {
        if (!user || !text)
            return;
        qDebug() << "HttpCallBackOnvifAbilities" << text;
        QJsonParseError err{};
        const QJsonDocument doc = DeviceJson::parse(QByteArray(text), &err);
        if (err.error != QJsonParseError::NoError)
            return;
        const QJsonObject obj = doc.object();
        if (obj.value(QLatin1String("status")).toString() != QLatin1String("success"))
            return;
        toDevice(user, [obj](DeviceIteminfo *d) { emit d->stopHttpClientOnvifParam(obj); });
    } catch (...) {
    }
}

void DeviceIteminfo::recvStopHttpClientOnvifParam(QJsonObject obj)
{
    QJsonParseError err{};
    const QJsonDocument body =
        DeviceJson::parse(obj.value(QLatin1String("http_body")).toString().toUtf8(), &err);
    if (err.error != QJsonParseError::NoError)
        return;
    const QJsonArray abilities = body.object()
                                     .value(QLatin1String("channel_info"))
                                     .toArray()
                                     .at(0)
                                     .toObject()
                                     .value(QLatin1String("ability"))
                                     .toArray();
    if (m_pParamWrap)
        m_pParamWrap->m_onvifAbilities = abilities;
    stopAbilityClient();
}

void DeviceIteminfo::stopAbilityClient()
{
    if (m_pAbilityClient) {
        bv_stop_http_client(m_pAbilityClient);
        m_pAbilityClient = nullptr;
    }
}

// Stops the running SDK HTTP client and starts the next with the caller's callback.
static void restartAbilityClient(DeviceIteminfo *d, const QJsonObject &request,
                                 void (*callback)(const char *, void *), void *user)
{
    d->stopAbilityClient();
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    http_client_param param{text.constData(), callback, user};
    d->m_pAbilityClient = bv_start_http_client(&param);
}

void DeviceIteminfo::getOnvifLoginparam()
{
    const QString url = QStringLiteral("http://%1:%2/API/ChannelConfig/AbilitySetting/Get").arg(Address).arg(Port);
    restartAbilityClient(this, QJsonObject{{QStringLiteral("http_method"), QStringLiteral("get")},
                                           {QStringLiteral("url"), url}},
                         &DeviceIteminfo::HttpCallBackOnvifAbilities, idAsUser(this));
}

void DeviceIteminfo::queryOnvifLightConfig(void (*callback)(const char *, void *), void *user)
{
    const QString url = QStringLiteral("http://%1:%2/API/ChannelConfig/Deterrence/Control/Get").arg(Address).arg(Port);
    restartAbilityClient(this, QJsonObject{{QStringLiteral("http_method"), QStringLiteral("post")},
                                           {QStringLiteral("url"), url}},
                         callback, user);
}

void DeviceIteminfo::setOnvifLightParam(QJsonObject settings, void (*callback)(const char *, void *), void *user)
{
    const QString url = QStringLiteral("http://%1:%2/API/ChannelConfig/Deterrence/Control/Set").arg(Address).arg(Port);
    QString body = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                                  {QStringLiteral("channel_info"), QJsonArray{settings}}})
            .toJson(QJsonDocument::Indented));
    const int zero = body.indexOf(QChar(0));
    if (zero >= 0)
        body.truncate(zero);
    qDebug() << "setOnvifLightParam" << body;
    restartAbilityClient(this, QJsonObject{{QStringLiteral("http_method"), QStringLiteral("post")},
                                           {QStringLiteral("url"), url},
                                           {QStringLiteral("post_data"), body}},
                         callback, user);
}
