/*
 * Turns the JSON reply of a switch into port and other-device records, and holds the small helpers
 * that compare addresses and MACs. An entry passes through members(), which picks out its raw
 * values, then common(), which converts what both record kinds share; the port number is chosen
 * separately for each kind. A missing or mistyped member becomes a default instead of an error, so
 * a partial reply still gives records. Nothing is kept between calls.
 */
#include "switches/TopologyRecords.h"

#include "base/MacText.h"
#include "switches/SwitchJson.h"

#include <QJsonArray>
#include <QStringList>

namespace {

using SwitchJson::text;

// A number, or a numeric string, as an unsigned 64-bit value; anything else 0.
quint64 unsigned64(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The range is tested before the cast, since converting a double outside the target's
        // range is undefined in C++; the upper bound is 2^64. NaN fails the comparison and gives
        // 0, and a fraction is cut: 3.9 gives 3.
        return d > 0 && d < 1.8446744073709552e19 ? quint64(d) : 0;
    }
    if (v.isString()) {
        bool ok = false;
        // Base 0 lets the prefix decide: "0x10" reads as 16 and "10" as 10. A string also keeps
        // digits that a double would round above 2^53.
        const quint64 n = v.toString().trimmed().toULongLong(&ok, 0);
        return ok ? n : 0;
    }
    return 0;
}

// Keeps the low 32 bits: 4294967297 gives 1.
unsigned unsigned32(const QJsonValue &v) { return unsigned(unsigned64(v) & 0xFFFFFFFFu); }


}  // namespace

// The kind sits in bits 40 to 43: 0x70000000000 shifted by 40 is 7, a switch. Zero is taken out
// first, or it would land in the default as a DVR; it is also what unsigned64 gives for an
// unreadable type.
int BvTopologyRead::nodeType(quint64 t)
{
    if (t == 0)
        return kTopoOther;
    switch (int((t >> 40) & 15)) {
    case 3: return kTopoNvr;
    case 4: return kTopoIpc;
    case 7: return kTopoSwitch;
    default: return kTopoDvr;  // 5, 6 and every class without a kind of its own
    }
}

QString BvTopologyRead::typeLabel(int type)
{
    switch (type) {
    case kTopoSwitch: return QStringLiteral("Switch device");
    case kTopoNvr: return QStringLiteral("NVR");
    case kTopoDvr: return QStringLiteral("DVR");
    case kTopoIpc: return QStringLiteral("IPC");
    case kTopoSilentSwitch: return QStringLiteral("Unknown Switch");
    case kTopoUnknown: return QStringLiteral("Unknown");
    case kTopoOther: return QStringLiteral("Other");
    default: return QStringLiteral("Network node");
    }
}

namespace {

// One entry's members.
struct Members
{
    // A slot whose key the entry lacks stays a default QJsonValue, which is null and not
    // undefined; given() therefore tests for both.
    QJsonValue index, port_name, dev_ip, dev_mac, dev_name, dev_ver, dev_type, media_port, web_port, is_activated;
};

Members members(const QJsonObject &o)
{
    // One pass over the entry's members: a switch writes about ten, and every lookup by key
    // would search them again.
    static const struct
    {
        QLatin1String key;
        // A pointer to member, so that one loop can fill whichever slot the key names.
        QJsonValue Members::*slot;
    } table[] = {{QLatin1String("index"), &Members::index},       {QLatin1String("port_name"), &Members::port_name},
                 {QLatin1String("dev_ip"), &Members::dev_ip},     {QLatin1String("dev_mac"), &Members::dev_mac},
                 {QLatin1String("dev_name"), &Members::dev_name}, {QLatin1String("dev_ver"), &Members::dev_ver},
                 {QLatin1String("dev_type"), &Members::dev_type}, {QLatin1String("media_port"), &Members::media_port},
                 {QLatin1String("web_port"), &Members::web_port}, {QLatin1String("is_activated"), &Members::is_activated}};
    Members m;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        const QString key = it.key();
        for (const auto &t : table)
            if (key.size() == t.key.size() && key == t.key) {
                m.*t.slot = it.value();
                break;
            }
    }
    return m;
}

QString str(const QJsonValue &v) { return v.isString() ? v.toString() : QString(); }
bool given(const QJsonValue &v) { return !v.isUndefined() && !v.isNull(); }

// Names come as Base64 of UTF-8; what is not Base64 decodes to what the decoder makes of it.
QString decoded(const QJsonValue &v) { return QString::fromUtf8(QByteArray::fromBase64(str(v).toLatin1())); }

