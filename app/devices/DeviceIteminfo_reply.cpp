// Readers of the login reply and the follow-up queries of a login: the user's remote rights,
// the login-range report, the factory-password check, the P2P-ID conflict check, the device
// information and switch clock over the HTTP API and the customer number of a device without it.
#include "base/DeviceJson.h"
#include "devices/DeviceIteminfo.h"

#include "devices/DeviceHttpClient.h"
#include "devices/DeviceObjectPorts.h"
#include "devices/httpObj.h"
#include "settings/BvAppSettings.h"

#include <QDateTime>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

// Words of an extended channel list of the remote rights (channels 32 to 287).
constexpr int kRightsWords = 8;
// The most of the customer-number page that is read.
constexpr qint64 kCustomerPageMax = 64 * 1024;

}  // namespace

bool DeviceIteminfo::IsDefaultPwd() const
{
    DeviceSettingsPort &s = DeviceObjectServices::settings();
    const auto flag = [&s](int f) { return s.editionFlag(f); };
    const QString factory = s.factoryPassword();
    if (!factory.isEmpty() && Password == factory && flag(2))
        return true;
    return Password.isEmpty() && (flag(82) || flag(80));
}

bool DeviceIteminfo::isConflict(const QString &p2pId)
{
    const QList<DeviceIteminfo *> all = DeviceObjectServices::registry().allDevices();
    for (DeviceIteminfo *other : all) {
        if (!other || other == this || other->P2PID != p2pId)
            continue;
        // Another device already has this P2P ID: keep ours and tell the user. A device reached
        // by that ID cannot tell the two apart and is logged out; one reached by its address
        // stays logged in, and the message must not say otherwise.
        const bool loggedOut = LoginType != 0;
        if (loggedOut)
            logout(false);
        {
            DeviceSettingsPort &s = DeviceObjectServices::settings();
            const bool texts = DeviceObjectServices::settingsInstalled();
            const QString text = texts ? s.loadString(loggedOut ? 176 : 12660).arg(other->Name) : other->Name;
            DeviceObjectServices::alarms().urgentAlarm(
                {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), Name,
                 texts ? s.loadString(567) : QString(), text});
        }
        return false;
    }
    m_bHasP2PID = true;
    P2PID = p2pId;
    return true;
}

DevRemoteRights DeviceIteminfo::getDevRemoteRights() const
{
    DevRemoteRights r;
    // Extended lists first, in this order: preview, backup, playback, PTZ.
    static const struct
    {
        const char *key;
        int slot;
    } lists[] = {{"PreviewChannel_EX", 0}, {"BackupChannel_EX", 2}, {"PlayBackChannel_EX", 1}, {"PtzControlChannel_Ex", 3}};
    for (const auto &l : lists) {
        const QJsonArray a = m_loginRsp.value(QLatin1String(l.key)).toArray();
        for (int i = 0; i < a.size() && i < kRightsWords; ++i)
            r.extra[l.slot].append(quint32(a.at(i).toVariant().toLongLong()));
    }
    static const char *const masks[] = {"PreviewChannel", "PlayBackChannel", "BackupChannel", "PtzControlChannel"};
    static const char *const flags[] = {"UserPreview", "UserPlayBack", "UserBackup", "UserPtzControl"};
    for (int i = 0; i < 4; ++i) {
        r.masks[i] = quint32(m_loginRsp.value(QLatin1String(masks[i])).toVariant().toLongLong());
        r.flags[i] = m_loginRsp.value(QLatin1String(flags[i])).toVariant().toBool() ? 1 : 0;
    }
    return r;
}

void DeviceIteminfo::analysisLoginRange(const QJsonObject &report)
{
    const QJsonObject info = report.value(QLatin1String("info")).toObject();
    const QJsonObject range = DeviceJson::parse(info.value(QLatin1String("login_range_info")).toString().toUtf8())
                                  .object()
                                  .value(QLatin1String("data"))
                                  .toObject();
    m_nSupportRecoverPwd = range.value(QLatin1String("support_recover_password")).toBool() ? 1 : 0;
    m_nUseRecoverPwd = range.value(QLatin1String("use_recover_password")).toBool() ? 1 : 0;
    m_nPasswordEnc = range.value(QLatin1String("password_enc")).toBool() ? 1 : 0;
    if (range.contains(QLatin1String("device_type")) && range.value(QLatin1String("device_type")).toString() == QLatin1String("IPC"))
        m_nApiIpc = 1;
    const QJsonObject password = range.value(QLatin1String("password")).toObject();
    m_nPwdMaxLen = password.value(QLatin1String("max_len")).toInt();
    m_nPwdMinLen = password.value(QLatin1String("min_len")).toInt();
    readHttpSession(info);
}

void DeviceIteminfo::readHttpSession(const QJsonObject &info)
{
    m_RealIporId = info.value(QLatin1String("real_ip_or_id")).toString();
    m_strHttpIp = info.value(QLatin1String("ip")).toString();
    m_HttpPort = info.value(QLatin1String("port")).toInt();
    m_IsHttps = info.value(QLatin1String("is_https")).toInt();
}

void DeviceIteminfo::afterLoginQueries()
{
    if (DevType != 7) {
        if (m_pHttp)
            m_pHttp->postAPI(QStringLiteral("/API/SystemInfo/Base/Get"), QJsonObject(), 0, DevicePorts::kRequestTimeoutSec, -1);
        if (FactoryType == 3 && DevType == 4)
            getOnvifLoginparam();
    }
    if (m_IsHttps == 1)
        getSwitchDevTime();
    else if (m_IsHttps == 2)
        getCustomerName();
}

void DeviceIteminfo::getSwitchDevTime()
{
    if (m_pHttp)
        m_pHttp->postAPI(QStringLiteral("/API/switch/SystemConfig/DateTime/Get"), QJsonObject(), 162,
                         DevicePorts::kRequestTimeoutSec, -1);
}

void DeviceIteminfo::getCustomerName()
{
    const QUrl url(QStringLiteral("http://%1:%2/new-cgi-bin/mediaport.cgi").arg(getRealIpOrID()).arg(WebPort));
    if (!url.isValid() || url.host().isEmpty())
        return;
    // No credentials: the shared manager's challenges are answered only for requests of a
    // device HTTP client, and this reply belongs to none.
    QNetworkReply *reply = DeviceHttpClient::manager()->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    QTimer::singleShot(DevicePorts::kRequestTimeoutSec * 1000, reply, [reply] { reply->abort(); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A customer number fits in far less; a larger body is not the page we asked for.
        const QByteArray body = reply->read(kCustomerPageMax);
        qDebug() << "mediaport.cgi" << Name << "status" << status << "error" << reply->error() << body;
        if (reply->error() != QNetworkReply::NoError || !customerNumberOf(body, m_nCustomerIndex))
            return;
        qDebug() << "customer number of" << Name << m_nCustomerIndex;
    });
}

bool DeviceIteminfo::customerNumberOf(const QByteArray &page, int &number)
{
    QXmlStreamReader xml(page);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("custom")) {
            number = xml.readElementText().trimmed().toInt();  // 0 when it is not a number
            return true;
        }
    }
    return false;
}
