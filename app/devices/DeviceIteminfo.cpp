#include "devices/DeviceIteminfo.h"

#include "comm/BvDevParamWrap.h"

#include "devices/bvDevWrap.h"
#include "devices/bvUpgradeCheck.h"
#include "model/NodeDeviceStates.h"
#include "model/bvNodeEnv.h"
#include "settings/BvAppSettings.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QTimer>

QStringList DeviceIteminfo::s_devtype;
QStringList DeviceIteminfo::s_vendertype;
int DeviceIteminfo::Sortline = 2;
bool DeviceIteminfo::b_supportFaceAlarm = false;

namespace {

// The vendor-product-group texts whose P2P runs on the TUTK platform.
const char *const kTutkVpg[] = {"1_a1_1", "1_a2_1", "1_a3_1", "1_a4_1", "1_a5_1"};

}  // namespace

DeviceIteminfo::DeviceIteminfo(bool createNow, QObject *parent) : bvDeviceRecord(parent)
{
    // The P2P-type names (index = LoginType) and vendor-type names (index = m_nOemType) are
    // settings; without a settings object their defaults hold.
    DeviceSettingsPort &s = DeviceObjectServices::settings();
    if (s_devtype.isEmpty())
        s_devtype = s.p2pTypeNames();
    if (s_vendertype.isEmpty())
        s_vendertype = s.vendorTypeNames();
    m_strDdnsServer = s.ddnsServer(false);
    static const bool registered = [] {
        qRegisterMetaType<QJsonObject>("QJsonObject");
        qRegisterMetaType<QDevDataEvent *>("QDevDataEvent*");
        qRegisterMetaType<DateTime>("DateTime");
        // The tree nodes read the row of a device they hold only as an opaque pointer.
        bvDeviceRecord::setView([](const DeviceIteminfo *d) -> const bvDeviceRecord * { return d; });
        return true;
    }();
    (void)registered;
    ensureOemType();
    if (createNow)
        CreateConnection();
}

DeviceIteminfo::~DeviceIteminfo()
{
    stopDevLockTimedown();
    detachFromWorker();
    stopAbilityClient();
    // The registry logs a device out before deleting it; a device deleted while still logged in
    // must not leave a connection posting to a dead receiver.
    bvUpgradeCheck::closeSession(this, &m_pUpgradeSession);
    if (m_conn)
        bvDevWrap::releaseConnection(&m_conn);
}

void DeviceIteminfo::detachFromWorker()
{
    if (bvDevWrap *w = bvDevWrap::getDevWrap())
        w->RemoveWebRemoteMap(this);
}

// What the tree nodes read of the device objects.
class DeviceNodeStates final : public NodeDeviceStates
{
public:
    int connectState(DeviceIteminfo *d) override { return d ? d->m_nConnectFlag : 2; }
    bool isOnline(DeviceIteminfo *d) override { return d && d->isOnlineDev(); }
    int chState(DeviceIteminfo *d, int ch) override { return d ? d->getChState(ch) : -1; }
    int recordState(DeviceIteminfo *d, int ch) override { return d ? d->recordStateOf(ch) : 0; }
    // The "smart" value the device's status reports gave the channel; -1 without its entry.
    int smartState(DeviceIteminfo *d, int ch) override
    {
        const ChnStatusInfo *rec = d && d->m_pParamWrap ? qAsConst(*d->m_pParamWrap).channel(ch) : nullptr;
        return rec ? int(rec->smartState) : -1;
    }
    // The device's human and vehicle support, as the AI search's object tree shows it.
    bool supportsVehicle(DeviceIteminfo *d) override { return d && d->m_bSupportHumanVehicle; }
    // A channel renamed in the tree: the device is asked for its names, and the answer carries
    // this one name back to it.
    void writeChannelName(DeviceIteminfo *d, bvChannelData *channel) override
    {
        if (!d || !channel)
            return;
        d->m_renameChannels = {channel};
        d->queryChName(false);
    }
    // The device looks the search up in its own table: a handle it does not hold stops nothing.
    void stopRecordSearch(DeviceIteminfo *d, void *search) override
    {
        if (d && d->m_conn)
            d->m_conn->stopRecordSearch(search);
    }
};

void DeviceIteminfo::installNodeHooks()
{
    static DeviceNodeStates states;
    NodeDeviceStates::install(&states);
}

void DeviceIteminfo::ensureOemType()
{
    DeviceSettingsPort &s = DeviceObjectServices::settings();
    if (s.editionFlag(59))
        m_nOemType = 6;
    else if (s.editionFlag(93))
        m_nOemType = 7;
    else if (s.editionFlag(96))
        m_nOemType = 8;
    else if (s.editionFlag(52))
        m_nOemType = 4;
}

