// The device list's table face: eleven columns, the delegate's roles, the tri-state header
// check box, sorting by column and the filter by address.
#include "tree/BvEquipmentModel.h"

#include "devices/DeviceIteminfo.h"

#include <QJsonObject>

#include <algorithm>

namespace {

// A device marked as having a P2P ID whose ID is empty (an imported entry without an address)
// has nothing to show: no P2P button.
bool hasP2PId(const DeviceIteminfo *d) { return d->m_bHasP2PID && !d->P2PID.isEmpty(); }

}  // namespace

int BvEquipmentModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_devList.size(); }

int BvEquipmentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QVariant BvEquipmentModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_devList.size())
        return QVariant();
    const DeviceIteminfo *d = m_devList.at(index.row());
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::CheckStateRole:
        return index.column() == 0 ? QVariant(d->m_nCheckState) : QVariant();
    case LoginRole:
        return d->m_bLogined;
    case HasP2PRole:
        return hasP2PId(d);
    case LoginStateJsonRole:
        return QJsonObject{{QStringLiteral("m_nConnStatus"), d->m_nLoginStatus},
                           {QStringLiteral("loginlimitcount"), d->m_strLoginLimitCount},
                           {QStringLiteral("times"), d->m_strLockTimes}};
    case UpgradeRole:
        return d->DevType == 4 ? 0 : d->m_nUpgradeState;
    case FactoryRole:
        return d->FactoryType;
    case FirstLoginRole:
        return d->m_bFirstLogin;
    case ConnStatusRole:
        return d->m_nLoginStatus;
    case RecoverPwdRole:
        return d->m_nSupportRecoverPwd != 0 && d->m_nUseRecoverPwd != 0;
    case Qt::DisplayRole:
        break;
    default:
        return QVariant();
    }
    switch (index.column()) {
    case 1:
        return index.row() + 1;
    case 2:
        return d->Name;
    case 3:
        return d->Address.isEmpty() ? QStringLiteral("") : d->Address;
    case 4:
        return d->getDeviceType();
    case 5:
        return d->AgreementType;
    case 7:
        return int(d->Port);
    case 8:
        return int(d->ChannelNum);
    case 9:
        return hasP2PId(d) ? QVariant() : QVariant(QStringLiteral(""));
    default:
        return QVariant();  // check box, state and operation columns are the delegate's
    }
}

bool BvEquipmentModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!value.isValid() || !index.isValid() || index.row() < 0 || index.row() >= m_devList.size())
        return false;
    DeviceIteminfo *d = m_devList.at(index.row());
    if (role == Qt::CheckStateRole) {
        d->m_nCheckState = value.toInt();
        analyseDataChange();
        return true;
    }
    if (role == LoginRole) {
        d->m_bLogined = value.toBool();
        return true;
    }
    return false;
}

QVariant BvEquipmentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size())
        return QVariant();
    return m_headers.at(section);
}

Qt::ItemFlags BvEquipmentModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void BvEquipmentModel::sort(int column, Qt::SortOrder order)
{
    if (column < 2 || column > 6 || !m_bSortEnabled)
        return;
    m_nSortColumn = column;
    m_nSortOrder = order;
    sortList();
}

void BvEquipmentModel::sortList()
{
    DeviceIteminfo::Sortline = m_nSortColumn;
    // Both predicates are strict orders, as std::sort requires.
    if (m_nSortOrder == Qt::DescendingOrder)
        std::sort(m_devList.begin(), m_devList.end(), &DeviceIteminfo::DescendingtoData);
    else
        std::sort(m_devList.begin(), m_devList.end(), &DeviceIteminfo::AscendingtoData);
    SetDeviceInfo(0);
}

void BvEquipmentModel::SetDeviceInfo(int)
{
    beginResetModel();
    endResetModel();
    analyseDataChange();
}

int BvEquipmentModel::headerState() const
{
    int checked = 0;
    for (const DeviceIteminfo *d : m_devList)
        checked += d->m_nCheckState == Qt::Checked ? 1 : 0;
    if (checked == 0)
        return Qt::Unchecked;
    return checked == m_devList.size() ? Qt::Checked : Qt::PartiallyChecked;
}

void BvEquipmentModel::analyseDataChange() { emit checkStateToHeaderView(headerState()); }

void BvEquipmentModel::onCheckStateChange(int state)
{
    beginResetModel();
    for (DeviceIteminfo *d : qAsConst(m_devList))
        d->m_nCheckState = state;
    endResetModel();
}

void BvEquipmentModel::filterInputDevByIp(const QRegExp &pattern)
{
    beginResetModel();
    m_devList.clear();
    for (DeviceIteminfo *d : qAsConst(m_allDevList))
        if (d->Address.indexOf(pattern) != -1)
            m_devList << d;
    endResetModel();
    analyseDataChange();
}
