/*
 * Reads and writes the accounts in TUser of the "base" database. A read goes through runRead,
 * which runs the SQL as a job and passes the outcome to OnUserTableOPResult; that leaves it in the
 * members m_ok, m_user, m_users or m_names, from which the public method answers. Because these
 * members are shared by successive calls, each read has to clear or overwrite the previous answer.
 * Inserts and updates wait for their result as well, while deletions are only queued.
 */
#include "database/BvUserTable.h"

#include "database/BvUser.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDbJobs.h"
#include "database/bvPasswordHash.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// userFromRow reads these columns by position, from ID at 0 to AIConfigOP at 24. A new column
// belongs at the end, with a matching line there; one put in the middle would shift every field
// after it.
const QString kColumns = QStringLiteral(
    "ID, Name, Password, Type, LoginTimes, LastLoginTime, DeviceOP, GroupOP, LogOP, EmapOP, LocalRecScheOP, "
    "AlarmConfig, GetReportOP, AutoLogin, RememberPwd, PwdLength, LastLoginPwd, VehicleOP, FaceOP, AISearchOP, "
    "DataAnalyzeOP, TopologyOP, AttendanceOP, AISceneOP, AIConfigOP");

DataBaseWrap *userBaseDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

// The caller owns the result. The query must stand on a row selected with kColumns.
BvUser *userFromRow(const QSqlQuery &q)
{
    auto *u = new BvUser(nullptr);
    // NULL converts to 0, so a right that was never written reads as not granted.
    auto flag = [&q](int i) { return q.value(i).toLongLong() != 0; };
    u->ID = q.value(0).toLongLong();
    u->Name = q.value(1).toString();
    u->Password = q.value(2).toString();
    // Keeps the low byte, the range of Type: a stored 257 would become 1.
    u->Type = quint8(q.value(3).toLongLong() & 0xFF);
    u->LoginTimes = quint64(q.value(4).toLongLong());
    u->LastLoginTime = q.value(5).toString();
    u->DeviceOP = flag(6);
    u->GroupOP = flag(7);
    u->LogOP = flag(8);
    u->EmapOP = flag(9);
    u->LocalRecScheOP = flag(10);
    u->AlarmConfig = flag(11);
    u->GetReportOP = flag(12);
    u->AutoLogin = flag(13);
    u->RememberPwd = flag(14);
    u->PwdLength = q.value(15).toInt();
    u->LastLoginPwd = q.value(16).toString();
    u->VehicleOP = flag(17);
    u->FaceOP = flag(18);
    u->AISearchOP = flag(19);
    u->DataAnalyzeOP = flag(20);
    u->TopologyOP = flag(21);
    u->AttendanceOP = flag(22);
    u->AISceneOP = flag(23);
    u->AIConfigOP = flag(24);
    return u;
}

}  // namespace

BvUserTable::BvUserTable(QObject *parent) : QObject(parent) {}

BvUserTable::~BvUserTable() = default;  // the users it answered belong to the callers

// Called inside the job, while the query is still open, because the rows and the insert ID are
// gone once it closes. The query may be null only together with ok false: the branches test ok
// before they touch it.
void BvUserTable::OnUserTableOPResult(QSqlQuery *query, bool ok, DBOperation operation)
{
    switch (operation) {
    case DBOP_INSERT:
        m_ok = ok;
        m_lastId = ok && query ? query->lastInsertId().toLongLong() : 0;
        break;
    case DBOP_UPDATE:
        m_ok = ok;
        break;
    case DBOP_LIST:
        m_ok = ok;
        // After a failure the old list stays, which is why the callers clear it before they read.
        // Clearing drops only the pointers; the users belong to whoever received them.
        if (ok) {
            m_users.clear();
            while (query->next())
                m_users.append(userFromRow(*query));
        }
        break;
    case DBOP_ONE:
        // Reset first, so that a failed read or one without a row answers null and not the user of
        // an earlier call. Unlike for a list, finding no row counts as not ok here.
        m_ok = false;
        m_user = nullptr;
        if (ok && query->next()) {
            m_ok = true;
            m_user = userFromRow(*query);
        }
        break;
    case DBOP_NAMES:
        m_ok = ok;
        if (ok) {
            m_names.clear();
            while (query->next())
                m_names.append(query->value(0).toString());
        }
        break;
    }
}