void DeviceIteminfo::CreateConnection()
{
    if (m_pWaitTimer)
        return;
    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);
    connect(m_pWaitTimer, &QTimer::timeout, this, &DeviceIteminfo::stopWaitForDialg);
    wireParamWrap();
    // The live page offers its face-alarm list once some device reports face alarms.
    connect(this, &DeviceIteminfo::supportFaceAlarm, Model_MsgHelper::instance(), &Model_MsgHelper::supportFaceAlarmResp);
    // updateChannelNumAndDevType reaches the registry through the connection BvEquipmentModel
    // makes when it takes the device in, so a device made before the registry loses nothing.
}

bool DeviceIteminfo::isTreeMode()
{
    return DeviceObjectServices::settings().loginType() == 0;
}

bool DeviceIteminfo::isOnlineCode(int code) { return code == 1 || code == 13 || code == 14 || code == 18; }
bool DeviceIteminfo::isOnlineDev() const { return isOnlineCode(m_nLoginStatus); }

bool DeviceIteminfo::isCloseAutoLoginCode(int code)
{
    switch (code) {
    case 5: case 6: case 8: case 9: case 11: case 12: case 16:
        return true;
    default:
        return false;
    }
}
bool DeviceIteminfo::isNeedCloseAutoLogin() const { return isCloseAutoLoginCode(m_nLoginStatus); }

bool DeviceIteminfo::isBvVTutkP2P() const
{
    if (m_vpg.isEmpty())
        return false;
    for (const char *v : kTutkVpg)
        if (m_vpg.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void DeviceIteminfo::resetP2PNet()
{
    if (m_conn)
        m_conn->resetConnect();
}

QString DeviceIteminfo::normaliseAddress(const QString &address)
{
    static const QRegularExpression ipv4(QStringLiteral(
        "\\A\\b(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b\\z"));
    if (!ipv4.match(address).hasMatch())
        return address;
    QStringList parts = address.split(QLatin1Char('.'));
    for (QString &p : parts)
        p = QString::number(p.toInt());
    const QString out = parts.join(QLatin1Char('.'));
    return out.isEmpty() ? address : out;
}

QString DeviceIteminfo::getRealIpOrID() const { return normaliseAddress(Address); }

namespace {

// Dotted addresses in numeric order, as the registry's address sort; host names and P2P IDs,
// which that sort would hold all equal, by text so the list keeps a stable order. -1, 0, 1.
int compareAddress(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.')), pb = b.split(QLatin1Char('.'));
    if (pa.size() == 4 && pb.size() == 4) {
        for (int i = 0; i < 4; ++i) {
            const int x = pa[i].toInt(), y = pb[i].toInt();
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    }
    const int c = QString::compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Three-way comparison by the sort column (name for every column without its own key).
int compareBy(const DeviceIteminfo *a, const DeviceIteminfo *b)
{
    auto text = [](const QString &x, const QString &y) {
        const int c = QString::compare(x, y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    switch (DeviceIteminfo::Sortline) {
    case 3:
        return compareAddress(a->Address, b->Address);
    case 4:
        return text(a->EquipmentType, b->EquipmentType);
    case 5:
        return text(a->AgreementType, b->AgreementType);
    case 6:
        if (a->m_bLogined != b->m_bLogined)
            return a->m_bLogined ? 1 : -1;
        return text(a->Name, b->Name);
    default:
        return text(a->Name, b->Name);
    }
}

}  // namespace

bool DeviceIteminfo::AscendingtoData(const DeviceIteminfo *a, const DeviceIteminfo *b) { return compareBy(a, b) < 0; }
bool DeviceIteminfo::DescendingtoData(const DeviceIteminfo *a, const DeviceIteminfo *b) { return compareBy(a, b) > 0; }

QString DeviceIteminfo::getDeviceType() const
{
    switch (DevType) {
    case 0: case 1: case 2: case 6:
        return QStringLiteral("DVR");
    case 3:
        return QStringLiteral("NVR");
    case 4:
        return QStringLiteral("IPC");
    case 7:
        return QStringLiteral("SWITCH");
    default:
        return QStringLiteral("Unknown");
    }
}

void DeviceIteminfo::delChannel(quint64 channel, bool &busy)
{
    if (!m_conn)
        return;
    if (busy)
        emit DevLogout(qulonglong(ID), int(channel));
    m_conn->delChannel(busy);
}

void DeviceIteminfo::addChAlaram(qulonglong ChNo, int msg, int state, DateTime AlarmTime)
{
    DeviceObjectServices::alarms().distributeAlarm(this, msg, ChNo, state, AlarmTime);
}
