#include "database/BvEquipmentTable.h"

#include "base/XmlLanguage.h"
#include "database/BvChannelRightTable.h"
#include "database/BvDelGroupChannelTable.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "model/bvDeviceRecord.h"
#include "model/bvChannelData.h"
#include "model/bvGroupData.h"
#include "utils/CredentialTransform.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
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

QVariant valueOf(const bvDeviceRow &d, const QString &col)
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

bool runWithColumns(QSqlQuery &q, const QString &sql, const QStringList &cols, const bvDeviceRow &d,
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
bool updateRow(bvDataBase *db, bvDeviceRow &d, QString *executed)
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

// Caller's thread, once the row to write is taken: an ONVIF device is never reached by a P2P
// ID, so the update stores none and the object drops it too, whether or not the row is written.
void clearOnvifP2PId(bvDeviceRecord &device)
{
    if (!device.P2PID.isEmpty() && device.FactoryType == 3)
        device.P2PID.clear();
}

// Caller's thread: a record's rows, and guards that tell which of its objects still exist when
// the answer's IDs come back.
struct RecordSnapshot
{
    bvDeviceRecordRow rows;
    bool complete = false;  // the caller gave both a device and a group
    QPointer<bvDeviceRecord> device;
    QPointer<bvGroupData> group;
    QVector<QPointer<bvChannelData>> channels;
};

RecordSnapshot snapshot(unsigned int key, bvDeviceRecord *device, bvGroupData *group,
                        const QList<bvChannelData *> &channels = {})
{
    RecordSnapshot s;
    s.rows.key = key;
    if (device) {
        s.rows.device = bvDeviceRow::of(*device);
        s.device = device;
    }
    if (group) {
        s.rows.group = bvGroupRow::of(*group);
        s.group = group;
    }
    for (bvChannelData *c : channels) {
        if (!c)
            continue;
        s.rows.channels.append(bvChannelRow::of(*c));
        s.channels.append(QPointer<bvChannelData>(c));
    }
    s.complete = device && group;
    return s;
}

// GUI thread: the IDs a stored record got, into those of its objects that still exist. Only
// the values the job produced are written; whatever the caller changed meanwhile stays.
void applyRecord(const RecordSnapshot &s, const bvDeviceRecordRow &rows)
{
    if (!rows.stored)
        return;
    if (bvDeviceRecord *d = s.device.data()) {
        d->ID = rows.device.ID;
        d->GroupID = rows.device.GroupID;
    }
    if (bvGroupData *g = s.group.data())
        g->m_id = rows.group.ID;
    for (int i = 0; i < s.channels.size() && i < rows.channels.size(); ++i) {
        if (bvChannelData *c = s.channels[i].data()) {
            c->m_id = rows.channels[i].ID;
            c->m_groupID = rows.channels[i].GroupID;
            c->m_deviceID = rows.channels[i].DeviceID;
        }
    }
}

// Inside a running job: the group, the device in it, its channels and their rights. The rows
// carry the new IDs afterwards.
bool addRecord(bvDataBase *db, bvDeviceRecordRow &rec, const QList<qint64> &users, bool haveUsers)
{
    if (!bvgroupTable::addGroupRow(rec.group, db))
        return false;
    rec.device.GroupID = rec.group.ID;
    if (!BvEquipmentTable::addDeviceRow(rec.device, db))
        return false;
    if (rec.channels.isEmpty())
        return true;
    if (!bvgroupChTable::addChannelRows(quint64(rec.device.ID), rec.device.GroupID, db, rec.channels))
        return false;
    // A failed rights insert fails the record as well: its channels would be stored but shown
    // to no user, a half-written device that the savepoint is there to prevent.
    // The rights table reads channel objects: scratch ones of this thread, holding the new IDs.
    std::vector<std::unique_ptr<bvChannelData>> scratch;
    QList<bvChannelData *> list;
    for (const bvChannelRow &row : rec.channels) {
        scratch.push_back(std::make_unique<bvChannelData>());
        row.applyTo(*scratch.back());
        list.append(scratch.back().get());
    }
    return BvChannelRightTable::InsertForAddChannels(list, db, users, haveUsers);
}

// Inside a running job: keeps copies of the channels for the log and local playback pages, then
// deletes the channels, the groups and the devices, in that order. Every step is tried; false
// when any of them failed.
bool deleteDeviceRows(bvDataBase *db, QList<unsigned long long> channels, QList<unsigned long long> groups,
                      const QList<unsigned long long> &devices)
{
    bool ok = true;
    if (!channels.isEmpty() && !BvDelGroupChannelTable::keepChannels(db, channels))
        ok = false;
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

QString BvEquipmentTable::credentialError(const bvDeviceRecord &device)
{
    return credentialError(device.User, device.Password);
}

QString BvEquipmentTable::credentialError(const QString &user, const QString &password)
{
    if (user.toUtf8().size() > 32)
        return QStringLiteral("The device user name is longer than 32 bytes and cannot be stored.");
    if (password.toUtf8().size() > 32)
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

bool BvEquipmentTable::addDevice(bvDeviceRecord *device, bvDataBase *db)
{
    if (!device)
        return false;
    bvDeviceRow row = bvDeviceRow::of(*device);
    if (!addDeviceRow(row, db))
        return false;
    device->ID = row.ID;
    return true;
}

bool BvEquipmentTable::addDeviceRow(bvDeviceRow &device, bvDataBase *db)
{
    if (!db || !db->isOpen())
        return false;
    const QString why = credentialError(device.User, device.Password);
    if (!why.isEmpty()) {
        // Stored as NULL they would be lost without a word; refuse the row instead.
        qDebug() << "sql errno:" << why;
        return false;
    }
    const QStringList cols = insertColumns(!device.P2PID.isEmpty());
    QStringList marks;
    for (const QString &c : cols)
        marks << QLatin1Char(':') + c;
    const QString sql = QStringLiteral("INSERT INTO TDevice (%1) VALUES (%2)")
                            .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QSqlQuery q(*db->getDB());
    if (!runWithColumns(q, sql, cols, device))
        return false;
    device.ID = q.lastInsertId().toLongLong();
    return true;
}

void BvEquipmentTable::addDevice(bvDeviceRecord &device, bvGroupData &group, QObject *receiver)
{
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    const RecordSnapshot s = snapshot(0, &device, &group);
    devBaseDb()->postSqlexec([s, to](bvDataBase *db) {
        bvDeviceRecordRow rec = s.rows;
        bool ok = false;
        if (db && db->isOpen()) {
            const bool began = db->beginTransaction();
            bvDbJobs::savepoint(db, "bvadddev");
            ok = bvgroupTable::addGroupRow(rec.group, db);
            if (ok) {
                rec.device.GroupID = rec.group.ID;
                ok = addDeviceRow(rec.device, db);
            }
            if (ok)
                bvDbJobs::releaseSavepoint(db, "bvadddev");
            else
                bvDbJobs::rollbackToSavepoint(db, "bvadddev");
            if (began && !db->commitTransaction())
                ok = false;
        }
        rec.stored = ok;
        // Answered after the commit, so that the receiver never acts on rows not yet stored; the
        // IDs reach the objects that still exist first, whether or not anybody waits.
        BvDelivery::run([s, rec]() { applyRecord(s, rec); });
        auto *answer = new QDataBaseEvent(DB_OPERT_DEVICE, DB_OP_ADD, ok, nullptr);
        answer->m_records.append(rec);
        bvgroupTable::notifyUI(answer, to);
    });
}

void BvEquipmentTable::addDevices(QMap<unsigned int, bvDeviceInfos> &devices, QObject *receiver)
{
    bool haveUsers = false;
    const QList<qint64> users = BvChannelRightTable::usersSnapshot(&haveUsers);
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    // The map and its objects stay the caller's: the job takes their rows now.
    QVector<RecordSnapshot> records;
    for (auto it = devices.cbegin(); it != devices.cend(); ++it)
        records.append(snapshot(it.key(), it.value().device, it.value().group, it.value().channels));
    devBaseDb()->postSqlexec([records, to, users, haveUsers](bvDataBase *db) {
        qDebug() << "start ----" << QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
        QVector<bvDeviceRecordRow> stored;
        bool ok = db && db->isOpen();
        bool began = false;
        if (ok) {
            began = db->beginTransaction();
            for (const RecordSnapshot &s : records) {
                bvDeviceRecordRow rec = s.rows;
                // One savepoint per record: a record that fails leaves no group, device,
                // channel or right row behind, and the next record is still written.
                bvDbJobs::savepoint(db, "bvaddrec");
                if (s.complete && addRecord(db, rec, users, haveUsers)) {
                    bvDbJobs::releaseSavepoint(db, "bvaddrec");
                    rec.stored = true;
                } else {
                    ok = false;
                    bvDbJobs::rollbackToSavepoint(db, "bvaddrec");
                    rec = s.rows;
                }
                stored.append(rec);
            }
            if (began && !db->commitTransaction()) {
                ok = false;
                for (bvDeviceRecordRow &rec : stored)
                    rec.stored = false;
            }
        }
        qDebug() << "end ----" << QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
        BvDelivery::run([records, stored]() {
            for (int i = 0; i < records.size() && i < stored.size(); ++i)
                applyRecord(records[i], stored[i]);
        });
        auto *answer = new QDataBaseEvent(DB_OPERT_DEVICE, DB_OP_ADD_MANY, ok, nullptr);
        answer->m_records = stored;
        bvgroupTable::notifyUI(answer, to);
    });
}

bool BvEquipmentTable::modifyDevice(bvDeviceRecord &device)
{
    device.AgreementType = agreementText(device.FactoryType);
    const QString why = credentialError(device);
    if (!why.isEmpty()) {
        qDebug() << "sql errno:" << why;
        return false;
    }
    bool ok = false;
    bvDeviceRow row = bvDeviceRow::of(device);
    clearOnvifP2PId(device);
    devBaseDb()->sendSqlexec([&](bvDataBase *db) {
        qDebug() << "modifyDevice id:" << row.ID;
        QString executed;
        ok = updateRow(db, row, &executed);
        if (ok)
            qDebug() << "last exec sql:" << executed;
    });
    return ok;
}

void BvEquipmentTable::modifyDevice(bvDeviceRecord &device, QObject *receiver)
{
    device.AgreementType = agreementText(device.FactoryType);
    const QString why = credentialError(device);
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    const bvDeviceRow row = bvDeviceRow::of(device);
    if (why.isEmpty())
        clearOnvifP2PId(device);
    devBaseDb()->postSqlexec([row, to, why](bvDataBase *db) {
        bool ok = false;
        bvDeviceRow written = row;
        if (!why.isEmpty())
            qDebug() << "sql errno:" << why;
        else
            ok = updateRow(db, written, nullptr);
        auto *answer = new QDataBaseEvent(DB_OPERT_DEVICE, DB_OP_MODIFY, ok, nullptr);
        answer->m_devices.append(written);
        bvgroupTable::notifyUI(answer, to);
    });
}

void BvEquipmentTable::deleteDevice(unsigned long long deviceId, QList<unsigned long long> &groupIds,
                                    QList<unsigned long long> &channelIds, QObject *receiver,
                                    QList<unsigned long long> answerIds)
{
    const QList<unsigned long long> groups = groupIds;
    const QList<unsigned long long> channels = channelIds;
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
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
        bvgroupTable::notifyUI(new QDataBaseEvent(DB_OPERT_DEVICE, DB_OP_DELETE, ok, nullptr, answerIds), to);
    });
}

void BvEquipmentTable::deleteDevices(QList<unsigned long long> &groupIds, QList<unsigned long long> &deviceIds,
                                     QList<unsigned long long> &channelIds, QObject *receiver,
                                     QList<unsigned long long> answerIds)
{
    const QList<unsigned long long> groups = groupIds;
    const QList<unsigned long long> devices = deviceIds;
    const QList<unsigned long long> channels = channelIds;
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    devBaseDb()->postSqlexec([=](bvDataBase *db) {
        bool ok = db && db->isOpen();
        if (ok) {
            const bool began = db->beginTransaction();
            ok = deleteDeviceRows(db, channels, groups, devices);
            if (began && !db->commitTransaction())
                ok = false;
        }
        bvgroupTable::notifyUI(new QDataBaseEvent(DB_OPERT_DEVICE, DB_OP_DELETE, ok, nullptr, answerIds), to);
    });
}

void BvEquipmentTable::getDevices(QList<bvDeviceRecord *> &devices, QObject *receiver)
{
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    auto *list = &devices;
    devBaseDb()->postSqlexec([to, list](bvDataBase *db) {
        QVector<bvDeviceRow> rows;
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
                bvDeviceRow r;
                r.ID = q.value(0).toLongLong();
                r.Address = q.value(1).toString();
                r.IDType = q.value(3).toInt();
                r.Port = quint16(q.value(4).toUInt());
                const QVariant user = q.value(5), password = q.value(6);
                r.User = user.isNull() ? QString() : MDecrypt(user.toString());
                r.Password = password.isNull() ? QString() : MDecrypt(password.toString());
                r.ChannelNum = q.value(7).toUInt();
                r.Name = q.value(8).toString();
                r.IsVirtualDevice = q.value(9).toLongLong() != 0;
                r.FactoryType = q.value(10).toInt();
                r.encode = q.value(11).toLongLong() != 0;
                r.AgreementType = q.value(12).toString();
                r.EquipmentType = q.value(13).toString();
                r.LoginType = q.value(14).toInt();
                r.P2PID = q.value(15).toString();
                r.GroupID = q.value(16).toULongLong();
                r.SupportFaceOP = q.value(17).toLongLong() != 0;
                r.AnalogNum = q.value(18).toUInt();
                r.WebPort = quint16(q.value(19).toUInt());
                r.MediaPort = quint16(q.value(20).toUInt());
                r.EnableHttpCheck = q.value(21).toLongLong() != 0;
                r.DevType = q.value(22).toInt();
                rows.append(r);
            }
        }
        auto *answer = new QDataBaseEvent(DB_OPERT_DEVICE, DB_OP_LOAD, ok, nullptr);
        answer->m_devices = rows;
        // Device objects carry timers: they are made on the GUI thread, and only for a receiver
        // that still exists. The protocol name is the language file's, read there too.
        bvgroupTable::notifyUI(answer, to, [rows, list](QObject *) {
            for (const bvDeviceRow &r : rows) {
                auto *d = bvDeviceRecord::create();
                r.applyTo(*d);
                d->AgreementType = agreementText(r.FactoryType);
                list->append(d);
            }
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
