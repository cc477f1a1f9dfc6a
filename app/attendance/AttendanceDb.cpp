#include "attendance/AttendanceDb.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"

namespace attendancedb {

namespace {

bool transaction(bvDataBase *db, const std::function<bool(QSqlQuery &)> &fn)
{
    if (!db || !db->isOpen())
        return false;
    if (!db->beginTransaction())
        return false;
    QSqlQuery q(*db->getDB());
    if (fn(q) && db->commitTransaction())
        return true;
    db->rollbackTransaction();
    return false;
}

}  // namespace

DataBaseWrap *base()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

bool read(const std::function<bool(QSqlQuery &)> &fn)
{
    bool ok = false;
    const bool ran = base()->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.setForwardOnly(true);
        ok = fn(q);
    });
    return ran && ok;
}

bool writeNow(const std::function<bool(QSqlQuery &)> &fn)
{
    bool ok = false;
    const bool ran = base()->sendSqlexec([&](bvDataBase *db) { ok = transaction(db, fn); });
    return ran && ok;
}

void writeLater(std::function<bool(QSqlQuery &)> fn)
{
    base()->postSqlexec([fn = std::move(fn)](bvDataBase *db) { transaction(db, fn); });
}

}  // namespace attendancedb
