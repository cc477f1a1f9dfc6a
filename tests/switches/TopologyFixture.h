#pragma once
// Switch broadcast answers written as small tables: which device a switch sees on which port.
#include "switches/BvSwitchTopology.h"

#include <QJsonArray>
#include <QJsonObject>

#include <vector>

namespace topo {

struct Seen
{
    int port;
    const char *mac;  // ":" form, as a switch writes it
    int type;         // node type of the device
    const char *ip = "10.0.0.1";
};

inline quint64 devTypeOf(int nodeType)
{
    switch (nodeType) {
    case kTopoSwitch: return quint64(7) << 40;
    case kTopoNvr: return quint64(3) << 40;
    case kTopoDvr: return quint64(5) << 40;
    case kTopoIpc: return quint64(4) << 40;
    default: return 0;
    }
}

inline QJsonObject answer(const std::vector<Seen> &ports, const std::vector<Seen> &others = {})
{
    QJsonArray p, o;
    for (const Seen &s : ports)
        p.append(QJsonObject{{"index", s.port}, {"port_name", QStringLiteral("Port%1").arg(s.port)},
                             {"dev_ip", s.ip}, {"dev_mac", s.mac},
                             {"dev_name", QString::fromLatin1(QByteArray(s.mac).toBase64())},
                             {"dev_ver", "V1"}, {"dev_type", double(devTypeOf(s.type))}});
    for (const Seen &s : others)
        o.append(QJsonObject{{"dev_ip", s.ip}, {"dev_mac", s.mac}, {"dev_type", double(devTypeOf(s.type))}});
    return QJsonObject{{"result", "success"}, {"data", QJsonObject{{"port_dev", p}, {"other_dev", o}}}};
}

// An answering switch: its "-" MAC, ports and answer.
inline BvSwitchSource source(const char *mac, unsigned ports, quint64 id = 1)
{
    BvSwitchSource s;
    s.deviceId = id;
    s.mac = QString::fromLatin1(mac).replace(':', '-');
    s.name = QStringLiteral("sw ") + s.mac;
    s.address = QStringLiteral("192.168.0.%1").arg(id);
    s.ports = ports;
    return s;
}

inline QString dash(const char *mac) { return QString::fromLatin1(mac).replace(':', '-'); }

}  // namespace topo
