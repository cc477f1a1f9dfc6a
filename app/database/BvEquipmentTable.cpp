#include "database/BvEquipmentTable.h"

#include "base/XmlLanguage.h"
#include "database/BvChannelRightTable.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "database/records/DeviceIteminfo.h"
#include "database/records/bvChannelData.h"
#include "database/records/bvGroupData.h"
#include "utils/CredentialTransform.h"

#include <QDateTime>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

DataBaseWrap *devBaseDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

// The columns written by insert and update, apart from the ones that depend on the P2P ID.
const char *const kCommonCols[] = {"Name", "Address", "IDType", "Port", "User", "Password", "ChannelNum",
                                   "IsVirtualDevice", "FactoryType", "encode", "AgreementType", "EquipmentType",
                                   "LoginType"};
const char *const kTailCols[] = {"SupportFaceOP", "AnalogNum", "WebPort", "MediaPort", "EnableHttpCheck",
                                 "DevType"};

QVariant valueOf(const DeviceIteminfo &d, const QString &col)
{
    if (col == QLatin1String("Name")) return d.Name;
    if (col == QLatin1String("Address")) return d.Address;
    if (col == QLatin1String("DeviceID")) return d.DeviceID;
    if (col == QLatin1String("IDType")) return d.IDType;
    if (col == QLatin1String("Port")) return uint(d.Port);
    if (col == QLatin1String("User")) return BvEquipmentTable::MEncrypt(d.User);
    if (col == QLatin1String("Password")) return BvEquipmentTable::MEncrypt(d.Password);
    if (col == QLatin1String("ChannelNum")) return uint(d.ChannelNum);
    if (col == QLatin1String("IsVirtualDevice")) return d.IsVirtualDevice;
    if (col == QLatin1String("FactoryType")) return d.FactoryType;
    if (col == QLatin1String("encode")) return d.encode;
    if (col == QLatin1String("AgreementType")) return d.AgreementType;
    if (col == QLatin1String("EquipmentType")) return d.EquipmentType;
    if (col == QLatin1String("LoginType")) return d.LoginType;
    if (col == QLatin1String("P2PID")) return d.P2PID;
    if (col == QLatin1String("GroupID")) return QVariant(qulonglong(d.GroupID));
    if (col == QLatin1String("SupportFaceOP")) return d.SupportFaceOP;
    if (col == QLatin1String("AnalogNum")) return uint(d.AnalogNum);
    if (col == QLatin1String("WebPort")) return uint(d.WebPort);
    if (col == QLatin1String("MediaPort")) return uint(d.MediaPort);
    if (col == QLatin1String("EnableHttpCheck")) return d.EnableHttpCheck;
    if (col == QLatin1String("DevType")) return d.DevType;
    return QVariant();
}

bool runWithColumns(QSqlQuery &q, const QString &sql, const QStringList &cols, const DeviceIteminfo &d,
                    const QVariant &id = QVariant())
{
    if (!q.prepare(sql)) {
        qDebug() << "sql errno:" << q.lastError().text();
        return false;
    }
    for (const QString &c : cols)
        q.bindValue(QLatin1Char(':') + c, valueOf(d, c));
    if (id.isValid())
        q.bindValue(QStringLiteral(":ID"), id);
    if (!q.exec()) {
        qDebug() << "sql errno:" << q.lastError().text();
        return false;
    }
    return true;
}

QStringList insertColumns(bool withP2P)
{
    QStringList cols;
    for (const char *c : kCommonCols)
        cols << QLatin1String(c);
    if (withP2P)
        cols << QStringLiteral("P2PID");
    cols << QStringLiteral("GroupID");
    for (const char *c : kTailCols)
        cols << QLatin1String(c);
    return cols;
}

QStringList updateColumns(bool withP2P)
{
    QStringList cols;
    for (const char *c : kCommonCols)
        cols << QLatin1String(c);
    if (withP2P) {
        cols.insert(2, QStringLiteral("DeviceID"));
        cols << QStringLiteral("P2PID");
    } else {
        cols << QStringLiteral("GroupID");
    }
    for (const char *c : kTailCols)
        cols << QLatin1String(c);
    return cols;
}

QString assignments(const QStringList &cols)
{
    QStringList parts;
    for (const QString &c : cols)
        parts << QStringLiteral("%1 = :%1").arg(c);
    return parts.join(QStringLiteral(", "));
}

// Runs one update of the device row; the device's credentials were checked by the caller.
bool updateRow(bvDataBase *db, DeviceIteminfo &d, QString *executed)
{
    if (!db || !db->isOpen())
        return false;
    const bool p2p = !d.P2PID.isEmpty();
    if (p2p && d.FactoryType == 3)
        d.P2PID.clear();  // ONVIF devices are never reached by a P2P ID
    const QStringList cols = updateColumns(p2p);
    const QString sql = QStringLiteral("UPDATE TDevice SET %1 WHERE ID = :ID").arg(assignments(cols));
    QSqlQuery q(*db->getDB());
    const bool ok = runWithColumns(q, sql, cols, d, QVariant(qlonglong(d.ID)));
    if (ok && executed)
        *executed = q.executedQuery();
    return ok;
}

