#include "aiscenepage/bvSceneSetupModels.h"

#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

using namespace scene_setup;

namespace {
constexpr int kChannelColumns = 5;
constexpr int kGroupColumns = 8;
constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

const struct
{
    const char *device;
    int text;
} kTypes[] = {{"Person", 1661}, {"Vehicle", 1627}, {"Motion", 146}};

QJsonArray arrayOf(const QVariant &v)
{
    if (v.userType() == QMetaType::QJsonArray)
        return v.toJsonArray();
    if (v.userType() == QMetaType::QVariantList)
        return QJsonArray::fromVariantList(v.toList());
    return QJsonArray();
}

QStringList shownList(const QJsonArray &a)
{
    QStringList out;
    for (const QJsonValue &v : a)
        out << outputShown(v.toString());
    return out;
}

QJsonArray storedArray(const QStringList &shown)
{
    QJsonArray out;
    for (const QString &s : shown)
        out.append(outputStored(s));
    return out;
}

// The outputs a Range descriptor offers: its "items" object's own "items" array.
QJsonArray offered(const QVariant &descriptor)
{
    return descriptor.toJsonObject().value(QLatin1String("items")).toObject().value(QLatin1String("items")).toArray();
}

QString groupKey(int row) { return QStringLiteral("Group%1").arg(row + 1); }

QString alarmKey(const char *prefix, const char *name) { return QLatin1String(prefix) + QLatin1String(name); }

// The alarm column of both tables (buzzer, latch time, chosen and offered outputs), under the
// keys <prefix>buzzer, <prefix>latch_time and <prefix>alarm_out.
QVariant alarmCell(const QMap<QString, QVariant> &range, const QMap<QString, QVariant> &value, const char *prefix,
                   int role)
{
    switch (role) {
    case ValueRole: return value.value(alarmKey(prefix, "buzzer")).toString();
    case LatchRole: return value.value(alarmKey(prefix, "latch_time")).toString();
    case OutputsRole: return shownList(arrayOf(value.value(alarmKey(prefix, "alarm_out"))));
    case OfferedRole: return shownList(offered(range.value(alarmKey(prefix, "alarm_out"))));
    default: return QVariant();
    }
}

bool storeAlarmCell(QMap<QString, QVariant> &value, const char *prefix, int role, const QVariant &v)
{
    switch (role) {
    case ValueRole: value.insert(alarmKey(prefix, "buzzer"), v.toString()); return true;
    case LatchRole: value.insert(alarmKey(prefix, "latch_time"), v.toString()); return true;
    case OutputsRole: value.insert(alarmKey(prefix, "alarm_out"), storedArray(v.toStringList())); return true;
    default: return false;
    }
}

// A whole column changed: rows 0 to the last value row, held to the rows the table has (a view
// must never get an index past its end).
void columnChanged(QAbstractTableModel *model, int column, int valueRows)
{
    const int last = qMin(valueRows, model->rowCount()) - 1;
    if (last >= 0)
        emit model->dataChanged(model->index(0, column), model->index(last, column));
}
}  // namespace

namespace scene_setup {
QString outputShown(const QString &device)
{
    QString s = device;
    if (s.contains(QLatin1String("Local")))
        return s.replace(QLatin1String("Local"), LoadStringFromID(1660));
    if (s.contains(QLatin1String("CH")))
        return s.replace(QLatin1String("CH"), LoadStringFromID(1573));
    return s;
}

QString outputStored(const QString &shown)
{
    QString s = shown;
    const QString local = LoadStringFromID(1660), ch = LoadStringFromID(1573);
    if (!local.isEmpty() && s.contains(local))
        return s.replace(local, QLatin1String("Local"));
    if (!ch.isEmpty() && s.contains(ch))
        return s.replace(ch, QLatin1String("CH"));
    return s;
}

QString typeShown(const QString &device)
{
    for (const auto &t : kTypes)
        if (device == QLatin1String(t.device))
            return LoadStringFromID(t.text);
    return device;
}

QString typeStored(const QString &shown)
{
    for (const auto &t : kTypes)
        if (shown == LoadStringFromID(t.text))
            return QLatin1String(t.device);
    return shown;
}

QString channelShown(const QString &device) { return QString(device).replace(QLatin1String("CH"), LoadStringFromID(1573)); }
}  // namespace scene_setup

