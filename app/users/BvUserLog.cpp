/*
 * Turns each user event into a Row value and passes it through write, which applies the login mode
 * test and then calls the installed writer. Removing a user's rows takes its own path through the
 * deleter.
 */
#include "users/BvUserLog.h"

#include "users/BvSession.h"

#include <QDebug>

namespace BvUserLog {
namespace {

Writer &writerSlot()
{
    static Writer w;
    return w;
}

LogDeleter &deleterSlot()
{
    static LogDeleter d;
    return d;
}

void write(Row row, const QString &detail)
{
    // Tested here once for all rows; deleteLogsOfUser does not come this way and runs in either
    // mode.
    if (BvSession::loginType != 0)
        return;
    if (writerSlot())
        writerSlot()(row, detail);
    else
        qDebug() << "user log row" << int(row) << detail;
}

}  // namespace

void setWriter(Writer writer) { writerSlot() = std::move(writer); }
void setLogDeleter(LogDeleter deleter) { deleterSlot() = std::move(deleter); }

void UserLogin() { write(Row::UserLogin, QString()); }
void UserLogoff() { write(Row::UserLogoff, QString()); }
void Lock() { write(Row::Lock, QString()); }
void Unlock() { write(Row::Unlock, QString()); }
void AddUserAccountOperation(const QString &name) { write(Row::AddUser, name); }
void ModifyUserAccountOperation(const QString &name) { write(Row::ModifyUser, name); }
void DelUserAccountOperation(const QString &name) { write(Row::DelUser, name); }

void deleteLogsOfUser(qint64 userId)
{
    // Without an installed deleter this does nothing.
    if (deleterSlot())
        deleterSlot()(userId);
}

}  // namespace BvUserLog
