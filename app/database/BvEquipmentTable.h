#pragma once
// Table class of TDevice ("base"): configured devices, written with their groups, channels and
// channel rights in one transaction; user names and passwords stored transformed.
#include "database/records/bvDeviceInfos.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class bvDataBase;
class bvGroupData;
class DeviceIteminfo;
class QSqlQuery;

class BvEquipmentTable : public QObject
{
    Q_OBJECT
public:
    explicit BvEquipmentTable(QObject *parent = nullptr);

    // Inside a running job; true when the row was inserted (the device then has the new ID).
    static bool addDevice(DeviceIteminfo *device, bvDataBase *db);
    // Queued: the group, then the device in its group; answer 1030/0 after the commit.
    void addDevice(DeviceIteminfo &device, bvGroupData &group, QObject *receiver);
    // Queued: every record with its group, channels and channel rights in one transaction; a
    // record that fails leaves nothing behind. Answer 1030/4 after the commit.
    void addDevices(QMap<unsigned int, bvDeviceInfos> &devices, QObject *receiver);
    bool modifyDevice(DeviceIteminfo &device);                     // blocking
    void modifyDevice(DeviceIteminfo &device, QObject *receiver);  // queued, answer 1030/1
    // Queued; all or nothing for the one device. Answer 1030/2 with answerIds.
    void deleteDevice(unsigned long long deviceId, QList<unsigned long long> &groupIds,
                      QList<unsigned long long> &channelIds, QObject *receiver,
                      QList<unsigned long long> answerIds);
    // Queued; row by row. Answer 1030/2 with answerIds.
    void deleteDevices(QList<unsigned long long> &groupIds, QList<unsigned long long> &deviceIds,
                       QList<unsigned long long> &channelIds, QObject *receiver,
                       QList<unsigned long long> answerIds);
    // Queued; the device objects are made on the caller's thread, then 1030/3.
    void getDevices(QList<DeviceIteminfo *> &devices, QObject *receiver);

    static QString MEncrypt(const QString &text);
    static QString MDecrypt(const QString &text);
    // Why the device's credentials cannot be stored (a user name or password of more than 32
    // UTF-8 bytes), or an empty text when they can. Writes refuse such a device.
    static QString credentialError(const DeviceIteminfo &device);
    // The protocol name shown for a vendor type (texts 584 to 587).
    static QString agreementText(int factoryType);

    static void repairEmapObjTable(QSqlQuery *query);
};
