#include "switches/bvEventHandlingModel.h"

#include "base/XmlLanguage.h"
#include "switches/SwitchJson.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "settings/BvAppSettings.h"
#include "switches/bvSwitchAlarmEventTable.h"
#include "widgets/messages/Model_MsgHelper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <climits>

namespace {

using SwitchJson::present;
using SwitchJson::text;

bvEventHandlingModel::Services defaultServices()
{
    bvEventHandlingModel::Services s;
    s.deviceById = [](quint64 id) -> DeviceIteminfo * {
        for (DeviceIteminfo *d : DeviceObjectServices::registry().allDevices())
            if (d && quint64(d->ID) == id)
                return d;
        return nullptr;
    };
    s.toastEdition = [] {
        const BvAppSettings *settings = BvAppSettings::instance();
        return settings && settings->isEdition(7);
    };
    s.toast = [](const QString &t) { Msg().Popup(t, 0, false, false, 3000, true); };
    s.load = [] {
        bvSwitchAlarmEventTable table;
        return table.getAlarmEvent();
    };
    s.save = [](const QMap<quint64, QList<EventHandling>> &events) {
        bvSwitchAlarmEventTable table;
        return table.addAlarmEvent(events);
    };
    return s;
}

bvEventHandlingModel *s_instance = nullptr;

}  // namespace

bvEventHandlingModel::bvEventHandlingModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_services(defaultServices())
{
    m_headers << tr(" ") << LoadStringFromID(157) << LoadStringFromID(1500) << LoadStringFromID(2009)
              << LoadStringFromID(2010) << LoadStringFromID(2011);
}

bvEventHandlingModel *bvEventHandlingModel::instance()
{
    if (!s_instance) {
        s_instance = new bvEventHandlingModel(QCoreApplication::instance());
        QObject::connect(s_instance, &QObject::destroyed, [] { s_instance = nullptr; });
    }
    return s_instance;
}

qint64 bvEventHandlingModel::timeKeyOf(const QString &time)
{
    QDateTime t = QDateTime::fromString(time, QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    if (!t.isValid())
        return LLONG_MIN;
    t.setTimeSpec(Qt::LocalTime);
    return t.toSecsSinceEpoch();
}

void bvEventHandlingModel::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (!m_services.load)
        return;
    QMap<quint64, QList<EventHandling>> stored = m_services.load();
    // Rows of this run came first in time; the stored ones go before them.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        for (EventHandling &r : it.value())
            r.timeKey = timeKeyOf(r.time);
        it.value().append(m_events.value(it.key()));
        m_events.insert(it.key(), it.value());
    }
}

void bvEventHandlingModel::insertSorted(QList<EventHandling> &rows, const EventHandling &row) const
{
    // Newest first; a row joins after the rows of its own time, so equal times keep their order.
    const auto at = std::upper_bound(rows.begin(), rows.end(), row.timeKey,
                                     [](qint64 key, const EventHandling &r) { return key > r.timeKey; });
    rows.insert(at, row);
}

void bvEventHandlingModel::emitStatus(quint64 deviceId, int status)
{
    if (DeviceIteminfo *d = m_services.deviceById ? m_services.deviceById(deviceId) : nullptr)
        emit d->sendSwitchStatus(status);
}

int bvEventHandlingModel::AnalysisAlarmEvent(DeviceIteminfo *dev, const QJsonObject &report)
{
    return dev ? analyse(quint64(dev->ID), dev->Name, report) : 0;
}