// ---- channels ----

bvSceneChannelModel::bvSceneChannelModel(QObject *parent) : QAbstractTableModel(parent) {}

int bvSceneChannelModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rangeMap.size(); }

int bvSceneChannelModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kChannelColumns; }

QVariant bvSceneChannelModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model() || !m_pCurDevice)
        return QVariant();
    const QString key = m_pCurDevice->getBoardChName(index.row());
    const QMap<QString, QVariant> range = m_rangeMap.value(key), value = m_valueMap.value(key);
    if (role == Qt::TextAlignmentRole)
        return kCentred;
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole)
            return channelShown(QStringLiteral("CH%1").arg(index.row() + 1));
        break;
    case 1:
        if (role == ValueRole)
            return value.value(QStringLiteral("channel_switch")).toBool();
        if (role == EnableRole)
            return value.value(QStringLiteral("channel_group"), 0).toInt() == -1;
        break;
    case 2:
        if (role == ValueRole)
            return value.value(QStringLiteral("channel_capacity")).toInt();
        break;
    case 3:
        if (role == EnableRole)
            return value.value(QStringLiteral("chn_set_enable")).toBool();
        break;
    case 4:
        if (role == EnableRole)
            return value.value(QStringLiteral("chn_set_enable")).toBool();
        return alarmCell(range, value, "chn_", role);
        break;
    default: break;
    }
    return QVariant();
}

bool bvSceneChannelModel::setData(const QModelIndex &index, const QVariant &v, int role)
{
    if (!index.isValid() || !m_pCurDevice)
        return false;
    const QString key = m_pCurDevice->getBoardChName(index.row());
    QMap<QString, QVariant> range = m_rangeMap.value(key), value = m_valueMap.value(key);
    bool stored = true;
    const int c = index.column();
    if (c == 1 && role == ValueRole)
        value.insert(QStringLiteral("channel_switch"), v.toBool());
    else if (c == 2 && role == ValueRole)
        value.insert(QStringLiteral("channel_capacity"), v.toInt());
    else
        stored = c == 4 && storeAlarmCell(value, "chn_", role, v);
    m_rangeMap.insert(key, range);
    m_valueMap.insert(key, value);
    emit dataChanged(index, index);
    return stored;
}

Qt::ItemFlags bvSceneChannelModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1)
        f |= Qt::ItemIsUserCheckable;
    else if (index.column() == 2)
        f |= Qt::ItemIsEditable;
    return f;
}

void bvSceneChannelModel::resetModel()
{
    beginResetModel();
    endResetModel();
}

void bvSceneChannelModel::changeEnableStateSlot(bool state)
{
    for (auto it = m_valueMap.begin(); it != m_valueMap.end(); ++it)
        if (it.value().value(QStringLiteral("channel_group"), 0).toInt() == -1)
            it.value().insert(QStringLiteral("channel_switch"), state);
    columnChanged(this, 1, m_valueMap.size());
}

void bvSceneChannelModel::setGroupChannel(QString group, QString channel, int state)
{
    const QString key = channel.replace(LoadStringFromID(1573), QLatin1String("CH"));
    auto it = m_valueMap.find(key);
    if (it == m_valueMap.end() || it.value().isEmpty())
        return;
    if (state == Qt::Checked)
        it.value().insert(QStringLiteral("channel_group"), group.toInt());
    else if (state == Qt::Unchecked)
        it.value().insert(QStringLiteral("channel_group"), -1);
    columnChanged(this, 1, m_valueMap.size());
}

// ---- groups ----

