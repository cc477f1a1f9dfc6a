#include "database/BvDevForCMSLogin.h"

#include "database/DataBaseWrap.h"
#include "database/bvDbJobs.h"

#include <QDebug>
#include <QSqlQuery>
#include <QVariant>

namespace {

DataBaseWrap *devLoginBaseDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

bvDbJobs::Bindings devLoginBindings(const BvDevForCMSLogin &d)
{
    return {{":IP", d.IP},
            {":Port", d.Port},
            {":User", d.User},
            {":Password", d.Password},
            {":RemeberPwd", d.RemeberPwd ? 1 : 0},
            {":LastLogin", d.LastLogin ? 1 : 0},
            {":newP2PID", d.newP2PID},
            {":realport", d.realport}};
}

}  // namespace

void BvDevForCMSLogin::copyFrom(const BvDevForCMSLogin &o)
{
    ID = o.ID;
    IP = o.IP;
    newP2PID = o.newP2PID;
    User = o.User;
    Password = o.Password;
    Port = o.Port;
    realport = o.realport;
    RemeberPwd = o.RemeberPwd;
    LastLogin = o.LastLogin;
}

void BvDevForCMSLoginTable::repairDevLoginTable(QSqlQuery *query)
{
    if (!query)
        return;
    // Bases made before the history existed get the table; older tables get the two later columns
    // without a value, so their rows read an empty P2P ID and real port 0.
    if (!query->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TDevForCMSLogin (ID INTEGER PRIMARY KEY "
                                    "AUTOINCREMENT, IP TEXT, Port INTEGER, User TEXT, Password TEXT, RemeberPwd "
                                    "INTEGER DEFAULT 0, LastLogin INTEGER DEFAULT 0)")))
        qDebug() << "sql errno: TDevForCMSLogin";
    if (!query->exec(QStringLiteral("SELECT newP2PID FROM TDevForCMSLogin LIMIT 1")))
        query->exec(QStringLiteral("ALTER TABLE TDevForCMSLogin ADD COLUMN newP2PID TEXT"));
    if (!query->exec(QStringLiteral("SELECT realport FROM TDevForCMSLogin LIMIT 1")))
        query->exec(QStringLiteral("ALTER TABLE TDevForCMSLogin ADD COLUMN realport INTEGER"));
    query->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TUserForCMSLogin (Name TEXT)"));
}

bool BvDevForCMSLoginTable::addDev(BvDevForCMSLogin &dev)
{
    qint64 id = 0;
    const bool ok = bvDbJobs::sendPrepared(
        devLoginBaseDb(),
        QStringLiteral("INSERT INTO TDevForCMSLogin (IP, Port, User, Password, RemeberPwd, LastLogin, newP2PID, "
                       "realport) VALUES (:IP, :Port, :User, :Password, :RemeberPwd, :LastLogin, :newP2PID, "
                       ":realport)"),
        devLoginBindings(dev), &id);
    if (ok)
        dev.ID = id;
    return ok && dev.ID > 0;
}

bool BvDevForCMSLoginTable::modDev(const BvDevForCMSLogin &dev)
{
    bvDbJobs::Bindings b = devLoginBindings(dev);
    b.append({":ID", dev.ID});
    return bvDbJobs::sendPrepared(devLoginBaseDb(),
                                  QStringLiteral("UPDATE TDevForCMSLogin SET IP = :IP, Port = :Port, User = :User, "
                                                 "Password = :Password, RemeberPwd = :RemeberPwd, LastLogin = "
                                                 ":LastLogin, newP2PID = :newP2PID, realport = :realport "
                                                 "WHERE ID = :ID"),
                                  b);
}

bool BvDevForCMSLoginTable::clearLastLogin()
{
    return bvDbJobs::sendPrepared(devLoginBaseDb(), QStringLiteral("UPDATE TDevForCMSLogin SET LastLogin = 0"), {});
}

void BvDevForCMSLoginTable::delDev(qint64 id)
{
    bvDbJobs::postPrepared(devLoginBaseDb(), QStringLiteral("DELETE FROM TDevForCMSLogin WHERE ID = :ID"),
                           {{":ID", id}});
}