struct DeviceRow
{
    qint64 id = 0;
    QString address, user, password, name, agreement, equipment, p2pid;
    qint32 idType = 0, factoryType = 0, loginType = 0, devType = 0;
    quint16 port = 0, webPort = 80, mediaPort = 9000;
    quint32 channelNum = 0, analogNum = 0;
    bool virt = false, encode = false, face = false, httpCheck = true;
    quint64 groupID = 0;
};

bool addRecord(bvDataBase *db, bvDeviceInfos &rec, const QList<qint64> &users, bool haveUsers)
{
    if (!rec.device || !rec.group)
        return false;
    if (!bvgroupTable::addGroup(*rec.group, db))
        return false;
    rec.device->GroupID = rec.group->ID;
    if (!BvEquipmentTable::addDevice(rec.device, db))
        return false;
    if (rec.channels.isEmpty())
        return true;
    if (!bvgroupChTable::addChannels(quint64(rec.device->ID), rec.device->GroupID, db, rec.channels))
        return false;
    return BvChannelRightTable::InsertForAddChannels(rec.channels, db, users, haveUsers);
}

// Inside a running job: deletes the channels, the groups and the devices, in that order. Every
// delete is tried; false when any of them failed.
bool deleteDeviceRows(bvDataBase *db, QList<unsigned long long> channels, QList<unsigned long long> groups,
                      const QList<unsigned long long> &devices)
{
    bool ok = true;
    if (!channels.isEmpty() && !bvgroupChTable::delChannels(channels, db, nullptr))
        ok = false;
    if (!groups.isEmpty() && !bvgroupTable::delGroups(groups, db, nullptr))
        ok = false;
    QSqlQuery q(*db->getDB());
    for (unsigned long long id : devices) {
        if (!bvDbJobs::deleteByIds(q, "TDevice", {id})) {
            qDebug() << "dev:" << id;
            ok = false;
        }
    }
    return ok;
}

}  // namespace

BvEquipmentTable::BvEquipmentTable(QObject *parent) : QObject(parent) {}

QString BvEquipmentTable::MEncrypt(const QString &text)
{
    return CredentialTransform::MEncrypt(text);
}

QString BvEquipmentTable::MDecrypt(const QString &text)
{
    return CredentialTransform::MDecrypt(text);
}

QString BvEquipmentTable::credentialError(const DeviceIteminfo &device)
{
    if (device.User.toUtf8().size() > 32)
        return QStringLiteral("The device user name is longer than 32 bytes and cannot be stored.");
    if (device.Password.toUtf8().size() > 32)
        return QStringLiteral("The device password is longer than 32 bytes and cannot be stored.");
    return QString();
}

QString BvEquipmentTable::agreementText(int factoryType)
{
    switch (factoryType) {
    case 1: return LoadStringFromID(585);
    case 2: return LoadStringFromID(586);
    case 3: return LoadStringFromID(587);
    default: return LoadStringFromID(584);
    }
}

bool BvEquipmentTable::addDevice(DeviceIteminfo *device, bvDataBase *db)
{
    if (!device || !db || !db->isOpen())
        return false;
    const QString why = credentialError(*device);
    if (!why.isEmpty()) {
        // Stored as NULL they would be lost without a word; refuse the row instead.
        qDebug() << "sql errno:" << why;
        return false;
    }
    const QStringList cols = insertColumns(!device->P2PID.isEmpty());
    QStringList marks;
    for (const QString &c : cols)
        marks << QLatin1Char(':') + c;
    const QString sql = QStringLiteral("INSERT INTO TDevice (%1) VALUES (%2)")
                            .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QSqlQuery q(*db->getDB());
    if (!runWithColumns(q, sql, cols, *device))
        return false;
    device->ID = q.lastInsertId().toLongLong();
    return true;
}

void BvEquipmentTable::addDevice(DeviceIteminfo &device, bvGroupData &group, QObject *receiver)
{
    DeviceIteminfo *d = &device;
    bvGroupData *g = &group;
    devBaseDb()->postSqlexec([d, g, receiver](bvDataBase *db) {
        bool ok = false;
        if (db && db->isOpen()) {
            const bool began = db->beginTransaction();
            bvDbJobs::savepoint(db, "bvadddev");
            ok = bvgroupTable::addGroup(*g, db);
            if (ok) {
                d->GroupID = g->ID;
                ok = addDevice(d, db);
            }
            if (ok)
                bvDbJobs::releaseSavepoint(db, "bvadddev");
            else
                bvDbJobs::rollbackToSavepoint(db, "bvadddev");
            if (began && !db->commitTransaction())
                ok = false;
        }
        // Answered after the commit, so that the receiver never acts on rows not yet stored.
        bvgroupTable::notifyUI(DB_OPERT_DEVICE, DB_OP_ADD, ok, receiver);
    });
}

