#pragma once
// The record of one device found on the LAN. The multicast search fills the identity, network,
// key and password-rule members; the LAN-search page and the activation dialog edit the
// address, mask and gateway before a network change.
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>

struct DevinceInfo
{
    // What the category and channel counts of a multicast answer make of the device.
    enum Kind { KindUnknown = 0, KindCamera, KindSwitch, KindNvr, KindDvr, KindMixedDvr };

    QString ip;          // wired address (edited before a network change)
    QString originalIp;  // the address before a network change (the network dialog keeps it)
    QString netmask;
    QString gateway;
    QString answeredFrom; // the address the answer came from
    QString dns1, dns2;
    QString userName;
    QString password;
    QString networkMode; // "dhcp" or "static"
    QString p2pId;
    QString mac;
    QString deviceVersion;
    QString deviceName;
    QString deviceType;  // the device's own type text
    quint16 mediaPort = 0;
    quint16 webPort = 0;
    quint32 channelNum = 0;
    quint32 analogChannelNum = 0;
    quint64 deviceTypeUll = 0;
    int category = -1;   // multicast DevCategory; -1 when none was read
    Kind kind = KindUnknown;
    bool activated = false;
    bool wiredConnected = false;
    bool passwordEnc = false;
    // What the LAN-search page adds: the vendor value of its search (0 the family's own, 3
    // ONVIF), and the device's answer to its input-limits query.
    int searchKind = 0;
    bool rangeReply = false;
    bool supportRecoverPassword = false;
    bool useRecoverPassword = false;
    bool firstLogin = false;
    // The multicast answer's dev_id and the key text of the datagram that carried it; both
    // address and seal every later request to this device. Empty for other searches.
    QByteArray devId;
    QByteArray devKey;
    // The device's password rule.
    quint32 pwdMinLength = 0;
    quint32 pwdMaxLength = 0;
    quint32 pwdClassCount = 0;
    QStringList pwdClasses;
    QString pwdSpecialSet;
};
typedef DevinceInfo DEV_INFO_S;
Q_DECLARE_METATYPE(DevinceInfo)