void BvDevForCMSLoginTable::getDevs(QList<BvDevForCMSLogin *> &out)
{
    bvDbJobs::sendQuery(devLoginBaseDb(), [&out](QSqlQuery &q) {
        q.setForwardOnly(true);
        if (!bvDbJobs::execPrepared(q,
                                    QStringLiteral("SELECT ID, IP, Port, User, Password, RemeberPwd, LastLogin, "
                                                   "newP2PID, realport FROM TDevForCMSLogin ORDER BY ID"),
                                    bvDbJobs::Bindings{}))
            return false;
        while (q.next()) {
            auto *d = new BvDevForCMSLogin;
            d->ID = q.value(0).toLongLong();
            d->IP = q.value(1).toString();
            d->Port = q.value(2).toInt();
            d->User = q.value(3).toString();
            d->Password = q.value(4).toString();
            d->RemeberPwd = q.value(5).toInt() != 0;
            d->LastLogin = q.value(6).toInt() != 0;
            d->newP2PID = q.value(7).toString();
            d->realport = q.value(8).toInt();
            out.append(d);
        }
        return true;
    });
}

QStringList BvUserForCMSLoginTable::getUsers()
{
    QStringList names;
    bvDbJobs::sendQuery(devLoginBaseDb(), [&names](QSqlQuery &q) {
        q.setForwardOnly(true);
        if (!bvDbJobs::execPrepared(q, QStringLiteral("SELECT * FROM TUserForCMSLogin"), bvDbJobs::Bindings{}))
            return false;
        while (q.next())
            names.append(q.value(0).toString());
        return true;
    });
    return names;
}

bool BvUserForCMSLoginTable::addUser(const QString &name)
{
    return bvDbJobs::sendPrepared(devLoginBaseDb(), QStringLiteral("INSERT INTO TUserForCMSLogin (Name) VALUES (:Name)"),
                                  {{":Name", name}});
}

void BvUserForCMSLoginTable::delUser(const QString &name)
{
    bvDbJobs::postPrepared(devLoginBaseDb(), QStringLiteral("DELETE FROM TUserForCMSLogin WHERE Name = :Name"),
                           {{":Name", name}});
}

BvDevForCMSLogins::BvDevForCMSLogins(QObject *parent) : QObject(parent)
{
    QList<BvDevForCMSLogin *> read;
    BvDevForCMSLoginTable().getDevs(read);
    for (BvDevForCMSLogin *r : read) {
        auto *d = new BvDevForCMSLogin(this);
        d->copyFrom(*r);
        m_devs.append(d);
    }
    qDeleteAll(read);
}

BvDevForCMSLogins::~BvDevForCMSLogins() = default;  // the entries are children

bool BvDevForCMSLogins::addDev(BvDevForCMSLogin *dev)
{
    if (!dev || !BvDevForCMSLoginTable().addDev(*dev))
        return false;
    dev->setParent(this);
    m_devs.append(dev);
    return true;
}

bool BvDevForCMSLogins::modDev(BvDevForCMSLogin *dev)
{
    return dev && BvDevForCMSLoginTable().modDev(*dev);
}

void BvDevForCMSLogins::delDev(qint64 id)
{
    BvDevForCMSLoginTable().delDev(id);
    for (int i = m_devs.size() - 1; i >= 0; --i) {
        BvDevForCMSLogin *d = m_devs.at(i);
        if (d->ID != id)
            continue;
        m_devs.removeAt(i);
        if (m_cur == d)
            m_cur = nullptr;
        d->deleteLater();  // a dialog may still be reading it in this turn of the event loop
    }
}

BvDevForCMSLogin *BvDevForCMSLogins::getCurDev(qint64 id) const
{
    for (BvDevForCMSLogin *d : m_devs)
        if (d->ID == id)
            return d;
    return nullptr;
}

bool BvDevForCMSLogins::clearLastLogin()
{
    return BvDevForCMSLoginTable().clearLastLogin();
}

BvDevForCMSLogin *BvDevForCMSLogins::find(const QString &ip, int port) const
{
    for (BvDevForCMSLogin *d : m_devs)
        if (d->IP == ip && d->Port == port)
            return d;
    return nullptr;
}

bool BvDevForCMSLogins::isNewDev(const QString &ip, int port, int &realport)
{
    BvDevForCMSLogin *d = find(ip, port);
    if (!d)
        return false;
    m_cur = d;
    realport = d->realport;
    return true;
}

void BvDevForCMSLogins::ClearRealPort(const QString &ip, int port)
{
    BvDevForCMSLogin *d = find(ip, port);
    if (!d)
        return;
    m_cur = d;
    d->realport = -1;
    modDev(d);
}
