/*
 * Keeps the device objects in several parallel lists and maps and moves them through start-up,
 * login and logout. InitData has the stored records loaded into m_loaded, InitListParam turns them
 * into registered devices, and LoginAllDevice then connects them, directly or in timer batches. A
 * device joins the containers through enter and leaves them through forget, so a container added
 * to the class needs handling in both. Device objects and tree nodes reach the registry through a
 * port that the constructor installs and the destructor withdraws. The rest answers lookups and
 * tests names and addresses for duplicates.
 */
#include "tree/BvEquipmentModel.h"

#include "base/XmlLanguage.h"
#include "comm/BvDevParamWrap.h"
#include "database/BvEquipmentTable.h"
#include "devices/DeviceIteminfo.h"
#include "devices/bvDevWrap.h"
#include "model/bvNodeEnv.h"
#include "sdkwrapper/devBase.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QTcpSocket>

// The registry's answers to its device objects and to the tree nodes.
class BvEquipmentRegistryPort final : public DeviceRegistryPort, public NodeRegistry
{
public:
    explicit BvEquipmentRegistryPort(BvEquipmentModel *registry) : m_registry(registry) {}
    void sendDevConnectStatus(quint64 deviceId) override { m_registry->sendDevConnectStatus(deviceId); }
    void setDeviceInfo(int value) override { m_registry->SetDeviceInfo(value); }
    void openOnvifSearchTime() override { m_registry->OpenOnvifSearchTime(); }
    // Answers in ascending ID order, from the ID map; the model's own method named allDevices
    // gives load and add order instead.
    QList<DeviceIteminfo *> allDevices() override { return m_registry->devices(); }
    DeviceIteminfo *deviceById(quint64 id) override { return m_registry->getDevItemByID(id); }
    DeviceIteminfo *deviceByGroup(quint64 groupId) override { return m_registry->getDevItemByGrpID(groupId); }

private:
    BvEquipmentModel *m_registry;
};
#include <QTimer>

quint32 BvEquipmentModel::s_nNullDeviceID = 1;

BvEquipmentModel::BvEquipmentModel(QObject *parent) : QAbstractTableModel(parent)
{
    m_headers << tr(" ");
    for (int id : {157, 746, 726, 727, 728, 268, 747, 748, 580, 817})
        m_headers << LoadStringFromID(id);

    // Loads make full device objects (on the GUI thread, where their timers and events live).
    bvDeviceRecord::setFactory([]() -> bvDeviceRecord * { return new DeviceIteminfo(true, nullptr); });
    m_registryPort = std::make_unique<BvEquipmentRegistryPort>(this);
    DeviceObjectServices::install(m_registryPort.get());
    NodeRegistry::install(m_registryPort.get());

    m_pLoginTimer = new QTimer(this);
    m_pLoginTimer->setInterval(500);
    connect(m_pLoginTimer, &QTimer::timeout, this, &BvEquipmentModel::loginDevice);
    m_pOnvifTimer = new QTimer(this);
    m_pOnvifTimer->setSingleShot(true);
    m_pOnvifTimer->setInterval(30000);
    connect(m_pOnvifTimer, &QTimer::timeout, this, &BvEquipmentModel::OnlineOnvifDev);
    // The worker ends its requests on its own thread; the retry of a postponed deletion runs
    // here, queued.
    if (bvDevWrap *worker = bvDevWrap::getDevWrap())
        connect(worker, &bvDevWrap::CompleteQueryDevInfo, this, &BvEquipmentModel::CompleteQueryDevInfo,
                Qt::QueuedConnection);
}

BvEquipmentModel::~BvEquipmentModel()
{
    // Searches, timers and probes end before the devices are deleted, because their handlers work
    // on those devices.
    stopOnvifSearch();
    m_pLoginTimer->stop();
    m_pOnvifTimer->stop();
    NodeRegistry::uninstall(m_registryPort.get());
    bvDeviceRecord::setFactory(nullptr);
    // Withdrawn only while this port is still the installed one, so a registry installed later
    // keeps its place.
    if (&DeviceObjectServices::registry() == m_registryPort.get())
        DeviceObjectServices::install(static_cast<DeviceRegistryPort *>(nullptr));
    clearProbes();
    // The containers are emptied before the objects die, so a lookup made during the deletion
    // finds nothing instead of a half-destroyed device.
    const QList<DeviceIteminfo *> all = m_allDevList;
    m_allDevList.clear();
    m_devMap.clear();
    m_devList.clear();
    qDeleteAll(all);
    // Records that InitListParam has not taken yet have no parent and are in no other list, so
    // they are freed separately.
    qDeleteAll(m_loaded);
}

