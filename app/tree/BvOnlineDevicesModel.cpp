#include "tree/BvOnlineDevicesModel.h"

#include "base/XmlLanguage.h"
#include "bvAdapter/DevinceInfo.h"
#include "settings/BvAppSettings.h"
#include "settings/EditionFlags.h"
#include "tree/BvEquipment.h"
#include "tree/BvEquipmentModel.h"

#include <QBrush>
#include <QMutex>

#include <algorithm>
#include <memory>

namespace {

constexpr int kOdmCheckColumn = 11;
constexpr int kOdmCentred = Qt::AlignHCenter | Qt::AlignVCenter;

QMutex g_odminstanceMutex;
bool g_odmending = false;

struct odmInstanceHolder
{
    std::unique_ptr<BvOnlineDevicesModel> model;
    ~odmInstanceHolder()
    {
        g_odmending = true;
        model.reset();
    }
};

odmInstanceHolder &odmHolder()
{
    static odmInstanceHolder h;
    return h;
}

bool odmEditionFlag(int flag)
{
    const BvAppSettings *s = BvAppSettings::instance();
    return s && s->isEdition(flag);
}

}  // namespace

BvOnlineDevicesModel::BvOnlineDevicesModel(QObject *parent) : BvTableModel(parent)
{
    for (int id : {157, 727, 788, 747, 773, 748, 749, 906, 1963, 580, 817})
        m_headers << LoadStringFromID(id);
    m_headers << QStringLiteral(" ");
}

BvOnlineDevicesModel::~BvOnlineDevicesModel()
{
    qDeleteAll(m_rows);
}

BvOnlineDevicesModel *BvOnlineDevicesModel::getOnlineDeviceModel()
{
    odmInstanceHolder &h = odmHolder();
    if (!h.model && !g_odmending) {
        QMutexLocker lock(&g_odminstanceMutex);
        if (!h.model && !g_odmending)
            h.model = std::make_unique<BvOnlineDevicesModel>();
    }
    return g_odmending ? nullptr : h.model.get();
}

bool BvOnlineDevicesModel::hasDevice(DevinceInfo *info)
{
    if (!info)
        return false;
    // An empty MAC says nothing about the device: such rows are never merged.
    if (info->mac.isEmpty())
        return false;
    for (BvEquipment *e : qAsConst(m_rows)) {
        if (e->m_mac != info->mac)
            continue;
        if (!info->devId.isEmpty()) {
            e->m_multicastA = info->devId;
            e->m_multicastB = info->devKey;
            e->m_activated = info->activated;
            e->m_flag2 = info->wiredConnected;
        }
        return true;
    }
    return false;
}

void BvOnlineDevicesModel::addDevice(DevinceInfo *info)
{
    if (!info || hasDevice(info))
        return;
    auto *e = new BvEquipment;
    e->m_addState = m_registry && m_registry->getDeviceAddStatus(info->p2pId, info->ip, info->mediaPort,
                                                                 info->webPort, info->mac);
    e->m_searchKind = info->searchKind;
    e->m_mediaPort = info->mediaPort;
    e->m_webPort = info->webPort;
    e->m_channelNum = qint32(info->channelNum);
    e->m_analogNum = qint32(info->analogChannelNum);
    e->m_ip = info->ip;
    e->m_p2pId = info->p2pId;
    e->m_devName = info->deviceName;
    e->m_mac = info->mac;
    e->m_version = info->deviceVersion;
    e->m_netMode = info->networkMode;
    e->m_listCheck = 0;
    e->m_flag = info->rangeReply;
    // Only the multicast search knows whether a device was activated; one found otherwise
    // has been set up already.
    e->m_activated = info->devId.isEmpty() ? 1 : info->activated;
    e->m_passwordEnc = info->passwordEnc;
    e->m_multicastA = info->devId;
    e->m_multicastB = info->devKey;
    e->m_flag2 = info->wiredConnected;
    e->m_devTypeWord = info->deviceTypeUll;
    e->m_supportRecoverPassword = info->supportRecoverPassword;
    e->m_useRecoverPassword = info->useRecoverPassword;
    e->m_firstLogin = info->firstLogin;
    m_rows.append(e);
}

void BvOnlineDevicesModel::clearModel()
{
    beginResetModel();
    while (!m_rows.isEmpty())
        delete m_rows.takeLast();
    endResetModel();
    emit checkStateToHeaderView(0);
}

void BvOnlineDevicesModel::updateModel()
{
    m_bSortEnabled = true;
    sort(m_sortColumn, Qt::SortOrder(m_sortOrder));
}