bvSceneGroupModel::bvSceneGroupModel(QObject *parent) : QAbstractTableModel(parent) {}

int bvSceneGroupModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rangeMap.size(); }

int bvSceneGroupModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kGroupColumns; }

QVariant bvSceneGroupModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    const QString key = groupKey(index.row());
    const QMap<QString, QVariant> range = m_rangeMap.value(key), value = m_valueMap.value(key);
    if (role == Qt::TextAlignmentRole)
        return kCentred;
    const int c = index.column();
    if (c == 0 && role == Qt::DisplayRole)
        return QString(key).replace(QLatin1String("Group"), LoadStringFromID(1648));
    if (c == 2 && role == ValueRole)
        return value.value(QStringLiteral("group_switch")).toBool();
    if (c == 3 && role == ValueRole)
        return value.value(QStringLiteral("group_capacity")).toInt();
    if (c == 4 && role == ValueRole)
        return value.value(QStringLiteral("start_time")).toString();
    if (c == 5 && role == ValueRole)
        return value.value(QStringLiteral("end_time")).toString();
    if (c == 6 && role == ValueRole)
        return typeShown(value.value(QStringLiteral("alarm_type")).toString());
    if (c == 6 && role == EnableRole) {
        QStringList types;
        const QJsonArray items =
            range.value(QStringLiteral("alarm_type")).toJsonObject().value(QLatin1String("items")).toArray();
        for (const QJsonValue &t : items)
            for (const auto &known : kTypes)
                if (t.toString() == QLatin1String(known.device))
                    types << LoadStringFromID(known.text);
        return types;
    }
    if (c == 7)
        return alarmCell(range, value, "grp_", role);
    return QVariant();
}

bool bvSceneGroupModel::setData(const QModelIndex &index, const QVariant &v, int role)
{
    if (!index.isValid())
        return false;
    const QString key = groupKey(index.row());
    QMap<QString, QVariant> range = m_rangeMap.value(key), value = m_valueMap.value(key);
    const int c = index.column();
    bool stored = true;
    if (c == 2 && role == ValueRole)
        value.insert(QStringLiteral("group_switch"), v.toBool());
    else if (c == 3 && role == ValueRole)
        value.insert(QStringLiteral("group_capacity"), v.toInt());
    else if (c == 4 && role == ValueRole)
        value.insert(QStringLiteral("start_time"), v.toString());
    else if (c == 5 && role == ValueRole)
        value.insert(QStringLiteral("end_time"), v.toString());
    else if (c == 6 && role == ValueRole)
        value.insert(QStringLiteral("alarm_type"), typeStored(v.toString()));
    else
        stored = c == 7 && storeAlarmCell(value, "grp_", role, v);
    m_rangeMap.insert(key, range);
    m_valueMap.insert(key, value);
    emit dataChanged(index, index);
    return stored;
}

Qt::ItemFlags bvSceneGroupModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() >= 2 && index.column() <= 6)
        f |= Qt::ItemIsEditable;
    return f;
}

void bvSceneGroupModel::resetModel()
{
    beginResetModel();
    endResetModel();
}

void bvSceneGroupModel::changeEnableStateSlot(bool state)
{
    for (auto it = m_valueMap.begin(); it != m_valueMap.end(); ++it)
        it.value().insert(QStringLiteral("group_switch"), state);
    columnChanged(this, 2, m_valueMap.size());
}

void bvSceneGroupModel::changeTypeSlot(QString type)
{
    for (auto it = m_valueMap.begin(); it != m_valueMap.end(); ++it) {
        const QJsonArray items =
            m_rangeMap.value(it.key()).value(QStringLiteral("alarm_type")).toJsonObject().value(QLatin1String("items")).toArray();
        for (const QJsonValue &t : items)
            if (t.toString() == type) {
                it.value().insert(QStringLiteral("alarm_type"), type);
                break;
            }
    }
    columnChanged(this, 6, m_valueMap.size());
}