// ---- start-up ---------------------------------------------------------------------------------

void BvEquipmentModel::InitData(QObject *receiver)
{
    // Records of an earlier load that were never taken are freed first; a second load would
    // otherwise add to them.
    qDeleteAll(m_loaded);
    m_loaded.clear();
    BvEquipmentTable().getDevices(m_loaded, receiver);
}

void BvEquipmentModel::InitListParam()
{
    // Ownership moves out of m_loaded here, so neither the destructor nor a new load can delete
    // these records again.
    const QList<bvDeviceRecord *> loaded = m_loaded;
    m_loaded.clear();
    beginResetModel();
    for (bvDeviceRecord *r : loaded) {
        DeviceIteminfo *d = DeviceIteminfo::of(r);
        if (!d) {
            // A record that is not a full device object cannot be registered and is freed on the
            // spot.
            delete r;
            continue;
        }
        d->m_bHasP2PID = !d->P2PID.isEmpty();
        // A later row with the same ID replaces an earlier one.
        if (DeviceIteminfo *old = m_devMap.value(quint64(d->ID), nullptr))
            forget(old);
        enter(d);
        emit addDev(d);
    }
    endResetModel();
}

void BvEquipmentModel::InitModel() { sortList(); }

// Does not announce the change to views, so callers wrap it in a model reset. Inserting into the
// name and group maps overwrites an existing entry: the device entered last answers for a shared
// name or group. The ID must be free or already forgotten, or the older device would stay in the
// lists without a map entry.
void BvEquipmentModel::enter(DeviceIteminfo *device)
{
    device->setParent(this);
    m_allDevList.append(device);
    m_devList.append(device);
    m_devMap.insert(quint64(device->ID), device);
    m_nameMap.insert(device->Name, quint64(device->ID));
    m_byGroup.insert(device->GroupID, device);
    connect(device, &DeviceIteminfo::updateChannelNumAndDevType, this, &BvEquipmentModel::UpdateNumAndDevTypeRes,
            Qt::UniqueConnection);
}

// Walks the list from its end, which gives the same winner as enter: the last device in list
// order. With no device left in the group, the entry stays removed.
void BvEquipmentModel::rebuildGroupEntry(quint64 groupId)
{
    m_byGroup.remove(groupId);
    for (auto it = m_allDevList.crbegin(); it != m_allDevList.crend(); ++it) {
        if ((*it)->GroupID == groupId) {
            m_byGroup.insert(groupId, *it);
            return;
        }
    }
}

void BvEquipmentModel::forget(DeviceIteminfo *device)
{
    const quint64 id = quint64(device->ID);
    // The pointer is compared, not just the ID, so an entry that already belongs to another object
    // survives.
    if (m_devMap.value(id) == device)
        m_devMap.remove(id);
    // Must come before the name and group entries are rebuilt; both searches read m_allDevList and
    // would otherwise pick the leaving device again.
    m_allDevList.removeAll(device);
    // Only the device's own entry goes; another device of the same name takes it over.
    if (m_nameMap.value(device->Name) == id) {
        m_nameMap.remove(device->Name);
        for (const DeviceIteminfo *d : qAsConst(m_allDevList))
            if (d->Name == device->Name)
                m_nameMap.insert(d->Name, quint64(d->ID));
    }
    m_devList.removeAll(device);
    m_playingDevs.removeAll(device);
    if (m_byGroup.value(device->GroupID) == device)
        rebuildGroupEntry(device->GroupID);
    // Taking the socket out of the map drops the key as well, so the online check holds no pointer
    // to a deleted device.
    if (QTcpSocket *probe = m_probeSockets.take(device)) {
        if (m_pProbeSocket == probe)
            m_pProbeSocket = nullptr;
        probe->abort();
        probe->deleteLater();
    }
    if (m_pDelPendingDev == device)
        m_pDelPendingDev = nullptr;
    disconnect(device, nullptr, this, nullptr);
    // Events already posted to the object (login results, answers) still find it.
    device->deleteLater();
}

