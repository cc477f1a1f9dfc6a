#include "database/BvViewTable.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "model/BvView.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

DataBaseWrap *viewDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

struct ViewRow
{
    qint64 id = 0, planId = -1;
    QString name;
    qint32 screen = 0, time = 0;
};

QVector<ViewRow> readViews(bvDataBase *db, qint64 planId)
{
    QVector<ViewRow> rows;
    if (!db || !db->isOpen())
        return rows;
    QSqlQuery q(*db->getDB());
    q.setForwardOnly(true);
    if (!bvDbJobs::execPrepared(q,
                                QStringLiteral("SELECT ID, Name, ScreenIndex, CruisePlanID, Time FROM TView "
                                               "WHERE CruisePlanID = :plan ORDER BY ID"),
                                {{":plan", planId}}))
        return rows;
    while (q.next()) {
        ViewRow r;
        r.id = q.value(0).toLongLong();
        r.name = q.value(1).toString();
        r.screen = q.value(2).toInt();
        r.planId = q.value(3).toLongLong();
        r.time = q.value(4).toInt();
        rows.append(r);
    }
    return rows;
}

BvView *makeView(const ViewRow &r)
{
    auto *v = new BvView(nullptr);
    v->ID = r.id;
    v->Name = r.name;
    v->ScreenIndex = r.screen;
    v->CruisePlanID = r.planId;
    v->Time = r.time;
    return v;
}

bool insertWindows(bvDataBase *db, const BvView &view)
{
    if (view.m_chs.isEmpty())
        return true;
    if (!db || !db->isOpen())
        return false;
    QStringList rows;
    for (int i = 0; i < view.m_chs.size(); ++i)
        rows << QStringLiteral("(:c%1, :w%1, :s%1, :v%1)").arg(i);
    const QString sql = QStringLiteral("INSERT INTO TViewChannel (ChID, VideoIndex, ViewChStream, ViewID) VALUES ")
        + rows.join(QStringLiteral(", "));
    QSqlQuery q(*db->getDB());
    if (!q.prepare(sql)) {
        qDebug() << "sql errno:" << q.lastError().text();
        return false;
    }
    int i = 0;
    for (auto it = view.m_chs.constBegin(); it != view.m_chs.constEnd(); ++it, ++i) {
        q.bindValue(QStringLiteral(":c%1").arg(i), QVariant(qulonglong(it.value().ChID)));
        q.bindValue(QStringLiteral(":w%1").arg(i), QVariant(qlonglong(it.key())));
        q.bindValue(QStringLiteral(":s%1").arg(i), QVariant(qulonglong(it.value().ViewChStream)));
        q.bindValue(QStringLiteral(":v%1").arg(i), QVariant(qlonglong(view.ID)));
    }
    if (!q.exec()) {
        qDebug() << "sql errno:" << q.lastError().text();
        return false;
    }
    return true;
}

// The columns a view's insert and update both write.
bvDbJobs::Bindings viewValues(const BvView &view)
{
    return {{":Name", view.Name}, {":ScreenIndex", view.ScreenIndex}, {":Time", view.Time},
            {":CruisePlanID", view.CruisePlanID}};
}

// Deletes views with their window rows in one transaction (older files have no cascading key
// to take the window rows along).
void postDeleteWithWindows(const QString &windowsSql, const QString &viewsSql, const bvDbJobs::Bindings &key)
{
    viewDb()->postSqlexec([windowsSql, viewsSql, key](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        const bool began = db->beginTransaction();
        QSqlQuery q(*db->getDB());
        bvDbJobs::execPrepared(q, windowsSql, key);
        bvDbJobs::execPrepared(q, viewsSql, key);
        if (began)
            db->commitTransaction();
    });
}

}  // namespace

BvViewTable::BvViewTable(QObject *parent) : QObject(parent) {}

bool BvViewTable::addView(BvView &view)
{
    bvDbJobs::sendPrepared(viewDb(),
                           QStringLiteral("INSERT INTO TView (Name, ScreenIndex, Time, CruisePlanID) "
                                          "VALUES (:Name, :ScreenIndex, :Time, :CruisePlanID)"),
                           viewValues(view), &view.ID);
    return view.ID > 0;
}

bool BvViewTable::modView(BvView &view)
{
    bvDbJobs::Bindings values = viewValues(view);
    values.append({":ID", view.ID});
    return bvDbJobs::sendPrepared(viewDb(),
                                  QStringLiteral("UPDATE TView SET Name = :Name, ScreenIndex = :ScreenIndex, "
                                                 "Time = :Time, CruisePlanID = :CruisePlanID WHERE ID = :ID"),
                                  values);
}

bool BvViewTable::delView(qint64 id)
{
    postDeleteWithWindows(QStringLiteral("DELETE FROM TViewChannel WHERE ViewID = :ID"),
                          QStringLiteral("DELETE FROM TView WHERE ID = :ID"), {{":ID", id}});
    return true;
}

void BvViewTable::delViewEx(qint64 planId)
{
    postDeleteWithWindows(QStringLiteral("DELETE FROM TViewChannel WHERE ViewID IN "
                                         "(SELECT ID FROM TView WHERE CruisePlanID = :plan)"),
                          QStringLiteral("DELETE FROM TView WHERE CruisePlanID = :plan"), {{":plan", planId}});
}

QList<BvView *> BvViewTable::getViews()
{
    QList<BvView *> out;
    getViewsEx(out, -1);
    return out;
}

void BvViewTable::getViewsEx(QList<BvView *> &views, qint64 planId)
{
    QVector<ViewRow> rows;
    viewDb()->sendSqlexec([&](bvDataBase *db) { rows = readViews(db, planId); });
    for (const ViewRow &r : rows)
        views.append(makeView(r));
}

bool BvViewTable::addViewChs(BvView &view)
{
    if (view.m_chs.isEmpty())
        return true;
    bool ok = false;
    viewDb()->sendSqlexec([&](bvDataBase *db) { ok = insertWindows(db, view); });
    return ok;
}

void BvViewTable::getViewChs(ViewChMap &windows, qint64 viewId)
{
    windows.clear();
    ViewChMap read;
    viewDb()->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        QSqlQuery q(*db->getDB());
        q.setForwardOnly(true);
        if (!bvDbJobs::execPrepared(q,
                                    QStringLiteral("SELECT ChID, VideoIndex, ViewChStream FROM TViewChannel "
                                                   "WHERE ViewID = :ID ORDER BY ID"),
                                    {{":ID", viewId}}))
            return;
        while (q.next()) {
            ViewChInfo info;
            info.ChID = q.value(0).toULongLong();
            info.ViewChStream = q.value(2).toULongLong();
            read.insert(q.value(1).toLongLong(), info);
        }
    });
    windows = read;
}

bool BvViewTable::modViewChs(BvView &view)
{
    bool ok = false;
    viewDb()->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen())
            return;
        // Delete and insert in one transaction: a failed insert keeps the old windows.
        const bool began = db->beginTransaction();
        QSqlQuery q(*db->getDB());
        ok = bvDbJobs::execPrepared(q, QStringLiteral("DELETE FROM TViewChannel WHERE ViewID = :ID"),
                                    {{":ID", view.ID}});
        if (ok)
            ok = insertWindows(db, view);
        if (began) {
            if (ok)
                ok = db->commitTransaction();
            else
                db->rollbackTransaction();
        }
    });
    return ok;
}
