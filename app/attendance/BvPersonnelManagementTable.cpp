/*
 * Reads and writes the TPersonnelManagement rows of persons. Persons to be written are first
 * copied into PersonRow values, so a database job works on copies and not on objects that may be
 * deleted meanwhile. Plain writes go through writeNow or writeLater. Loads and addPersonnels go
 * through queued instead, and their callback, handed to notifyUI together with a QDataBaseEvent,
 * fills the caller's list or writes the new row IDs back into the persons.
 */
#include "attendance/BvPersonnelManagementTable.h"

#include "attendance/AttendanceDb.h"
#include "attendance/BvPersonData.h"
#include "base/BvDelivery.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvgroupTable.h"

#include <QDebug>
#include <QPointer>
#include <QVariant>

namespace {

// The stored fields of a person, as values a job may carry.
struct PersonRow
{
    int ID = 0;
    QString Name;
    int GrpId = 0;
    int Sex = 0;
    int Age = 0;
    QString IdCode;
    QString Phone;
    QString Feature;
    int FtVersion = 0;
    int DeviceID = 0;
    int FaceId = 0;
};

PersonRow rowOf(const BvPersonData &p)
{
    // Filled by position: a field added to or moved in PersonRow has to change here at the same
    // place, or values of the same type swap silently.
    return {p.ID, p.Name, p.GrpId, p.Sex, p.Age, p.IdCode, p.Phone, p.Feature, p.FtVersion, p.DeviceID, p.FaceId};
}

BvPersonData *personOf(const PersonRow &r)
{
    // Without a parent, so whoever takes the pointer has to delete it or give it a parent.
    // Country, Job, Remark and the other fields outside PersonRow stay empty.
    auto *p = new BvPersonData(nullptr);
    p->ID = r.ID;
    p->Name = r.Name;
    p->GrpId = r.GrpId;
    p->Sex = r.Sex;
    p->Age = r.Age;
    p->IdCode = r.IdCode;
    p->Phone = r.Phone;
    p->Feature = r.Feature;
    p->FtVersion = r.FtVersion;
    p->DeviceID = r.DeviceID;
    p->FaceId = r.FaceId;
    return p;
}

QVector<PersonRow> rowsOf(const QList<BvPersonData *> &persons)
{
    QVector<PersonRow> rows;
    // Null entries are left out, so row i belongs to the i-th non-null person; callers that write
    // IDs back have to skip nulls the same way.
    for (const BvPersonData *p : persons)
        if (p)
            rows.append(rowOf(*p));
    return rows;
}

bvDbJobs::Bindings values(const PersonRow &r)
{
    return {{":FACENAME", r.Name}, {":GRPID", r.GrpId},         {":SEX", r.Sex},          {":AGE", r.Age},
            {":IDCODE", r.IdCode}, {":PHONE", r.Phone},         {":FEATURE", r.Feature},  {":FTVERION", r.FtVersion},
            {":DeviceID", r.DeviceID}, {":FACEID", r.FaceId}};
}

const QString kInsert = QStringLiteral(
    "INSERT INTO TPersonnelManagement(FACENAME,GRPID,SEX,AGE,IDCODE,PHONE,FEATURE,FTVERION,DeviceID,FACEID)VALUES(:FACENAME,"
    ":GRPID,:SEX,:AGE,:IDCODE,:PHONE,:FEATURE,:FTVERION,:DeviceID,:FACEID)");
const QString kUpdate = QStringLiteral(
    "UPDATE TPersonnelManagement SET FACENAME = :FACENAME,GRPID = :GRPID,SEX = :SEX,AGE = :AGE,IDCODE = :IDCODE,PHONE = "
    ":PHONE,FEATURE = :FEATURE,FTVERION = :FTVERION,DeviceID = :DeviceID,FACEID = :FACEID WHERE ID = :ID");
// readRows takes the columns by position, 0 for ID to 10 for FACEID, so both have to change
// together.
const QString kSelect = QStringLiteral(
    "SELECT ID, FACENAME, GRPID, SEX, AGE, IDCODE, PHONE, FEATURE, FTVERION, DeviceID, FACEID FROM TPersonnelManagement");

bool insert(QSqlQuery &q, const PersonRow &r, int *id)
{
    if (!bvDbJobs::execPrepared(q, kInsert, values(r)))
        return false;
    *id = q.lastInsertId().toInt();
    return true;
}

bool update(QSqlQuery &q, const PersonRow &r)
{
    bvDbJobs::Bindings v = values(r);
    // ID is bound only for the update: on insert the database assigns it, and insert reads it with
    // lastInsertId.
    v.append({":ID", r.ID});
    return bvDbJobs::execPrepared(q, kUpdate, v);
}

bool readRows(QSqlQuery &q, const QString &sql, const bvDbJobs::Bindings &v, QVector<PersonRow> &out)
{
    if (!bvDbJobs::execPrepared(q, sql, v))
        return false;
    while (q.next()) {
        PersonRow r;
        r.ID = q.value(0).toInt();
        r.Name = q.value(1).toString();
        r.GrpId = q.value(2).toInt();
        r.Sex = q.value(3).toInt();
        r.Age = q.value(4).toInt();
        r.IdCode = q.value(5).toString();
        r.Phone = q.value(6).toString();
        r.Feature = q.value(7).toString();
        r.FtVersion = q.value(8).toInt();
        r.DeviceID = q.value(9).toInt();
        r.FaceId = q.value(10).toInt();
        out.append(r);
    }
    return true;
}

// A queued job on an open base: fn runs with a query, in a transaction when asked.
void queued(bool transaction, std::function<bool(QSqlQuery &)> fn, std::function<void(bool)> done)
{
    attendancedb::base()->postSqlexec([transaction, fn = std::move(fn), done = std::move(done)](bvDataBase *db) {
        // done is called whether or not fn ran: with no open base or a failed begin, fn is skipped
        // and ok stays false.
        bool ok = false;
        if (db && db->isOpen()) {
            QSqlQuery q(*db->getDB());
            if (!transaction) {
                ok = fn(q);
            } else if (db->beginTransaction()) {
                // A false result of fn or a failed commit leads to the rollback below, so a job's
                // writes are kept together or not at all.
                ok = fn(q) && db->commitTransaction();
                if (!ok)
                    db->rollbackTransaction();
            }
        }
        done(ok);
    });
}

}  // namespace

