/*
 * Turns a switch's JSON replies into one record per port and renders those records as table cells.
 * The two merge functions write separate fields of the same record, so port information and port
 * status can arrive in either order. The filled map goes to AddStatusInfo, which replaces the
 * model's whole content. From then on data() finds the record for a row, and cell() picks the
 * field by model kind and column, sending counters through countText or rateText.
 */
#include "switches/config/SwitchStatusModels.h"

#include "base/XmlLanguage.h"
#include "switches/SwitchJson.h"

#include <QJsonArray>

// Zeroes the eight traffic counters and leaves the port number, names, peer and link fields as
// they are.
void _BvPortStatistics::clearCounters()
{
    sendBytes = sendRate = sendRatePeak = sendMessages = 0;
    receiveMessages = receiveBytes = receiveRate = receiveRatePeak = 0;
}

namespace SwitchStatus {

QString countText(quint64 value)
{
    const QString digits = QString::number(value);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is still to come: 1234567 has seven
        // digits, so commas precede i = 1 and i = 4, giving 1,234,567. Without the i > 0 test,
        // 123456 would start with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

QString rateText(quint64 bytesPerSecond)
{
    // Counters arrive in bytes, while the text is in bits with steps of 1024: 1000000 bytes are
    // 8000000 bits, shown as 7.63Mbps. The comparisons are strict, so exactly 1024 bits still
    // print as a plain number.
    const quint64 b = bytesPerSecond * 8;
    if (b > (1ULL << 30))
        return QStringLiteral("%1Gbps").arg(double(b) / double(1ULL << 30), 0, 'f', 2);
    if (b > (1ULL << 20))
        return QStringLiteral("%1Mbps").arg(double(b) / double(1ULL << 20), 0, 'f', 2);
    if (b > 1024)
        return QStringLiteral("%1Kbps").arg(double(b) / 1024.0, 0, 'f', 2);
    if (b > 0)
        return QString::number(b);
    return QStringLiteral("--");
}

QString peerTypeText(quint64 modelCode)
{
    if (modelCode == 0)
        return QStringLiteral("Unknown");
    // Bits 40 to 43 of the model code carry the device type. For kFourPortModel,
    // 0x4276070000d30411, they are 7, hence SWITCH. Only a code of 0 is Unknown; a type without a
    // case of its own counts as a DVR.
    switch ((modelCode >> 40) & 0xF) {
    case 3: return QStringLiteral("NVR");
    case 4: return QStringLiteral("IPC");
    case 7: return QStringLiteral("SWITCH");
    default: return QStringLiteral("DVR");
    }
}

quint64 readCounter(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The upper bound is 2 to the power 64. Converting a double outside the range of quint64
        // is undefined behaviour, so such values become 0, as do negative ones. Fractions are cut
        // off.
        return d > 0 && d < 18446744073709551616.0 ? quint64(d) : 0;
    }
    if (!v.isString())
        return 0;
    bool ok = false;
    const QString s = v.toString();
    // toULongLong also takes a leading plus sign and surrounding blanks, which is why the loop
    // below checks each character. Empty or overflowing text leaves ok false and ends as 0.
    const quint64 n = s.toULongLong(&ok);
    // Digits only: no sign, no blanks.
    for (QChar c : s)
        if (!c.isDigit())
            return 0;
    return ok ? n : 0;
}

namespace {

QJsonArray dataArray(const QJsonObject &reply, const char *key)
{
    // A missing or wrongly typed level turns into an empty object or array, so the merge loops
    // simply do nothing on such a reply.
    return reply.value(QLatin1String("data")).toObject().value(QLatin1String(key)).toArray();
}

bool flag(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}

int number(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // toInt gives 0 for a number with a fraction, just as for a missing field.
    return v.isDouble() ? v.toInt() : 0;
}

// Finds the record of a port or creates it. A new record gets its port field from the key, so the
// two agree.
_BvPortStatistics &record(PortStatisticsMap &map, int port)
{
    auto it = map.find(port);
    if (it == map.end()) {
        it = map.insert(port, _BvPortStatistics());
        it->port = port;
    }
    return *it;
}

}  // namespace

// Writes rate, switches, name, category and link state only. Peer data and counters from
// mergePortStatus survive, but a number or flag absent from this reply is reset to 0 or false.
void mergePortInfo(PortStatisticsMap &map, const QJsonObject &reply)
{
    for (const QJsonValue &v : dataArray(reply, "port")) {
        const QJsonObject o = v.toObject();
        _BvPortStatistics &p = record(map, number(o, "index"));
        p.portRate = number(o, "port_rate");
        p.poeSwitch = flag(o, "poe_switch");
        p.flowControl = flag(o, "flow_ctrl");
        p.portName = SwitchJson::text(o, "port_name");
        p.portCategory = SwitchJson::text(o, "port_category");
        p.linkState = SwitchJson::text(o, "link_state");
    }
}

void mergePortStatus(PortStatisticsMap &map, const QJsonObject &reply)
{
    for (const QJsonValue &v : dataArray(reply, "port_info")) {
        const QJsonObject o = v.toObject();
        _BvPortStatistics &p = record(map, number(o, "index"));
        p.alias = SwitchJson::text(o, "alias");
        p.ip = SwitchJson::text(o, "ip");
        // device_type is read like a counter because a 64-bit code sent as text keeps all its
        // bits, while a double is exact only up to 2 to the power 53.
        p.peerType = peerTypeText(readCounter(o.value(QLatin1String("device_type"))));
        p.outputPower = SwitchJson::text(o, "output_power");
        p.sendBytes = readCounter(o.value(QLatin1String("send_bytes")));
        p.sendRate = readCounter(o.value(QLatin1String("send_rate")));
        p.sendRatePeak = readCounter(o.value(QLatin1String("sendrate_peak")));
        p.sendMessages = readCounter(o.value(QLatin1String("send_messages")));
        p.receiveMessages = readCounter(o.value(QLatin1String("receive_messages")));
        p.receiveBytes = readCounter(o.value(QLatin1String("receive_bytes")));
        p.receiveRate = readCounter(o.value(QLatin1String("receive_rate")));
        p.receiveRatePeak = readCounter(o.value(QLatin1String("receiverate_peak")));
    }
}

}  // namespace SwitchStatus