// Up to 30 devices are logged in within this call; from 31 on the timer spreads the work. Devices
// that already hold a connection are skipped in both ways.
void BvEquipmentModel::LoginAllDevice()
{
    if (m_allDevList.size() > 30) {
        startLoginTimer();
        return;
    }
    for (DeviceIteminfo *d : qAsConst(m_allDevList))
        if (!d->conn())
            d->login(false, true, QString());
}

void BvEquipmentModel::startLoginTimer()
{
    ++m_loginTimerStarts;
    // Restarting the timer also restarts the walk from the lowest ID.
    m_DevCount = 0;
    m_pLoginTimer->start();
}

bool BvEquipmentModel::isLoginTimerActive() const { return m_pLoginTimer->isActive(); }

// m_DevCount is the position reached so far. With 32 devices, six ticks take five each, the
// seventh takes positions 30 and 31, and the timer stops.
void BvEquipmentModel::loginDevice()
{
    const QList<DeviceIteminfo *> ordered = m_devMap.values();  // ascending ID
    const int end = qMin(m_DevCount + 5, ordered.size());
    for (; m_DevCount < end; ++m_DevCount) {
        DeviceIteminfo *d = ordered.at(m_DevCount);
        if (!d->conn())
            d->login(false, true, QString());
    }
    // Also true when the list has shrunk below the position reached or is empty, so the timer
    // cannot run on without work.
    if (m_DevCount >= ordered.size()) {
        m_pLoginTimer->stop();
        m_DevCount = 0;
    }
}

void BvEquipmentModel::LogoutAllDevice()
{
    // The timer stops first, since a later tick would log the devices in again.
    m_pLoginTimer->stop();
    m_DevCount = 0;
    // A device without a connection has nothing to close.
    for (DeviceIteminfo *d : qAsConst(m_allDevList))
        if (d->conn())
            d->logout(false);
}

void BvEquipmentModel::resetP2PNet()
{
    for (DeviceIteminfo *d : qAsConst(m_devMap))
        if (d->isP2pLogin())
            d->resetP2PNet();
}

void BvEquipmentModel::sendDevConnectStatus(quint64 id) { emit devConnectStatusChange(id); }

// ---- lookups ------------------------------------------------------------------------------------

DeviceIteminfo *BvEquipmentModel::getDevItemByMac(const QString &mac) const
{
    for (DeviceIteminfo *d : m_allDevList)
        if (d->m_strMac == mac)
            return d;
    return nullptr;
}

QList<DeviceIteminfo *> BvEquipmentModel::getSupportFaceOPDev() const
{
    QList<DeviceIteminfo *> out;
    for (DeviceIteminfo *d : m_allDevList)
        if (d->SupportFaceOP)
            out << d;
    return out;
}

QList<DeviceIteminfo *> BvEquipmentModel::getSupportRemoteLogOPDev() const
{
    QList<DeviceIteminfo *> out;
    for (DeviceIteminfo *d : m_allDevList)
        if (d->paramWrap() && d->paramWrap()->isSupportRemoteLogOP())
            out << d;
    return out;
}

bool BvEquipmentModel::hasDevPlaying()
{
    // The result list is rebuilt on each call and stays readable through playingDevices until the
    // next one. Only checked devices are asked; delChannel reports through its second argument
    // whether the device is in use.
    m_playingDevs.clear();
    for (DeviceIteminfo *d : qAsConst(m_devList)) {
        if (d->m_nCheckState != Qt::Checked)
            continue;
        bool busy = false;
        d->delChannel(quint64(-1), busy);
        if (busy)
            m_playingDevs << d;
    }
    return !m_playingDevs.isEmpty();
}

bool BvEquipmentModel::hasDevOpenFaceIDOP() const
{
    for (DeviceIteminfo *d : m_allDevList)
        if (d->m_nCheckState == Qt::Checked && d->m_bFaceIDOpen)
            return true;
    return false;
}