BvPersonnelManagementTable::BvPersonnelManagementTable(QObject *parent) : QObject(parent) {}

void BvPersonnelManagementTable::addPersonnels(const QList<BvPersonData *> &persons, QObject *receiver)
{
    const QVector<PersonRow> rows = rowsOf(persons);
    // Guarded pointers, since a person may be deleted before the answer arrives. They skip nulls
    // just as rowsOf does, so targets, rows and ids share one index.
    QList<QPointer<BvPersonData>> targets;
    for (BvPersonData *p : persons)
        if (p)
            targets.append(p);
    const BvDelivery::ReceiverId to = receiver ? BvDelivery::idOf(receiver) : 0;
    const QString text = rows.isEmpty() ? QString() : QString::number(rows.first().DeviceID);
    // Shared by the job, which fills it, and the callback, which reads it after this call has
    // returned.
    auto ids = std::make_shared<QVector<int>>(rows.size(), 0);
    queued(
        true,
        [rows, ids](QSqlQuery &q) {
            for (int i = 0; i < rows.size(); ++i)
                if (!insert(q, rows.at(i), &(*ids)[i]))
                    return false;
            return true;
        },
        [to, text, ids, targets](bool ok) {
            // Without a receiver the rows are still stored, but no IDs come back to the persons.
            if (!to)
                return;
            auto *answer = new QDataBaseEvent(kEventType, DB_OP_ADD_MANY, ok, text, nullptr);
            bvgroupTable::notifyUI(answer, to, [ids, targets, ok](QObject *) {
                // After a failure the ids collected so far belong to rows that were not kept.
                if (!ok)
                    return;
                for (int i = 0; i < targets.size() && i < ids->size(); ++i)
                    if (targets.at(i))
                        targets.at(i)->ID = ids->at(i);
            });
        });
}

void BvPersonnelManagementTable::modifyPersonnel(BvPersonData *person)
{
    if (!person)
        return;
    const PersonRow r = rowOf(*person);
    // Capturing by reference works because writeNow gives its result before returning;
    // modifyPersonnels leaves its write for later and therefore copies the rows into the job.
    attendancedb::writeNow([&r](QSqlQuery &q) { return update(q, r); });
}

