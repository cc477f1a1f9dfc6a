// The ONVIF online check: once an ONVIF device has logged in, a WS-Discovery search runs every
// interval; configured ONVIF devices it finds log in when they are not, logged-in idle ones it
// misses get a plain TCP probe, and a probe still unconnected one interval later logs its
// device out and in again.
#include "tree/BvEquipmentModel.h"

#include "base/DeviceJson.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/searchBase.h"

#include <json/json.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

// The "oem type" values of the search request; entry 0 is the plain search, the others are
// the vendor values of editions.
const char *const kOemTypes[] = {"default", "vendor-a", "vendor-b", "vendor-c", "vendor-d",
                                 "vendor-e", "vendor-f", "vendor-g", "vendor-h"};

// The 64-bit device type read again from the text: a double loses its low bits.
bool readDevType64(const QByteArray &json, quint64 &out)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(json.constData(), json.constData() + json.size(), &root, &errors) || !root.isObject())
        return false;
    const Json::Value &v = root["device type ull"];
    if (!v.isUInt64())
        return false;
    out = v.asUInt64();
    return true;
}

quint64 fromDouble(double d)
{
    // Out of range (or not a number) has no 64-bit value.
    return (d >= 0.0 && d < 18446744073709551616.0) ? quint64(d) : 0;
}

}  // namespace

bool BvEquipmentModel::readFoundDevice(const QByteArray &json, FoundDevice &out)
{
    const QJsonObject o = DeviceJson::parse(json).object();
    if (o.isEmpty())
        return false;
    const auto text = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
    const auto number = [&o](const char *key) { return o.value(QLatin1String(key)).toInt(); };
    out.ip = text("ip");
    out.p2pId = text("p2p id");
    out.mac = text("mac addr");
    out.dns1 = text("dns1");
    out.dns2 = text("dns2");
    out.version = text("device version");
    out.name = text("device name");
    out.netmask = text("netmask");
    out.gateway = text("gateway");
    out.netMode = text("network mode");
    out.mediaPort = quint16(number("media port"));
    out.webPort = quint16(number("web port"));
    out.channels = number("channel number");
    out.analogChannels = o.value(QLatin1String("analogy channel number")).toVariant().toInt();
    out.devType = fromDouble(o.value(QLatin1String("device type ull")).toDouble());
    quint64 exact = 0;
    if (readDevType64(json, exact))
        out.devType = exact;
    out.vendor = 3;
    return true;
}

bool BvEquipmentModel::createDevInfolist(FoundDevice &record)
{
    static const QRegularExpression alnum(QStringLiteral("\\A[A-Za-z0-9]+\\z"));
    if (!(alnum.match(record.p2pId).hasMatch() && record.p2pId.size() > 7))
        record.p2pId.clear();
    if (record.name.isEmpty())
        record.name = LoadStringFromID(606).arg(s_nNullDeviceID++);
    for (const FoundDevice &e : qAsConst(m_searchDevs)) {
        if (e.ip == record.ip && (e.mediaPort == record.mediaPort || e.mac == record.mac))
            return false;
        if (!record.p2pId.isEmpty() && record.p2pId == e.p2pId)
            return false;
    }
    return true;
}

void BvEquipmentModel::setOnvifInterval(int ms) { m_pOnvifTimer->setInterval(ms); }

bool BvEquipmentModel::isOnvifTimerActive() const { return m_pOnvifTimer->isActive(); }

QString BvEquipmentModel::currentOemType() const
{
    return m_nOemIndex >= 0 && m_nOemIndex < m_oemTypes.size() ? m_oemTypes.at(m_nOemIndex)
                                                                : QStringLiteral("default");
}

void BvEquipmentModel::OpenOnvifSearchTime()
{
    if (m_bOnvifCheckOn || m_pOnvifTimer->isActive())
        return;
    m_bOnvifCheckOn = true;
    m_searchDevs.clear();
    m_pOnvifTimer->start();
}