// Runs one SELECT and waits for it; the job uses this call's locals by reference, so it must be
// over before the return. The operation decides which member receives the answer.
bool BvUserTable::runRead(const QString &sql, const QList<QPair<QString, QVariant>> &values, DBOperation operation)
{
    // Tells whether the job ran at all. If it did not, the failure is reported after the call, so
    // that m_ok and m_user do not keep the values of an earlier read.
    bool ran = false;
    userBaseDb()->sendSqlexec([&](bvDataBase *db) {
        ran = true;
        if (!db || !db->isOpen()) {
            OnUserTableOPResult(nullptr, false, operation);
            return;
        }
        QSqlQuery q(*db->getDB());
        // The rows are read once from first to last, so the query need not cache them.
        q.setForwardOnly(true);
        bool ok = q.prepare(sql);
        for (const auto &v : values)
            q.bindValue(v.first, v.second);
        // A statement that failed to prepare is not executed, and the error logged below is then
        // the one from prepare.
        ok = ok && q.exec();
        if (!ok)
            qDebug() << "sql errno:" << q.lastError().text() << "sql :" << sql;
        OnUserTableOPResult(&q, ok, operation);
    });
    if (!ran)
        OnUserTableOPResult(nullptr, false, operation);
    return m_ok;
}

// The ID is set to 0 before anything can fail, so a user with an ID above 0 has really been
// stored. Password must already be a hash, as setPlainPassword makes it; otherwise the account is
// refused before the database is touched.
bool BvUserTable::addUser(BvUser *user)
{
    if (!user)
        return false;
    user->ID = 0;
    if (!bvPasswordHash::isHash(user->Password)) {
        qDebug() << "sql errno:" << "a new account needs a hashed password";
        return false;
    }
    qint64 id = 0;
    const bool ok = bvDbJobs::sendQuery(userBaseDb(), [&](QSqlQuery &q) {
        const bool ran = bvDbJobs::execPrepared(
            q,
            QStringLiteral("INSERT INTO TUser (Name, Password, Type, LoginTimes, LastLoginTime, DeviceOP, GroupOP, "
                           "LogOP, EmapOP, LocalRecScheOP, AlarmConfig, GetReportOP, AutoLogin, PwdLength, "
                           "LastLoginPwd, VehicleOP, FaceOP, AISearchOP, DataAnalyzeOP, TopologyOP, AttendanceOP, "
                           "AISceneOP, AIConfigOP) VALUES (:Name, :Password, :Type, :LoginTimes, :LastLoginTime, "
                           ":DeviceOP, :GroupOP, :LogOP, :EmapOP, :LocalRecScheOP, :AlarmConfig, :GetReportOP, "
                           ":AutoLogin, :PwdLength, :LastLoginPwd, :VehicleOP, :FaceOP, :AISearchOP, "
                           ":DataAnalyzeOP, :TopologyOP, :AttendanceOP, :AISceneOP, :AIConfigOP)"),
            {{":Name", user->Name}, {":Password", user->Password}, {":Type", int(user->Type)},
             {":LoginTimes", QVariant(qulonglong(user->LoginTimes))}, {":LastLoginTime", user->LastLoginTime},
             {":DeviceOP", user->DeviceOP}, {":GroupOP", user->GroupOP}, {":LogOP", user->LogOP},
             {":EmapOP", user->EmapOP}, {":LocalRecScheOP", user->LocalRecScheOP},
             {":AlarmConfig", user->AlarmConfig}, {":GetReportOP", user->GetReportOP},
             {":AutoLogin", user->AutoLogin}, {":PwdLength", user->PwdLength},
             {":LastLoginPwd", user->LastLoginPwd}, {":VehicleOP", user->VehicleOP}, {":FaceOP", user->FaceOP},
             {":AISearchOP", user->AISearchOP}, {":DataAnalyzeOP", user->DataAnalyzeOP},
             {":TopologyOP", user->TopologyOP}, {":AttendanceOP", user->AttendanceOP},
             {":AISceneOP", user->AISceneOP}, {":AIConfigOP", user->AIConfigOP}});
        // Has to happen in the job: the new ID comes from this query, and m_lastId is 0 if the
        // insert failed.
        OnUserTableOPResult(&q, ran, DBOP_INSERT);
        id = m_lastId;
        return ran;
    });
    user->ID = ok ? id : 0;
    return ok;
}

