#pragma once
// The log rows that users and rights write (logins, log-offs, screen lock, account changes)
// and the removal of a deleted user's log rows. The log subsystem installs its writer; until
// then the rows go to the debug output only. Nothing is written in single-device login mode.
#include <QString>

#include <functional>

namespace BvUserLog {

enum class Row { UserLogin, UserLogoff, Lock, Unlock, AddUser, ModifyUser, DelUser };

// detail: the account name for the account rows, empty otherwise.
using Writer = std::function<void(Row row, const QString &detail)>;
using LogDeleter = std::function<void(qint64 userId)>;

void setWriter(Writer writer);
void setLogDeleter(LogDeleter deleter);

void UserLogin();
void UserLogoff();
void Lock();
void Unlock();
void AddUserAccountOperation(const QString &name);
void ModifyUserAccountOperation(const QString &name);
void DelUserAccountOperation(const QString &name);
// The alarm, system and operation log rows of a deleted user.
void deleteLogsOfUser(qint64 userId);

}  // namespace BvUserLog