bool BvEquipmentModel::isBusyWithTask(DeviceIteminfo *device) const
{
    // Without a connection or handle no request can be matched to the device, so it counts as not
    // busy. An installed hook replaces the question to the worker.
    void *handle = device->conn() ? device->conn()->devHandle() : nullptr;
    if (!handle)
        return false;
    if (m_hooks.isExecutingTask)
        return m_hooks.isExecutingTask(handle);
    bvDevWrap *worker = bvDevWrap::getDevWrap();
    return worker && worker->isExecutingTask(handle);
}

void BvEquipmentModel::toast(int textId)
{
    if (m_hooks.toast)
        m_hooks.toast(textId);
    else
        Msg() << LoadStringFromID(textId);
}

void BvEquipmentModel::opLog(int manner, DeviceIteminfo *device)
{
    if (m_hooks.operationLog)
        m_hooks.operationLog(manner, device);
}

// ---- duplicates and names -----------------------------------------------------------------------

int BvEquipmentModel::checkDevice(const qint64 &id, const QString &name) const
{
    // The device's own ID is left out, so an edit that keeps its name does not clash with itself.
    for (DeviceIteminfo *d : m_devList)
        if (d->ID != id && d->Name == name)
            return 1;
    return 0;
}

// Address and port must both match, so two devices behind one address with different ports are no
// duplicates. existingName is written only when 1 is returned.
int BvEquipmentModel::checkDevice(const qint64 &id, const QString &address, int port, QString &existingName) const
{
    for (DeviceIteminfo *d : m_devList) {
        if (d->ID != id && d->getRealIpOrID() == address && int(d->Port) == port) {
            existingName = d->Name;
            return 1;
        }
    }
    return 0;
}

int BvEquipmentModel::checkP2PID(const qint64 &id, const QString &p2pId, QString &existingName) const
{
    for (DeviceIteminfo *d : m_devList) {
        if (d->ID != id && d->P2PID == p2pId) {
            existingName = d->Name;
            return 1;
        }
    }
    return 0;
}

// True means the device is already configured. One match is enough: the P2P ID, the address with
// either of the two ports, or the MAC.
bool BvEquipmentModel::getDeviceAddStatus(const QString &p2pId, const QString &address, int port, int otherPort,
                                          const QString &mac) const
{
    if (!p2pId.isEmpty())
        for (DeviceIteminfo *d : m_allDevList)
            if (d->P2PID == p2pId)
                return true;
    for (DeviceIteminfo *d : m_allDevList) {
        if (d->Address == address && (int(d->Port) == port || int(d->Port) == otherPort))
            return true;
        // A device that never logged in has no MAC yet: an empty MAC on both sides names nothing.
        if (!mac.isEmpty() && d->m_strMac == mac)
            return true;
    }
    return false;
}

// With "Cam" and "Cam(1)" taken and base "Cam", the index goes to 1, then 2, and "Cam(2)" is
// returned.
QString BvEquipmentModel::getNewDevName(const QString &name, const QString &base)
{
    QString candidate = name;
    while (m_nameMap.contains(candidate)) {
        ++m_nNameIndex;
        candidate = QStringLiteral("%1(%2)").arg(base).arg(m_nNameIndex);
    }
    m_nNameIndex = 0;
    // The placeholder 1 reserves the name, so the next call cannot hand it out again before the
    // device is entered; enter then overwrites it with the real ID.
    m_nameMap.insert(candidate, 1);
    return candidate;
}

QString BvEquipmentModel::VerifyDeviceNameEx(const QString &name)
{
    QString current = name;
    // One pass in the order the names were handed out: with "Cam" and "Cam(1)" used, "Cam" becomes
    // "Cam(1)" at the first entry and "Cam(2)" at the second.
    for (const QString &used : qAsConst(m_verifyNames)) {
        if (used != current)
            continue;
        const int open = current.lastIndexOf(QLatin1Char('('));
        if (open < 0) {
            current += QStringLiteral("(1)");
        } else {
            // Only the one character after the last "(" counts.
            const ushort c = open + 1 < current.size() ? current.at(open + 1).unicode() : 0;
            const int n = (c >= '0' && c <= '9') ? c - '0' : 0;
            current = current.left(open) + QStringLiteral("(%1)").arg(n + 1);
        }
    }
    m_verifyNames << current;
    return current;
}