// Writes the account as a whole, so the user passed in should come from a recent read: an old copy
// would put back old rights and an old password. The row is found by ID, which allows Name to
// change. Type is not among the columns written.
bool BvUserTable::modifyUser(const BvUser &user)
{
    const bool ok = bvDbJobs::sendPrepared(
        userBaseDb(),
        QStringLiteral("UPDATE TUser SET Password = :Password, LoginTimes = :LoginTimes, LastLoginTime = "
                       ":LastLoginTime, DeviceOP = :DeviceOP, GroupOP = :GroupOP, LogOP = :LogOP, EmapOP = "
                       ":EmapOP, LocalRecScheOP = :LocalRecScheOP, AlarmConfig = :AlarmConfig, GetReportOP = "
                       ":GetReportOP, AutoLogin = :AutoLogin, RememberPwd = :RememberPwd, PwdLength = "
                       ":PwdLength, LastLoginPwd = :LastLoginPwd, Name = :Name, VehicleOP = :VehicleOP, FaceOP "
                       "= :FaceOP, AISearchOP = :AISearchOP, DataAnalyzeOP = :DataAnalyzeOP, TopologyOP = "
                       ":TopologyOP, AttendanceOP = :AttendanceOP, AISceneOP = :AISceneOP, AIConfigOP = "
                       ":AIConfigOP WHERE ID = :ID"),
        {{":Password", user.Password}, {":LoginTimes", QVariant(qulonglong(user.LoginTimes))},
         {":LastLoginTime", user.LastLoginTime}, {":DeviceOP", user.DeviceOP}, {":GroupOP", user.GroupOP},
         {":LogOP", user.LogOP}, {":EmapOP", user.EmapOP}, {":LocalRecScheOP", user.LocalRecScheOP},
         {":AlarmConfig", user.AlarmConfig}, {":GetReportOP", user.GetReportOP},
         {":AutoLogin", user.AutoLogin}, {":RememberPwd", user.RememberPwd}, {":PwdLength", user.PwdLength},
         {":LastLoginPwd", user.LastLoginPwd}, {":Name", user.Name}, {":VehicleOP", user.VehicleOP},
         {":FaceOP", user.FaceOP}, {":AISearchOP", user.AISearchOP}, {":DataAnalyzeOP", user.DataAnalyzeOP},
         {":TopologyOP", user.TopologyOP}, {":AttendanceOP", user.AttendanceOP},
         {":AISceneOP", user.AISceneOP}, {":AIConfigOP", user.AIConfigOP}, {":ID", user.ID}});
    m_ok = ok;
    return ok;
}

// Touches a single column, so the other fields of the user passed in may be out of date without
// harm to the row.
bool BvUserTable::modifyUserAutoLogin(const BvUser &user)
{
    const bool ok = bvDbJobs::sendPrepared(userBaseDb(),
                                           QStringLiteral("UPDATE TUser SET AutoLogin = :AutoLogin WHERE ID = :ID"),
                                           {{":AutoLogin", user.AutoLogin}, {":ID", user.ID}});
    m_ok = ok;
    return ok;
}

// True only says that the deletion was queued; its outcome is not reported back. The same holds
// for the deletion by name.
bool BvUserTable::deleteUser(qint64 id)
{
    bvDbJobs::postPrepared(userBaseDb(), QStringLiteral("DELETE FROM TUser WHERE ID = :ID"), {{":ID", id}});
    return true;
}

// Removes every row that bears the name, not just the first.
bool BvUserTable::deleteUser(const QString &name)
{
    bvDbJobs::postPrepared(userBaseDb(), QStringLiteral("DELETE FROM TUser WHERE Name = :Name"), {{":Name", name}});
    return true;
}

