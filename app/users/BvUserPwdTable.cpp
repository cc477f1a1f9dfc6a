/*
 * Stores, reads and clears the security answers through jobs run on the "base" database. Each job
 * first checks that the database is open and that the table exists, and the result comes back
 * through captured variables. Answers are written as given, so the caller passes them through
 * storedForm first and compares later with checkAnswer.
 */
#include "users/BvUserPwdTable.h"

#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvPasswordHash.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

DataBaseWrap *answersDb()
{
    return DataBaseWrap::getSqlDB(QStringLiteral("base"));
}

// Older templates lack the table; make it where it is missing.
bool ensureAnswerTable(bvDataBase *db)
{
    QSqlQuery q(*db->getDB());
    if (q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TUserPwdSecurity (QuestionID INTEGER, Answer TEXT)")))
        return true;
    qDebug() << "sql errno:" << q.lastError().text();
    return false;
}

}  // namespace

// The rows are added to those already there; to replace a set, clearData has to run first.
bool BvUserPwdTable::setSecurityAnswer(const QList<SecurityAnswer> &answers)
{
    bool ok = false;
    // The lambda writes to locals by reference, which relies on the call returning only after the
    // job has run.
    answersDb()->sendSqlexec([&](bvDataBase *db) {
        if (!db || !db->isOpen() || !ensureAnswerTable(db))
            return;
        // Set before the loop, so an empty list succeeds once the table is there.
        ok = true;
        const bool began = db->beginTransaction();
        QSqlQuery q(*db->getDB());
        for (const SecurityAnswer &a : answers) {
            q.prepare(QStringLiteral("INSERT INTO TUserPwdSecurity (QuestionID, Answer) VALUES (:QuestionID, :Answer)"));
            q.bindValue(QStringLiteral(":QuestionID"), a.questionId);
            q.bindValue(QStringLiteral(":Answer"), a.answer);
            if (!q.exec()) {
                qDebug() << "sql errno:" << q.lastError().text();
                // The loop goes on to the next row, so false does not mean that nothing was
                // stored.
                ok = false;
            }
        }
        if (began && !db->commitTransaction()) {
            db->rollbackTransaction();
            ok = false;
        }
    });
    return ok;
}

QList<SecurityAnswer> BvUserPwdTable::getSecurityAnswer()
{
    // Cleared first, so an unreachable database gives an empty list and not the previous answers.
    m_answers.clear();
    answersDb()->sendSqlexec([this](bvDataBase *db) {
        if (!db || !db->isOpen() || !ensureAnswerTable(db))
            return;
        QSqlQuery q(*db->getDB());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT QuestionID, Answer FROM TUserPwdSecurity"))) {
            qDebug() << "sql errno:" << q.lastError().text();
            return;
        }
        while (q.next()) {
            SecurityAnswer a;
            a.questionId = q.value(0).toInt();
            a.answer = q.value(1).toString();
            m_answers.append(a);
        }
    });
    return m_answers;
}

bool BvUserPwdTable::clearData()
{
    // Stays false unless the job gets as far as the DELETE.
    bool ok = false;
    answersDb()->sendSqlexec([&ok](bvDataBase *db) {
        if (!db || !db->isOpen() || !ensureAnswerTable(db))
            return;
        ok = db->execSql(QStringLiteral("DELETE FROM TUserPwdSecurity"));
    });
    return ok;
}

QString BvUserPwdTable::storedForm(const QString &typed)
{
    return bvPasswordHash::hash(typed);
}

bool BvUserPwdTable::checkAnswer(const QString &typed, const SecurityAnswer &stored)
{
    return bvPasswordHash::verify(typed, stored.answer);
}