void BvOnlineDevicesModel::afterAddOnlineDevice()
{
    for (BvEquipment *e : qAsConst(m_rows))
        e->m_listCheck = 0;
    updateModel();
}

void BvOnlineDevicesModel::getCheckDevices(QList<BvEquipment *> &list) const
{
    for (BvEquipment *e : m_rows)
        if (e->m_listCheck && !e->m_addState)
            list.append(e);
}

QString BvOnlineDevicesModel::getDeviceP2PID(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row)->m_p2pId : QString();
}

BvEquipment *BvOnlineDevicesModel::devFromIndex(const QModelIndex &index) const
{
    auto *e = index.isValid() ? static_cast<BvEquipment *>(index.internalPointer()) : nullptr;
    return e && m_rows.contains(e) ? e : nullptr;
}

int BvOnlineDevicesModel::getSelectCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const BvEquipment *e) { return e->m_listCheck; }));
}

void BvOnlineDevicesModel::refresh()
{
    beginResetModel();
    endResetModel();
}

int BvOnlineDevicesModel::rowCount(const QModelIndex &) const
{
    return m_rows.size();
}

int BvOnlineDevicesModel::columnCount(const QModelIndex &) const
{
    return m_headers.size();
}

QModelIndex BvOnlineDevicesModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_headers.size())
        return QModelIndex();
    return createIndex(row, column, m_rows.at(row));
}

QVariant BvOnlineDevicesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return kOdmCentred;
    if (index.row() >= m_rows.size())
        return QVariant();
    const BvEquipment *e = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return index.row() + 1;
        case 1: return e->getDeviceType();
        case 2: return e->m_ip;
        case 3: return e->m_webPort;
        case 4: return e->m_mediaPort;
        case 5: return e->m_channelNum;
        case 6: return e->m_mac;
        case 7: return e->m_version;
        case 8:
            if (e->m_multicastA.isEmpty())
                return LoadStringFromID(1784);
            return LoadStringFromID(e->m_activated ? 1961 : 1962);
        default: return QVariant();
        }
    case Qt::BackgroundRole: {
        if (index.row() != m_nHoverRow)
            return QVariant();
        // The red hover of its edition has no flag in the edition table yet.
        const QColor c = odmEditionFlag(EditionFlag::kFirstGrey) ? QColor(65, 67, 69) : QColor(251, 251, 194);
        return QBrush(c);
    }
    case Qt::CheckStateRole:
        if (index.column() != kOdmCheckColumn || e->m_addState)
            return QVariant();
        return e->m_listCheck ? Qt::Checked : Qt::Unchecked;
    case AddedRole: return bool(e->m_addState);
    case HasP2PRole: return !e->m_p2pId.isEmpty();
    case SearchKindRole: return e->m_searchKind;
    case ActivatedRole: return bool(e->m_activated);
    case RecoveryUsableRole: return e->m_useRecoverPassword && e->m_supportRecoverPassword;
    case PasswordEncRole: return bool(e->m_passwordEnc);
    case FirstLoginRole: return bool(e->m_firstLogin);
    default: return QVariant();
    }
}

bool BvOnlineDevicesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    m_rows.at(index.row())->m_listCheck = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    analyseDataChange();
    return true;
}

Qt::ItemFlags BvOnlineDevicesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == kOdmCheckColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant BvOnlineDevicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return kOdmCentred;
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

void BvOnlineDevicesModel::analyseDataChange()
{
    int added = 0, selected = 0;
    for (const BvEquipment *e : qAsConst(m_rows)) {
        if (e->m_addState)
            ++added;
        else if (e->m_listCheck)
            ++selected;
    }
    int state = 0;
    if (selected == m_rows.size() - added)
        state = 2;
    else if (selected > 0)
        state = 1;
    emit checkStateToHeaderView(state);
    emit selectedCount(selected);
}

void BvOnlineDevicesModel::sort(int column, Qt::SortOrder order)
{
    if (!m_bSortEnabled || (column != 1 && column != 2 && column != 10))
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    BvEquipment::Sortline = column;
    // The record's comparisons are strict orders; a stable sort keeps equal rows in place.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     order == Qt::AscendingOrder ? BvEquipment::AscendingtoData : BvEquipment::DescendingtoData);
    analyseDataChange();
    refresh();
}

void BvOnlineDevicesModel::onCheckStateChange(int state)
{
    beginResetModel();
    for (BvEquipment *e : qAsConst(m_rows))
        e->m_listCheck = state == Qt::Checked;
    endResetModel();
    int free = 0;
    for (const BvEquipment *e : qAsConst(m_rows))
        if (!e->m_addState)
            ++free;
    emit selectedCount(state == Qt::Checked ? free : 0);
}