int bvEventHandlingModel::analyse(quint64 deviceId, const QString &deviceName, const QJsonObject &report)
{
    ensureLoaded();
    const QJsonObject data = report.value(QLatin1String("data")).toObject();
    const QJsonArray list = data.value(QLatin1String("alarm_list")).toArray();
    const QJsonValue firstValue = data.value(QLatin1String("first_flag"));
    const bool first = firstValue.isBool() && firstValue.toBool();
    QMap<int, SwitchPortState> &ports = m_ports[deviceId];
    if (first)
        ports.clear();
    const QString source = QStringLiteral("Switch Device:%1").arg(deviceName);
    QList<EventHandling> added;
    for (const QJsonValue &v : list) {
        const QJsonObject alarm = v.toObject();
        const QString time = text(alarm, "time");
        const qint64 key = timeKeyOf(time);
        const auto add = [&](int port, const QString &info, const QString &content) {
            if (added.size() >= kMaxReportRows)
                return;
            EventHandling r;
            r.port = port;
            r.time = time;
            r.source = source;
            r.portInfo = info;
            r.eventContent = content;
            r.timeKey = key;
            added << r;
        };
        if (!first)
            for (const QJsonValue &s : alarm.value(QLatin1String("system_alarm")).toArray())
                add(-1, QString(), text(s.toObject(), "poe_power"));
        for (const QJsonValue &p : alarm.value(QLatin1String("port_alarm")).toArray()) {
            const QJsonObject e = p.toObject();
            const QJsonValue portValue = e.value(QLatin1String("port"));
            const int port = portValue.isDouble() ? portValue.toInt() : 0;
            const QString category = text(e, "port_category");
            const QString info = category == QLatin1String("poe") ? QStringLiteral("Port:Eth%1").arg(port)
                                                                   : QStringLiteral("Port:G1");
            QString content;
            if (present(e, "poe_state")) {
                content = text(e, "poe_state") == QLatin1String("poe close") ? QStringLiteral("Port POE power-off alarm")
                                                                              : QStringLiteral("Port POE power-on alarm");
                ports.insert(port, {port, QStringLiteral("alarm"), category, first});
            }
            if (present(e, "link_state")) {
                const QString link = text(e, "link_state");
                content = link == QLatin1String("offline") ? QStringLiteral("Network port disconnection alarm")
                                                           : QStringLiteral("Network port connection event");
                ports.insert(port, {port, link, category, first});
            }
            if (!first)
                add(port, info, content);
        }
    }
    if (ports.isEmpty())
        m_ports.remove(deviceId);
    if (!first && !added.isEmpty()) {
        emitStatus(deviceId, 1);
        if (m_services.toastEdition && m_services.toastEdition() && m_services.toast)
            m_services.toast(LoadStringFromID(2012));
    }
    QList<EventHandling> &mine = m_events[deviceId];
    mine.append(added);
    if (!added.isEmpty() && deviceId == m_shown && m_shown != 0) {
        beginResetModel();
        for (const EventHandling &r : added)
            insertSorted(m_rows, r);
        headerState();
        endResetModel();
    }
    return added.size();
}

void bvEventHandlingModel::setCurShowDevice(const QList<EventHandling> &rows, quint64 deviceId)
{
    ensureLoaded();
    m_shown = deviceId;
    if (deviceId == 0)
        return;
    beginResetModel();
    const QList<EventHandling> from = rows.isEmpty() ? m_events.value(deviceId) : rows;
    if (rows.isEmpty())
        m_rows.clear();
    for (const EventHandling &r : from)
        insertSorted(m_rows, r);
    headerState();
    endResetModel();
}

QList<EventHandling> bvEventHandlingModel::getDeviceAlarm(quint64 deviceId)
{
    ensureLoaded();
    return m_events.value(deviceId);
}

void bvEventHandlingModel::clearSelectData()
{
    beginResetModel();
    QList<EventHandling> kept;
    for (const EventHandling &r : m_rows)
        if (r.checkState != 2)
            kept << r;
    const bool removed = kept.size() != m_rows.size();
    if (removed && m_shown != 0)
        emitStatus(m_shown, 0);
    m_rows = kept;
    headerState();
    endResetModel();
    if (m_events.contains(m_shown))
        m_events.insert(m_shown, m_rows);
}

void bvEventHandlingModel::oncheckstatechange(int state)
{
    if (m_rows.isEmpty())
        return;
    for (EventHandling &r : m_rows)
        r.checkState = state;
    emit dataChanged(index(0, 0), index(m_rows.size() - 1, 0), {Qt::CheckStateRole});
}

bool bvEventHandlingModel::saveDataBase()
{
    ensureLoaded();
    return m_services.save ? m_services.save(m_events) : false;
}

void bvEventHandlingModel::headerState()
{
    const int checked = int(std::count_if(m_rows.begin(), m_rows.end(), [](const EventHandling &r) { return r.checkState == 2; }));
    emit checkstatetoheadview(checked == 0 ? 0 : checked == m_rows.size() ? 2 : 1);
}

int bvEventHandlingModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int bvEventHandlingModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_headers.size(); }

QVariant bvEventHandlingModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    const EventHandling &r = m_rows.at(index.row());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return r.checkState;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 1: return index.row() + 1;
    case 2: return r.time;
    case 3: return r.source;
    case 4: return r.portInfo;
    case 5: return r.eventContent;
    default: return QVariant();
    }
}

bool bvEventHandlingModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    m_rows[index.row()].checkState = value.toInt();
    emit dataChanged(index, index, {Qt::CheckStateRole});
    headerState();
    return true;
}

Qt::ItemFlags bvEventHandlingModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant bvEventHandlingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}
