#include "attendance/AttendanceDb.h"
#include "attendance/bvAttentdanceSceneTable.h"
#include "attendance/bvPersonelFillCheckTable.h"
#include "database/bvDbJobs.h"

#include <QVariant>

bvAttentdanceSceneTable::bvAttentdanceSceneTable(QObject *parent) : QObject(parent) {}

void bvAttentdanceSceneTable::addAttendanceScene(attendanceScene *s)
{
    if (!s)
        return;
    qint64 id = 0;
    if (attendancedb::writeNow([&](QSqlQuery &q) {
            if (!bvDbJobs::execPrepared(q,
                                        QStringLiteral("INSERT INTO TAttendanceScene (DeviceID, ThemeName, GroupIDList ,ChannelIDList) "
                                                       "VALUES(:DeviceID,:ThemeName,:GroupIDList,:ChannelIDList)"),
                                        bvDbJobs::Bindings{{":DeviceID", s->DeviceID},
                                                           {":ThemeName", s->ThemeName},
                                                           {":GroupIDList", s->GroupIDList},
                                                           {":ChannelIDList", s->ChannelIDList}}))
                return false;
            id = q.lastInsertId().toLongLong();
            return true;
        }))
        s->ID = id;
}

void bvAttentdanceSceneTable::ModifyAttendanceScene(attendanceScene *s)
{
    if (!s)
        return;
    attendancedb::writeNow([&](QSqlQuery &q) {
        return bvDbJobs::execPrepared(q,
                                      QStringLiteral("UPDATE TAttendanceScene SET DeviceID = :DeviceID, ThemeName = :ThemeName, "
                                                     "GroupIDList = :GroupIDList, ChannelIDList = :ChannelIDList WHERE ID = :ID"),
                                      bvDbJobs::Bindings{{":DeviceID", s->DeviceID},
                                                         {":ThemeName", s->ThemeName},
                                                         {":GroupIDList", s->GroupIDList},
                                                         {":ChannelIDList", s->ChannelIDList},
                                                         {":ID", s->ID}});
    });
}

attendanceScene *bvAttentdanceSceneTable::getAttendanceScene(quint64 deviceId)
{
    attendanceScene row;
    attendancedb::read([&](QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(
                q, QStringLiteral("SELECT ID, ThemeName, GroupIDList ,ChannelIDList FROM TAttendanceScene WHERE DeviceID = :DeviceID"),
                bvDbJobs::Bindings{{":DeviceID", QVariant(qulonglong(deviceId))}}))
            return false;
        while (q.next()) {
            row.ID = q.value(0).toLongLong();
            row.ThemeName = q.value(1).toString();
            row.GroupIDList = q.value(2).toString();
            row.ChannelIDList = q.value(3).toString();
        }
        return true;
    });
    return new attendanceScene(row);
}

bvPersonelFillCheckTable::bvPersonelFillCheckTable(QObject *parent) : QObject(parent) {}

namespace {

bvDbJobs::Bindings fillCheckValues(const FillCheckInfo &f)
{
    return {{":personID", f.personID}, {":StartTime", f.StartTime}, {":EndTime", f.EndTime},
            {":MainType", f.MainType}, {":SubType", f.SubType},     {":Remark", f.Remark}};
}

}  // namespace

void bvPersonelFillCheckTable::addFillCheckInfos(FillCheckInfo *f)
{
    if (!f)
        return;
    qint64 id = 0;
    if (attendancedb::writeNow([&](QSqlQuery &q) {
            if (!bvDbJobs::execPrepared(q,
                                        QStringLiteral("INSERT INTO TAttendanceFillCheck(personID,StartTime,EndTime,MainType,SubType,"
                                                       "Remark) VALUES(:personID,:StartTime,:EndTime,:MainType,:SubType,:Remark)"),
                                        fillCheckValues(*f)))
                return false;
            id = q.lastInsertId().toLongLong();
            return true;
        }))
        f->ID = static_cast<int>(id);
}

void bvPersonelFillCheckTable::modifyFillCheckInfo(const QList<FillCheckInfo *> &infos)
{
    QList<FillCheckInfo> copies;
    for (const FillCheckInfo *f : infos)
        if (f)
            copies.append(*f);
    if (copies.isEmpty())
        return;
    attendancedb::writeLater([copies](QSqlQuery &q) {
        for (const FillCheckInfo &f : copies) {
            bvDbJobs::Bindings v = fillCheckValues(f);
            v.append({":ID", f.ID});
            if (!bvDbJobs::execPrepared(q,
                                        QStringLiteral("UPDATE TAttendanceFillCheck set personID = :personID,StartTime =:StartTime,"
                                                       "EndTime =:EndTime,MainType =:MainType,SubType =:SubType,Remark =:Remark "
                                                       "WHERE ID =:ID"),
                                        v))
                return false;
        }
        return true;
    });
}

void bvPersonelFillCheckTable::getFillCheckInfos(QList<FillCheckInfo *> &infos, int personId)
{
    QList<FillCheckInfo> rows;
    attendancedb::read([&](QSqlQuery &q) {
        if (!bvDbJobs::execPrepared(q,
                                    QStringLiteral("SELECT ID, personID, StartTime, EndTime, MainType, SubType, Remark FROM "
                                                   "TAttendanceFillCheck WHERE personID = :personID ORDER BY ID"),
                                    bvDbJobs::Bindings{{":personID", personId}}))
            return false;
        while (q.next()) {
            FillCheckInfo f;
            f.ID = q.value(0).toInt();
            f.personID = q.value(1).toInt();
            f.StartTime = q.value(2).toString();
            f.EndTime = q.value(3).toString();
            f.MainType = q.value(4).toString();
            f.SubType = q.value(5).toString();
            f.Remark = q.value(6).toString();
            rows.append(f);
        }
        return true;
    });
    for (const FillCheckInfo &f : rows)
        infos.append(new FillCheckInfo(f));
}

void bvPersonelFillCheckTable::deleteFillCheckInfo(const QList<FillCheckInfo *> &infos)
{
    QList<int> ids;
    for (const FillCheckInfo *f : infos)
        if (f)
            ids.append(f->ID);
    if (ids.isEmpty())
        return;
    attendancedb::writeNow([&](QSqlQuery &q) {
        for (int id : ids)
            if (!bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TAttendanceFillCheck WHERE ID =:ID"),
                                        bvDbJobs::Bindings{{":ID", id}}))
                return false;
        return true;
    });
}