void BvPersonnelManagementTable::modifyPersonnels(const QList<BvPersonData *> &persons)
{
    const QVector<PersonRow> rows = rowsOf(persons);
    if (rows.isEmpty())
        return;
    attendancedb::writeLater([rows](QSqlQuery &q) {
        for (const PersonRow &r : rows)
            if (!update(q, r))
                return false;
        return true;
    });
}

bool BvPersonnelManagementTable::delAllPerSonnels()
{
    return attendancedb::writeNow(
        [](QSqlQuery &q) { return bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TPersonnelManagement"), {}); });
}

void BvPersonnelManagementTable::getAllPerSonnels(QList<BvPersonData *> &persons, QObject *receiver)
{
    if (!receiver)
        return;
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    auto rows = std::make_shared<QVector<PersonRow>>();
    // Only the address is kept, so the list has to live until the callback has run. In the person
    // model it is a member of the receiver itself.
    QList<BvPersonData *> *target = &persons;
    queued(
        false, [rows](QSqlQuery &q) { return readRows(q, kSelect, {}, *rows); },
        [to, rows, target](bool ok) {
            bvgroupTable::notifyUI(new QDataBaseEvent(kEventType, DB_OP_LOAD, ok, nullptr), to, [rows, target](QObject *) {
                for (const PersonRow &r : *rows)
                    target->append(personOf(r));
            });
        });
}

void BvPersonnelManagementTable::getAllPerSonnelsByDevID(QMap<int, BvPersonData *> &persons, QObject *receiver, quint64 deviceId)
{
    if (!receiver)
        return;
    const BvDelivery::ReceiverId to = BvDelivery::idOf(receiver);
    auto rows = std::make_shared<QVector<PersonRow>>();
    QMap<int, BvPersonData *> *target = &persons;
    queued(
        false,
        [rows, deviceId](QSqlQuery &q) {
            return readRows(q, kSelect + QStringLiteral(" WHERE DeviceID = :DeviceID"),
                            {{":DeviceID", QVariant(qulonglong(deviceId))}}, *rows);
        },
        [to, rows, target, deviceId](bool ok) {
            auto *answer = new QDataBaseEvent(kEventType, DB_OP_LOAD, ok, QString::number(deviceId), nullptr);
            bvgroupTable::notifyUI(answer, to, [rows, target](QObject *) {
                // A later row with the same face id takes the key.
                QMap<int, PersonRow> last;
                // Reduced to one row per face id before a person is made: if rows with IDs 5 and 9
                // both hold face 7, one BvPersonData is created and no replaced map entry leaves
                // an object without an owner.
                for (const PersonRow &r : *rows)
                    last.insert(r.FaceId, r);
                // A pointer already under the key would be replaced without being deleted, so the
                // map should be empty, as clearStored leaves it.
                for (const PersonRow &r : last)
                    target->insert(r.FaceId, personOf(r));
            });
        });
}

bool BvPersonnelManagementTable::updataPerSonnelInfo(const QList<BvPersonData *> &inserts, const QList<BvPersonData *> &updates,
                                                     const QList<BvPersonData *> &deletes)
{
    const QVector<PersonRow> ins = rowsOf(inserts), upd = rowsOf(updates), del = rowsOf(deletes);
    QVector<int> ids(ins.size(), 0);
    const bool ok = attendancedb::writeNow([&](QSqlQuery &q) {
        // Deletes, updates and inserts run in this order and stop at the first failure, which
        // makes the whole call return false.
        for (const PersonRow &r : del)
            if (!bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TPersonnelManagement WHERE ID = :ID"), {{":ID", r.ID}}))
                return false;
        for (const PersonRow &r : upd)
            if (!update(q, r))
                return false;
        for (int i = 0; i < ins.size(); ++i) {
            if (!insert(q, ins.at(i), &ids[i]))
                return false;
            qDebug() << "person stored" << ids.at(i) << ins.at(i).FaceId;
        }
        return true;
    });
    // Persons get their IDs only after the whole write succeeded. Nulls use up no id: for {A,
    // null, B}, A takes ids[0] and B takes ids[1].
    if (ok) {
        int i = 0;
        for (BvPersonData *p : inserts)
            if (p)
                p->ID = ids.at(i++);
    }
    return ok;
}
