/*
 * Holds one account in memory and carries out the login. The login has BvUserTable read and check
 * the account, updates the login fields on a copy and writes that copy back. The two comparators
 * order lists of users by the column that the shared s_Sortline selects.
 */
#include "database/BvUser.h"

#include "base/XmlLanguage.h"
#include "database/BvUserTable.h"
#include "database/bvPasswordHash.h"

#include <QDateTime>

// 2 sorts by Type, any other value by Name. Both comparators read it, so it must not change during
// a sort.
int BvUser::s_Sortline = 1;

BvUser::BvUser(QObject *parent) : QObject(parent) {}

// A QObject cannot be copied, so the base starts afresh: the copy has no parent, whatever the
// source had, and must be deleted by its holder.
BvUser::BvUser(const BvUser &other) : QObject(nullptr)
{
    copyFields(other);
}

BvUser &BvUser::operator=(const BvUser &other)
{
    if (this != &other)
        copyFields(other);
    return *this;
}

// A new stored field must be added here too, or login loses it when copying. RowCheckState is not
// copied: a new copy starts at 0 and an assigned user keeps its own.
void BvUser::copyFields(const BvUser &o)
{
    ID = o.ID;
    Type = o.Type;
    LoginTimes = o.LoginTimes;
    Name = o.Name;
    Password = o.Password;
    LastLoginTime = o.LastLoginTime;
    AutoLogin = o.AutoLogin;
    RememberPwd = o.RememberPwd;
    PwdLength = o.PwdLength;
    LastLoginPwd = o.LastLoginPwd;
    VehicleOP = o.VehicleOP;
    FaceOP = o.FaceOP;
    GroupOP = o.GroupOP;
    LogOP = o.LogOP;
    EmapOP = o.EmapOP;
    DeviceOP = o.DeviceOP;
    LocalRecScheOP = o.LocalRecScheOP;
    AlarmConfig = o.AlarmConfig;
    GetReportOP = o.GetReportOP;
    AISearchOP = o.AISearchOP;
    DataAnalyzeOP = o.DataAnalyzeOP;
    TopologyOP = o.TopologyOP;
    AttendanceOP = o.AttendanceOP;
    AISceneOP = o.AISceneOP;
    AIConfigOP = o.AIConfigOP;
}

QString BvUser::changeTypeToString() const
{
    if (Type == 0)
        return LoadStringFromID(717);
    if (Type == 1)
        return LoadStringFromID(718);
    return LoadStringFromID(719);
}

bool BvUser::setPlainPassword(const QString &plain)
{
    const QString stored = bvPasswordHash::hash(plain);
    if (stored.isNull())
        return false;
    Password = stored;
    // Counts UTF-16 units, not the bytes of the length limit: "é" as one character adds 1 here but
    // 2 bytes there.
    PwdLength = plain.size();
    return true;
}

BvUser *BvUser::login(const QString &name, const QString &password, bool autoLogin, bool rememberPwd)
{
    BvUserTable table;
    bool rehash = false;
    BvUser *read = table.getUser(name, password, &rehash);
    if (!read)
        return nullptr;
    // The user read was created inside the database job; this copy is created on the calling
    // thread, to which it then belongs as a QObject.
    auto *user = new BvUser(*read);
    delete read;
    if (rehash)
        user->setPlainPassword(password);
    user->LastLoginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    user->LoginTimes += 1;
    user->AutoLogin = autoLogin;
    user->RememberPwd = rememberPwd;
    // Must follow the rehash, so that both fields hold the same text and checkPwd answers true.
    user->LastLoginPwd = user->Password;
    table.modifyUser(*user);
    return user;
}

bool BvUser::AscendingtoData(const BvUser *a, const BvUser *b)
{
    if (s_Sortline == 2)
        return a->Type < b->Type;
    return a->Name < b->Name;
}

bool BvUser::DescendingtoData(const BvUser *a, const BvUser *b)
{
    if (s_Sortline == 2)
        return a->Type > b->Type;
    return a->Name > b->Name;
}