void BvEquipmentTable::addDevices(QMap<unsigned int, bvDeviceInfos> &devices, QObject *receiver)
{
    bool haveUsers = false;
    const QList<qint64> users = BvChannelRightTable::usersSnapshot(&haveUsers);
    auto *map = &devices;
    devBaseDb()->postSqlexec([map, receiver, users, haveUsers](bvDataBase *db) {
        qDebug() << "start ----" << QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
        bool ok = db && db->isOpen();
        bool began = false;
        if (ok) {
            began = db->beginTransaction();
            for (auto it = map->begin(); it != map->end(); ++it) {
                // One savepoint per record: a record that fails leaves no group, device,
                // channel or right row behind, and the next record is still written.
                bvDbJobs::savepoint(db, "bvaddrec");
                if (addRecord(db, it.value(), users, haveUsers)) {
                    bvDbJobs::releaseSavepoint(db, "bvaddrec");
                } else {
                    ok = false;
                    bvDbJobs::rollbackToSavepoint(db, "bvaddrec");
                }
            }
            if (began && !db->commitTransaction())
                ok = false;
        }
        qDebug() << "end ----" << QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
        bvgroupTable::notifyUI(DB_OPERT_DEVICE, DB_OP_ADD_MANY, ok, receiver);
    });
}

bool BvEquipmentTable::modifyDevice(DeviceIteminfo &device)
{
    device.AgreementType = agreementText(device.FactoryType);
    const QString why = credentialError(device);
    if (!why.isEmpty()) {
        qDebug() << "sql errno:" << why;
        return false;
    }
    bool ok = false;
    devBaseDb()->sendSqlexec([&](bvDataBase *db) {
        qDebug() << "modifyDevice id:" << device.ID;
        QString executed;
        ok = updateRow(db, device, &executed);
        if (ok)
            qDebug() << "last exec sql:" << executed;
    });
    return ok;
}

void BvEquipmentTable::modifyDevice(DeviceIteminfo &device, QObject *receiver)
{
    device.AgreementType = agreementText(device.FactoryType);
    const QString why = credentialError(device);
    DeviceIteminfo *d = &device;
    devBaseDb()->postSqlexec([d, receiver, why](bvDataBase *db) {
        bool ok = false;
        if (!why.isEmpty())
            qDebug() << "sql errno:" << why;
        else
            ok = updateRow(db, *d, nullptr);
        bvgroupTable::notifyUI(DB_OPERT_DEVICE, DB_OP_MODIFY, ok, receiver);
    });
}

void BvEquipmentTable::deleteDevice(unsigned long long deviceId, QList<unsigned long long> &groupIds,
                                    QList<unsigned long long> &channelIds, QObject *receiver,
                                    QList<unsigned long long> answerIds)
{
    const QList<unsigned long long> groups = groupIds;
    const QList<unsigned long long> channels = channelIds;
    devBaseDb()->postSqlexec([=](bvDataBase *db) {
        bool ok = db && db->isOpen();
        if (ok) {
            const bool began = db->beginTransaction();
            bvDbJobs::savepoint(db, "bvdeldev");
            ok = deleteDeviceRows(db, channels, groups, {deviceId});
            // The device goes whole or not at all: a half-deleted device would leave a
            // device without channels, or channels without a device, in the tree.
            if (ok)
                bvDbJobs::releaseSavepoint(db, "bvdeldev");
            else
                bvDbJobs::rollbackToSavepoint(db, "bvdeldev");
            if (began && !db->commitTransaction())
                ok = false;
        }
        bvgroupTable::notifyUI(DB_OPERT_DEVICE, DB_OP_DELETE, ok, receiver, nullptr, answerIds);
    });
}

void BvEquipmentTable::deleteDevices(QList<unsigned long long> &groupIds, QList<unsigned long long> &deviceIds,
                                     QList<unsigned long long> &channelIds, QObject *receiver,
                                     QList<unsigned long long> answerIds)
{
    const QList<unsigned long long> groups = groupIds;
    const QList<unsigned long long> devices = deviceIds;
    const QList<unsigned long long> channels = channelIds;
    devBaseDb()->postSqlexec([=](bvDataBase *db) {
        bool ok = db && db->isOpen();
        if (ok) {
            const bool began = db->beginTransaction();
            ok = deleteDeviceRows(db, channels, groups, devices);
            if (began && !db->commitTransaction())
                ok = false;
        }
        bvgroupTable::notifyUI(DB_OPERT_DEVICE, DB_OP_DELETE, ok, receiver, nullptr, answerIds);
    });
}

