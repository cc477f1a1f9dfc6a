#pragma once
// Table class of TDevice ("base"): configured devices, written with their groups, channels and
// channel rights in one transaction; user names and passwords stored transformed.
#include "database/bvDbRows.h"
#include "model/bvDeviceInfos.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class bvDataBase;
class bvGroupData;
class bvDeviceRecord;
class QSqlQuery;

class BvEquipmentTable : public QObject
{
    Q_OBJECT
public:
    explicit BvEquipmentTable(QObject *parent = nullptr);

    // Inside a running job; true when the row was inserted (the device then has the new ID).
    static bool addDevice(bvDeviceRecord *device, bvDataBase *db);
    // Inside a running job, on a row: true when inserted (the row then carries the new ID).
    static bool addDeviceRow(bvDeviceRow &device, bvDataBase *db);
    // The queued jobs take the rows of the caller's objects when called and never touch the
    // objects or containers afterwards; new IDs come back in the answer and are written on the
    // GUI thread, before the answer, into those objects that still exist.
    // Queued: the group, then the device in its group; answer 1030/0 after the commit.
    void addDevice(bvDeviceRecord &device, bvGroupData &group, QObject *receiver);
    // Queued: every record with its group, channels and channel rights in one transaction; a
    // record that fails leaves nothing behind. Answer 1030/4 after the commit, with every
    // record's rows (m_records, in key order).
    void addDevices(QMap<unsigned int, bvDeviceInfos> &devices, QObject *receiver);
    bool modifyDevice(bvDeviceRecord &device);                     // blocking
    void modifyDevice(bvDeviceRecord &device, QObject *receiver);  // queued, answer 1030/1 with the row
    // Queued; all or nothing for the one device. Answer 1030/2 with answerIds.
    void deleteDevice(unsigned long long deviceId, QList<unsigned long long> &groupIds,
                      QList<unsigned long long> &channelIds, QObject *receiver,
                      QList<unsigned long long> answerIds);
    // Queued; row by row. Answer 1030/2 with answerIds.
    void deleteDevices(QList<unsigned long long> &groupIds, QList<unsigned long long> &deviceIds,
                       QList<unsigned long long> &channelIds, QObject *receiver,
                       QList<unsigned long long> answerIds);
    // Queued; answer 1030/3 with the rows; the device objects are made into the list on the
    // caller's thread just before, while the receiver exists (the list must live as long).
    void getDevices(QList<bvDeviceRecord *> &devices, QObject *receiver);

    static QString MEncrypt(const QString &text);
    static QString MDecrypt(const QString &text);
    // Why the device's credentials cannot be stored (a user name or password of more than 32
    // UTF-8 bytes), or an empty text when they can. Writes refuse such a device.
    static QString credentialError(const bvDeviceRecord &device);
    static QString credentialError(const QString &user, const QString &password);
    // The protocol name shown for a vendor type (texts 584 to 587).
    static QString agreementText(int factoryType);

    static void repairEmapObjTable(QSqlQuery *query);
};