// Three states: 2 when the member is absent or null, 1 for true, 0 for everything else. A number 1
// is not a boolean and gives 0.
int activatedOf(const QJsonValue &v)
{
    if (!given(v))
        return 2;
    return v.isBool() && v.toBool() ? 1 : 0;
}

// Fills the fields both record kinds have by the same name; the caller sets port, and for a port
// entry index and port_name too.
template <typename Entry>
void common(const Members &m, Entry &e)
{
    e.dev_ip = str(m.dev_ip);
    e.dev_mac = bvMacText(str(m.dev_mac));
    e.dev_name = decoded(m.dev_name);
    e.dev_ver = str(m.dev_ver);
    e.dev_type = BvTopologyRead::nodeType(unsigned64(m.dev_type));
    e.is_activated = activatedOf(m.is_activated);
}

}  // namespace

namespace {

void portEntryFrom(const Members &m, _PortdevInfo &e)
{
    // An index that is not a whole number, such as the text "3", becomes 0.
    e.index = m.index.isDouble() ? m.index.toInt() : 0;
    e.port_name = str(m.port_name);
    common(m, e);
    // Presence decides, not the value: a web_port of 0 beside a media_port of 8000 gives 0.
    // otherEntry prefers the two in the opposite order.
    e.port = given(m.web_port) ? unsigned32(m.web_port) : given(m.media_port) ? unsigned32(m.media_port) : 0;
}

}  // namespace

_PortdevInfo BvTopologyRead::portEntry(const QJsonObject &o)
{
    _PortdevInfo e;
    portEntryFrom(members(o), e);
    return e;
}

_otherdevInfo BvTopologyRead::otherEntry(const QJsonObject &o)
{
    const Members m = members(o);
    _otherdevInfo e;
    common(m, e);
    e.port = given(m.media_port) ? unsigned32(m.media_port) : given(m.web_port) ? unsigned32(m.web_port) : 0;
    return e;
}

BvSwitchAnswer BvTopologyRead::answer(const QJsonObject &reply)
{
    BvSwitchAnswer a;
    // toObject() and toArray() give empty containers for a missing or wrong type, so a reply
    // without data yields an empty answer.
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    const QJsonArray others = data.value(QLatin1String("other_dev")).toArray();
    const QJsonArray ports = data.value(QLatin1String("port_dev")).toArray();
    // The limit holds for each array separately; entries beyond it are dropped.
    for (int i = 0; i < others.size() && i < kMaxEntries; ++i)
        a.others.append(otherEntry(others.at(i).toObject()));
    for (int i = 0; i < ports.size() && i < kMaxEntries; ++i) {
        // Read into its place in the port's list: no copy of every entry.
        const Members m = members(ports.at(i).toObject());
        // The key follows the same rule as the index in portEntryFrom, so both agree. Entries with
        // the same index gather in one list in reply order, and the reference is used only until
        // the next insertion into the map.
        QList<_PortdevInfo> &list = a.ports[m.index.isDouble() ? m.index.toInt() : 0];
        list.append(_PortdevInfo());
        portEntryFrom(m, list.last());
    }
    return a;
}

// Drops index and port_name; port is copied as chosen for the port entry, web_port first.
_otherdevInfo BvTopologyRead::otherOf(const _PortdevInfo &e)
{
    _otherdevInfo o;
    o.dev_ip = e.dev_ip;
    o.dev_mac = e.dev_mac;
    o.dev_name = e.dev_name;
    o.dev_ver = e.dev_ver;
    o.dev_type = e.dev_type;
    o.port = e.port;
    o.is_activated = e.is_activated;
    return o;
}

QString BvTopologyRead::addressKey(const QString &address)
{
    const QStringList parts = address.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return address.trimmed();
    QStringList out;
    for (const QString &p : parts) {
        bool ok = false;
        // Base 10 is explicit, so "010" is ten and not octal eight.
        const int n = p.toInt(&ok, 10);
        if (!ok || n < 0 || p.isEmpty())
            return address.trimmed();
        out << QString::number(n);
    }
    return out.join(QLatin1Char('.'));
}

// The caller passes mac in the form bvMacText gives, as only the reply's side is converted here. A
// result that merely contains "success" is accepted.
bool BvTopologyRead::channelsHoldMac(const QJsonObject &reply, const QString &mac)
{
    if (!text(reply, "result").contains(QLatin1String("success")))
        return false;
    const QJsonObject channels =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("channel_info")).toObject();
    // channel_info is an object with one member for each channel; only the values are read, not
    // their keys.
    for (auto it = channels.begin(); it != channels.end(); ++it)
        if (bvMacText(text(it.value().toObject(), "mac_address")) == mac)
            return true;
    return false;
}
