#include "faceui/BvFaceConfigModels.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"

#include <QJsonValue>

#include <algorithm>

namespace {
// Devices send a group's on/off flags either as numbers or as JSON booleans.
int flagOf(const QJsonValue &v) { return v.isBool() ? (v.toBool() ? 1 : 0) : v.toInt(); }
}  // namespace

// ---- recognition models

void BvFaceModelConfiguration::initData(std::vector<std::unique_ptr<Configuration>> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

Configuration *BvFaceModelConfiguration::row(int r) const
{
    return r >= 0 && r < int(m_rows.size()) ? m_rows[size_t(r)].get() : nullptr;
}

void BvFaceModelConfiguration::setEnabled(int r, bool on)
{
    Configuration *c = row(r);
    if (c && c->enable_face_recognition != on) {
        c->enable_face_recognition = on;
        emit dataChanged(index(r, 3), index(r, 3));
    }
}

int BvFaceModelConfiguration::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BvFaceModelConfiguration::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 4; }

QVariant BvFaceModelConfiguration::data(const QModelIndex &index, int role) const
{
    const Configuration *c = row(index.row());
    if (!c)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == kEnableRole && index.column() == 3)
        return c->enable_face_recognition;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0: return c->channel;
    case 1: return c->face_recognition;
    case 2: return c->face_detection;
    default: return {};
    }
}

bool BvFaceModelConfiguration::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != kEnableRole || index.column() != 3 || !row(index.row()))
        return false;
    setEnabled(index.row(), value.toBool());
    return true;
}

QVariant BvFaceModelConfiguration::headerData(int section, Qt::Orientation o, int role) const
{
    static const int ids[] = {1530, 1503, 1531, 1532};
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3)
        return {};
    return LoadStringFromID(ids[section]);
}

Qt::ItemFlags BvFaceModelConfiguration::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- face groups

void BvFaceGroupsConfigModel::initData(const QList<QJsonObject> &groups)
{
    beginResetModel();
    m_groups = groups;
    endResetModel();
}

int BvFaceGroupsConfigModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_groups.size(); }

int BvFaceGroupsConfigModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 5; }

QVariant BvFaceGroupsConfigModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_groups.size())
        return {};
    const QJsonObject &g = m_groups.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return index.column() == 1 ? g.value(QStringLiteral("Name")).toString() : QVariant();
    case Qt::TextAlignmentRole: return int(Qt::AlignCenter);
    case PolicyRole:
    case EditableRole: return g.value(QStringLiteral("Policy")).toInt();
    case CanDelRole: return flagOf(g.value(QStringLiteral("CanDel")));
    case EnabledRole: return flagOf(g.value(QStringLiteral("Enabled")));
    case IdRole: return g.value(QStringLiteral("Id")).toVariant().toLongLong();
    default: return {};
    }
}

bool BvFaceGroupsConfigModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_groups.size())
        return false;
    QJsonObject &g = m_groups[index.row()];
    if (data(index, role) == value)
        return true;
    if (role == Qt::EditRole && index.column() == 1)
        g.insert(QStringLiteral("Name"), value.toString());
    else if (role == PolicyRole)
        g.insert(QStringLiteral("Policy"), value.toInt());
    else if (role == EnabledRole)
        // Written back in the form the device sent it.
        g.insert(QStringLiteral("Enabled"), g.value(QStringLiteral("Enabled")).isBool()
                                                ? QJsonValue(value.toBool())
                                                : QJsonValue(value.toBool() ? 1 : 0));
    else
        return false;
    // Only the cell that changed: a name being typed in its row's editor stays as it is.
    const QModelIndex changed = role == Qt::EditRole ? index : index.siblingAtColumn(role == EnabledRole ? 4 : 0);
    emit dataChanged(changed, changed);
    return true;
}

QVariant BvFaceGroupsConfigModel::headerData(int section, Qt::Orientation o, int role) const
{
    static const int ids[] = {0, 722, 54, 1010, 75};
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 1 || section > 4)
        return {};
    return LoadStringFromID(ids[section]);
}

Qt::ItemFlags BvFaceGroupsConfigModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == 1 ? f | Qt::ItemIsEditable : f;
}

// ---- apply to device

void BvApplyToDeviceModel::init(const QList<DeviceIteminfo *> &devices)
{
    beginResetModel();
    m_rows.clear();
    // Row numbers name the rows of the last fill: checks of an earlier list would point at
    // other devices.
    m_checked.clear();
    for (DeviceIteminfo *d : devices) {
        if (!d || !d->SupportFaceOP)
            continue;
        ApplyToDevice r;
        r.deviceId = quint64(d->ID);
        r.name = d->Name;
        r.usable = d->m_bLogined && FaceOperateObj::ofDevice(d);
        if (r.deviceId == currentDeviceId)
            m_checked << m_rows.size();
        m_rows << r;
    }
    endResetModel();
    // Only the opener's own row changes the header box; without it the box stays as it was.
    if (!m_checked.isEmpty())
        reportChecks();
}

void BvApplyToDeviceModel::updateHeaderView() { reportChecks(); }

void BvApplyToDeviceModel::setResult(int row, const QString &text)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].result = text;
    emit dataChanged(index(row, 3), index(row, 3));
}

void BvApplyToDeviceModel::setResultFor(quint64 deviceId, const QString &text)
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).deviceId == deviceId)
            setResult(i, text);
}

int BvApplyToDeviceModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int BvApplyToDeviceModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 4; }

QVariant BvApplyToDeviceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ApplyToDevice &r = m_rows.at(index.row());
    if (role == CheckRole && index.column() == 0)
        return m_checked.contains(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 1: return r.name;
    case 2: return r.usable ? 1 : 0;
    case 3: return r.result;
    default: return {};
    }
}

bool BvApplyToDeviceModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() != 0 || role != CheckRole)
        return false;
    // A row checked twice counts once, or the header would read "all" too early.
    if (value.toInt() == 2) {
        if (!m_checked.contains(index.row()))
            m_checked << index.row();
    } else {
        m_checked.removeOne(index.row());
    }
    emit dataChanged(index, index);
    reportChecks();
    return true;
}

QVariant BvApplyToDeviceModel::headerData(int section, Qt::Orientation o, int role) const
{
    static const int ids[] = {157, 1440, 268, 1441};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3)
        return {};
    return LoadStringFromID(ids[section]);
}

Qt::ItemFlags BvApplyToDeviceModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == 0 ? f | Qt::ItemIsUserCheckable : f;
}

void BvApplyToDeviceModel::headerViewStateToTable(int state)
{
    m_checked.clear();
    if (state == 2)
        for (int i = 0; i < m_rows.size(); ++i)
            m_checked << i;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, 0));
    reportChecks();
}

void BvApplyToDeviceModel::reportChecks()
{
    const int n = m_checked.size();
    emit checkStateToHeaderView(n == 0 ? 0 : n == m_rows.size() ? 2 : 1);
}

QList<FaceLibraryRules::DeviceOutcome> BvApplyToDeviceModel::checkedOutcomes(QList<int> *rows) const
{
    QList<int> order = m_checked;
    std::sort(order.begin(), order.end());
    QList<FaceLibraryRules::DeviceOutcome> each;
    for (int row : order) {
        const ApplyToDevice &r = m_rows.at(row);
        each.append({r.name, r.result, r.result == LoadStringFromID(1847) || r.result == LoadStringFromID(1013)});
    }
    if (rows)
        *rows = order;
    return each;
}