void BvEquipmentTable::getDevices(QList<DeviceIteminfo *> &devices, QObject *receiver)
{
    QThread *owner = QThread::currentThread();
    auto *list = &devices;
    devBaseDb()->postSqlexec([owner, list, receiver](bvDataBase *db) {
        QVector<DeviceRow> rows;
        bool ok = false;
        if (db && db->isOpen()) {
            QSqlQuery q(*db->getDB());
            q.setForwardOnly(true);
            ok = bvDbJobs::execPrepared(
                q,
                QStringLiteral("SELECT ID, Address, DeviceID, IDType, Port, User, Password, ChannelNum, Name, "
                               "IsVirtualDevice, FactoryType, encode, AgreementType, EquipmentType, LoginType, "
                               "P2PID, GroupID, SupportFaceOP, AnalogNum, WebPort, MediaPort, EnableHttpCheck, "
                               "DevType FROM TDevice"),
                {});
            while (ok && q.next()) {
                DeviceRow r;
                r.id = q.value(0).toLongLong();
                r.address = q.value(1).toString();
                r.idType = q.value(3).toInt();
                r.port = quint16(q.value(4).toUInt());
                r.user = q.value(5).toString();
                r.password = q.value(6).toString();
                r.channelNum = q.value(7).toUInt();
                r.name = q.value(8).toString();
                r.virt = q.value(9).toLongLong() != 0;
                r.factoryType = q.value(10).toInt();
                r.encode = q.value(11).toLongLong() != 0;
                r.agreement = q.value(12).toString();
                r.equipment = q.value(13).toString();
                r.loginType = q.value(14).toInt();
                r.p2pid = q.value(15).toString();
                r.groupID = q.value(16).toULongLong();
                r.face = q.value(17).toLongLong() != 0;
                r.analogNum = q.value(18).toUInt();
                r.webPort = quint16(q.value(19).toUInt());
                r.mediaPort = quint16(q.value(20).toUInt());
                r.httpCheck = q.value(21).toLongLong() != 0;
                r.devType = q.value(22).toInt();
                rows.append(r);
            }
        }
        // Device objects carry timers: they are made on the thread of their owner.
        bvDbJobs::runOnThread(owner, [rows, list, receiver, ok]() {
            for (const DeviceRow &r : rows) {
                auto *d = new DeviceIteminfo(true, nullptr);
                d->ID = r.id;
                d->Address = r.address;
                d->IDType = r.idType;
                d->Port = r.port;
                d->User = r.user.isNull() ? QString() : MDecrypt(r.user);
                d->Password = r.password.isNull() ? QString() : MDecrypt(r.password);
                d->ChannelNum = r.channelNum;
                d->Name = r.name;
                d->IsVirtualDevice = r.virt;
                d->FactoryType = r.factoryType;
                d->encode = r.encode;
                d->EquipmentType = r.equipment;
                d->LoginType = r.loginType;
                d->P2PID = r.p2pid;
                d->GroupID = r.groupID;
                d->SupportFaceOP = r.face;
                d->AnalogNum = r.analogNum;
                d->WebPort = r.webPort;
                d->MediaPort = r.mediaPort;
                d->EnableHttpCheck = r.httpCheck;
                d->DevType = r.devType;
                d->bP2P = !r.p2pid.isEmpty();
                d->AgreementType = agreementText(r.factoryType);
                list->append(d);
            }
            bvgroupTable::notifyUI(DB_OPERT_DEVICE, DB_OP_LOAD, ok, receiver);
        });
    });
}

void BvEquipmentTable::repairEmapObjTable(QSqlQuery *query)
{
    if (!query)
        return;
    struct Fix
    {
        const char *table, *column, *type, *value;
    };
    static const Fix fixes[] = {
        {"TDevice", "AnalogNum", "INTEGER", "0"},       {"TDevice", "WebPort", "INTEGER", "80"},
        {"TDevice", "DevType", "INTEGER", "0"},         {"TDevice", "MediaPort", "INTEGER", "9000"},
        {"TDevice", "EnableHttpCheck", "BOLB", "1"},    {"TGroupChannel", "HasRecord", "BOLB", "1"},
    };
    for (const Fix &f : fixes) {
        if (query->exec(QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(QLatin1String(f.column), QLatin1String(f.table))))
            continue;
        if (query->exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                            .arg(QLatin1String(f.table), QLatin1String(f.column), QLatin1String(f.type))))
            query->exec(QStringLiteral("UPDATE %1 SET %2 = %3")
                            .arg(QLatin1String(f.table), QLatin1String(f.column), QLatin1String(f.value)));
    }
}