using namespace SwitchStatus;

// The titles fix the column count, and their order must match the columns in cell(). An unknown
// kind gets no titles and so no columns.
bvDevStatusModel::bvDevStatusModel(int kind, QObject *parent) : QAbstractTableModel(parent), m_kind(kind)
{
    switch (kind) {
    case Peers:
        m_titles = QStringList{"Port Name", "Peer Device Type", "Peer Ip Address", "Alias Of Peer Device"};
        break;
    case Link: m_titles = QStringList{"Port Name", "Rate", "Duplex", "Flow Control"}; break;
    case Statistics:
        m_titles = QStringList{"Port Name",    "Send Bytes",   "Send Messages", "Receive Bytes",   "Receive Messages",
                               "Send Rate",    "Receive Rate", "Sendrate Peak", "Receiverate Peak"};
        break;
    case ShortStatistics: m_titles = QStringList{"Port Name", "Send Messages", "Receive Messages"}; break;
    case Poe: m_titles = QStringList{"Port Name", "Poe Switch", "Output Power"}; break;
    default: break;
    }
}

int bvDevStatusModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (m_kind != Poe)
        return m_map.size();
    // The category comes from mergePortInfo, so the PoE table has no rows until that reply has
    // been merged.
    int n = 0;
    for (const _BvPortStatistics &p : m_map)
        n += p.portCategory == QLatin1String("poe");
    return n;
}

int bvDevStatusModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_titles.size(); }

QVariant bvDevStatusModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QVariant();
}

QVariant bvDevStatusModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || index.row() >= m_map.size())
        return QVariant();
    // Row r is port r + 1, looked up by its number.
    auto it = m_map.constFind(index.row() + 1);
    if (it == m_map.constEnd())
        return QVariant();
    return cell(*it, index.column());
}

QVariant bvDevStatusModel::cell(const _BvPortStatistics &p, int column) const
{
    // This bound keeps the array lookups below in range, as each title stands for one column.
    if (column >= m_titles.size())
        return QVariant();
    if (column == 0)
        return p.portName;
    auto onOff = [](bool on) { return LoadStringFromID(on ? 1670 : 1671); };
    switch (m_kind) {
    case Peers: return column == 1 ? p.peerType : column == 2 ? p.ip : p.alias;
    case Link:
        // An offline port shows dashes for rate, duplex and flow control alike.
        if (p.linkState == QLatin1String("offline"))
            return QStringLiteral("--");
        if (column == 1) {
            switch (p.portRate) {
            case 1:
                // Rate code 1 depends on the port: self-negotiation on an uplink, 10M on any
                // other.
                return p.portCategory == QLatin1String("uplink") ? QStringLiteral("Self-negotiation")
                                                                 : QStringLiteral("10M");
            case 2: return QStringLiteral("100M");
            case 3: return QStringLiteral("1000M");
            default: return QStringLiteral("Self-negotiation");
            }
        }
        if (column == 2)
            return QStringLiteral("Self-negotiation");
        return onOff(p.flowControl);
    case Statistics: {
        const quint64 counts[] = {p.sendBytes, p.sendMessages, p.receiveBytes, p.receiveMessages};
        const quint64 rates[] = {p.sendRate, p.receiveRate, p.sendRatePeak, p.receiveRatePeak};
        // Columns 1 to 4 are counts and 5 to 8 are rates in title order: column 7, Sendrate Peak,
        // reads rates[2].
        return column <= 4 ? countText(counts[column - 1]) : rateText(rates[column - 5]);
    }
    case ShortStatistics: return countText(column == 1 ? p.sendMessages : p.receiveMessages);
    case Poe: return column == 1 ? onOff(p.poeSwitch) : p.outputPower;
    default: return QVariant();
    }
}

void bvDevStatusModel::AddStatusInfo(PortStatisticsMap map)
{
    // The new map may have other ports and another row count, so views are told to drop everything
    // they hold, selections included.
    beginResetModel();
    m_map = std::move(map);
    endResetModel();
}