QList<BvUser *> BvUserTable::getSubUsers()
{
    // Without this a failed read would hand out the previous call's users again, which their owner
    // may have deleted.
    m_users.clear();
    runRead(QStringLiteral("SELECT %1 FROM TUser WHERE Type = 1").arg(kColumns), {}, DBOP_LIST);
    return m_users;
}

// Accounts with a Type other than 0 or 1 are left out, though allUserCount counts them.
QList<BvUser *> BvUserTable::getAllUsers()
{
    m_users.clear();
    runRead(QStringLiteral("SELECT %1 FROM TUser WHERE Type = 0 OR Type = 1").arg(kColumns), {}, DBOP_LIST);
    return m_users;
}

// Takes the first row the database delivers and ignores further ones; null if there is none. The
// caller owns the user.
BvUser *BvUserTable::getSuperUser()
{
    runRead(QStringLiteral("SELECT %1 FROM TUser WHERE Type = 0").arg(kColumns), {}, DBOP_ONE);
    return m_user;
}

// The caller owns the user, but m_user keeps pointing at it until the next single read replaces
// it.
BvUser *BvUserTable::getUser(const QString &name)
{
    runRead(QStringLiteral("SELECT %1 FROM TUser WHERE Name = :Name").arg(kColumns),
            {qMakePair(QStringLiteral(":Name"), QVariant(name))}, DBOP_ONE);
    return m_user;
}

BvUser *BvUserTable::getUser(const QString &name, const QString &password, bool *needsRehash)
{
    // Set before the first return, so the caller finds a defined value even when no password is
    // checked.
    if (needsRehash)
        *needsRehash = false;
    if (password.isEmpty())
        return nullptr;
    // Read by name, then check the password here: the stored value is a salted hash, which no
    // SQL equality can match.
    BvUser *u = getUser(name);
    if (!u)
        return nullptr;
    // verify also reports through needsRehash whether the stored form is outdated; login then
    // replaces it with a new hash.
    if (!bvPasswordHash::verify(password, u->Password, needsRehash)) {
        delete u;
        // The user was just deleted, so the member must not go on pointing at it.
        m_user = nullptr;
        return nullptr;
    }
    return u;
}

BvUser *BvUserTable::getUser(qint64)
{
    return m_user;
}

// The times are text of fixed width with the year first, so sorting them as text sorts them by
// time. Accounts without a login time come last.
QStringList BvUserTable::getRecentUserNames()
{
    m_names.clear();
    runRead(QStringLiteral("SELECT Name FROM TUser ORDER BY LastLoginTime DESC"), {}, DBOP_NAMES);
    return m_names;
}

// Reads all names to count them, which also replaces m_names. A failed read gives 0, the same as
// an empty table.
int BvUserTable::allUserCount()
{
    return getRecentUserNames().size();
}

// login sets both fields to the same text, while setPlainPassword changes only Password. So this
// is true until the password is set again after the last login; even the same password then
// differs, as its new hash has another salt.
bool BvUserTable::checkPwd(BvUser *user)
{
    return user && user->LastLoginPwd == user->Password;
}

// Adds the rights columns that an existing TUser lacks, one by one; a column already there keeps
// its values, so this can run repeatedly.
void BvUserTable::repairUserReghtsTable(QSqlQuery *query)
{
    if (!query)
        return;
    static const char *const cols[] = {"AISearchOP", "DataAnalyzeOP", "TopologyOP",
                                       "AttendanceOP", "AISceneOP", "AIConfigOP"};
    for (const char *c : cols) {
        const QString col = QLatin1String(c);
        // Used as a test: the SELECT fails to prepare if the column does not exist.
        if (query->exec(QStringLiteral("SELECT %1 FROM TUser").arg(col)))
            continue;
        // The added column is NULL in existing rows, which userFromRow would read as no right.
        // Setting it to 1 gives each existing account the new right, matching the default of a new
        // BvUser.
        if (query->exec(QStringLiteral("ALTER TABLE TUser ADD %1 INTEGER").arg(col)))
            query->exec(QStringLiteral("UPDATE TUser SET %1 = 1").arg(col));
    }
}