void BvEquipmentModel::OnlineOnvifDev()
{
    if (!m_bProbing) {
        m_searchDevs.clear();
        searchOnlineDev();
        return;
    }
    beginResetModel();
    for (auto it = m_probeSockets.cbegin(); it != m_probeSockets.cend(); ++it) {
        if (it.value()->state() == QAbstractSocket::ConnectedState)
            continue;
        DeviceIteminfo *d = it.key();
        d->logout(false);
        d->m_bLogined = false;
        d->m_nLoginStatus = 2;
        d->login(true, true, QString());
    }
    endResetModel();
    m_bProbing = false;
    m_pOnvifTimer->start();
}

void BvEquipmentModel::searchOnlineDev()
{
    if (m_hooks.onlineTabBusy && m_hooks.onlineTabBusy()) {
        m_pOnvifTimer->start();
        return;
    }
    m_bSearchEnd = false;
    devBase::searchDevStop(reinterpret_cast<void **>(&m_pSearch));
    if (m_oemTypes.isEmpty())
        for (const char *t : kOemTypes)
            m_oemTypes << QString::fromLatin1(t);
    if (m_hooks.editionOemIndex) {
        const int index = m_hooks.editionOemIndex();
        if (index >= 6 && index <= 8)
            m_nOemIndex = index;
    }
    m_searchRequest = QJsonDocument(QJsonObject{{QStringLiteral("oem type"), currentOemType()}})
                          .toJson(QJsonDocument::Compact);
    _Search_Params_ params;
    params.vendor = VendorType(3);
    params.owner = this;
    params.user = this;
    params.json = m_searchRequest.constData();
    m_pSearch = devBase::searchDev(&params);
}

void BvEquipmentModel::stopOnvifSearch()
{
    if (!m_bOnvifCheckOn || m_bSearchEnd)
        return;
    devBase::searchDevStop(reinterpret_cast<void **>(&m_pSearch));
    m_bSearchEnd = true;
}

void BvEquipmentModel::startOnvifSearch()
{
    if (m_bOnvifCheckOn)
        OnlineOnvifDev();
}

void BvEquipmentModel::customEvent(QEvent *event)
{
    if (int(event->type()) != int(DevEvent::LanSearch))
        return;
    // A result of a search that was stopped meanwhile belongs to no pass.
    if (m_bSearchEnd)
        return;
    auto *e = static_cast<QDevDataEvent *>(event);
    const QByteArray text = e->m_data ? QByteArray(e->m_data, e->m_len) : QByteArray();
    if (takeSearchResult(text))
        return;
    m_bSearchEnd = true;
    devBase::searchDevStop(reinterpret_cast<void **>(&m_pSearch));
    emit sendTimeout();
    finishOnvifSearchDev();
}

bool BvEquipmentModel::takeSearchResult(const QByteArray &json, bool *isNew)
{
    FoundDevice found;
    if (!readFoundDevice(json, found))
        return false;
    const bool fresh = createDevInfolist(found);
    if (fresh)
        m_searchDevs << found;
    if (isNew)
        *isNew = fresh;
    return true;
}

void BvEquipmentModel::clearProbes()
{
    for (QTcpSocket *s : qAsConst(m_probeSockets)) {
        s->abort();
        delete s;
    }
    m_probeSockets.clear();
    m_pProbeSocket = nullptr;
}

void BvEquipmentModel::finishOnvifSearchDev()
{
    clearProbes();
    const QList<DeviceIteminfo *> all = m_allDevList;
    for (DeviceIteminfo *d : all) {
        if (d->FactoryType != 3)
            continue;
        bool found = false;
        for (const FoundDevice &f : qAsConst(m_searchDevs)) {
            if (f.ip == d->Address && f.mediaPort == d->Port) {
                found = true;
                break;
            }
        }
        if (found) {
            if (!d->m_bLogined)
                d->login(true, true, QString());
            continue;
        }
        bool busy = false;
        d->delChannel(quint64(-1), busy);
        if (!d->m_bLogined || busy)
            continue;
        m_pProbeSocket = new QTcpSocket(this);
        m_pProbeSocket->connectToHost(d->Address, d->Port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
        m_probeSockets.insert(d, m_pProbeSocket);
    }
    if (!m_probeSockets.isEmpty())
        m_bProbing = true;
    m_searchDevs.clear();
    m_pOnvifTimer->start();
}
