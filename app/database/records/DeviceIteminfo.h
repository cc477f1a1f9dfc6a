#pragma once
// The least of the device object that the device table reads and writes (the device objects
// issue grows it with login, status and timers).
#include <QObject>
#include <QString>

class DeviceIteminfo : public QObject
{
    Q_OBJECT
public:
    explicit DeviceIteminfo(bool createNow = false, QObject *parent = nullptr) : QObject(parent)
    {
        (void)createNow;
    }

    qint64 ID = 0;
    quint64 GroupID = 0;
    QString Name;
    QString Address;
    QString EquipmentType;
    QString AgreementType;
    QString User;      // plain in the object, transformed in the table
    QString Password;  // plain in the object, transformed in the table
    QString DeviceID;
    QString P2PID;
    qint32 LoginType = 0;
    qint32 FactoryType = 0;  // VendorType: 0 own, 1 and 2 other vendors, 3 ONVIF
    qint32 IDType = 0;
    qint32 DevType = 10;
    bool encode = true;
    bool IsVirtualDevice = false;
    bool SupportFaceOP = false;
    bool EnableHttpCheck = false;
    quint32 ChannelNum = 0;
    quint32 AnalogNum = 0;
    quint16 Port = 0;
    quint16 WebPort = 80;
    quint16 MediaPort = 9000;
    bool bP2P = false;
    QString LastLoginTime;
};
