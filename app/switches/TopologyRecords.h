#pragma once
// What the switches' broadcast answers say: the device seen behind a port, the device seen on
// no port, a place behind a switch port, and the node types of the topology. Plain values; the
// readers never throw and take every missing or mistyped member as its empty value.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// Node types of the topology.
enum BvTopologyNodeType {
    kTopoNetNode = 0,        // the placeholder above the tree
    kTopoSwitch = 1,         // a switch (every answering device is drawn as one)
    kTopoNvr = 2,
    kTopoDvr = 3,
    kTopoIpc = 4,
    kTopoSilentSwitch = 5,   // a switch that did not answer
    kTopoUnknown = 6,        // an unmanaged switch the build had to assume
    kTopoOther = 7,
};

// One device seen behind a port of an answering switch.
struct _PortdevInfo
{
    int index = 0;  // the port on the answering switch
    QString port_name;
    QString dev_ip;
    QString dev_mac;  // "-" form
    QString dev_name; // plain text, decoded from Base64
    QString dev_ver;
    int dev_type = kTopoOther;
    unsigned port = 0;  // web port, else media port, else 0
    int is_activated = 2;  // 1 true, 0 false, 2 not said
};

// One device an answering switch sees on no port.
struct _otherdevInfo
{
    QString dev_ip;
    QString dev_mac;
    QString dev_name;
    QString dev_ver;
    int dev_type = kTopoOther;
    unsigned port = 0;  // media port, else web port, else 0
    int is_activated = 2;
};

// A place behind a switch port.
struct BvRoute_index
{
    QString sw_mac;
    int port = 0;
    bool operator<(const BvRoute_index &o) const { return sw_mac < o.sw_mac || (sw_mac == o.sw_mac && port < o.port); }
    bool operator==(const BvRoute_index &o) const { return sw_mac == o.sw_mac && port == o.port; }
};
inline uint qHash(const BvRoute_index &r, uint seed = 0) { return qHash(r.sw_mac, seed) ^ uint(r.port); }

// One answer read: its port entries by port (each list in answer order) and its other entries.
struct BvSwitchAnswer
{
    QMap<int, QList<_PortdevInfo>> ports;
    QList<_otherdevInfo> others;
};

namespace BvTopologyRead {
// The node type of a device-type number (bits 40 to 43 give the class).
int nodeType(quint64 devType);
// The type label of a node type ("Switch device", "NVR", ...).
QString typeLabel(int type);
_PortdevInfo portEntry(const QJsonObject &entry);
_otherdevInfo otherEntry(const QJsonObject &entry);
// The whole answer ("data" with "port_dev" and "other_dev"); the counts are bounded, entries
// past the bound are dropped.
BvSwitchAnswer answer(const QJsonObject &reply);
_otherdevInfo otherOf(const _PortdevInfo &e);
// An address compared as the operator types it: every octet without its leading zeros, so
// that "192.168.001.010" and "192.168.1.10" are one address.
QString addressKey(const QString &address);

// Whether a recorder's IP channels ("data"/"channel_info", each with "mac_address") hold a
// camera of that MAC ("-" form); only an answer whose "result" says success counts.
bool channelsHoldMac(const QJsonObject &reply, const QString &mac);

constexpr int kMaxEntries = 65536;
}  // namespace BvTopologyRead
