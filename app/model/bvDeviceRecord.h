#pragma once
// The least of the device object that the device table reads and writes, and the upgrade
// notices of single-device login use (the device objects issue grows it with login, status,
// timers and the upgrade checks themselves).
#include "model/bvUpgrade.h"

#include <QJsonObject>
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

    // Device type 4 is an IP camera.
    bool isIPCDevice() const { return DevType == 4; }

    // What the capability record will answer once the device objects exist: the device can be
    // upgraded online over its HTTP API, or through the FTP remote-test channel.
    bool isSupportHttpUpgrade() const { return SupportHttpUpgrade; }
    bool isSupportFtpUpgrade() const { return SupportFtpUpgrade; }

    bvUpgrade *getUpgrade() { return &m_upgrade; }

    // Starts a manual upgrade check: clears the automatic-check flag and asks the device. The
    // request itself comes with the device objects; until then it is only counted. The answer
    // arrives later through upgradeByDevLogin or FtpUpgradeData.
    virtual void upgradeDev(bool)
    {
        m_upgrade.setAutoCheck(false);
        ++m_upgradeChecks;
    }
    int upgradeCheckCount() const { return m_upgradeChecks; }

signals:
    // Version information {"OldVersion", "NewVersion", "model", "message"} (single-device login).
    void upgradeByDevLogin(QJsonObject info);
    // FTP upgrade information {"msgType": "getFtpUpgradeInfo", "data": {"NewFtpUpgradeFile": n}}.
    void FtpUpgradeData(QJsonObject info);

public:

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
    bool SupportHttpUpgrade = false;
    bool SupportFtpUpgrade = false;

private:
    bvUpgrade m_upgrade;
    int m_upgradeChecks = 0;
};
