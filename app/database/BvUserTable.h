#pragma once
// Table class of TUser ("base"): the local user accounts. All operations are called on the GUI
// thread; the blocking ones wait for their job on the "base" thread.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BvUser;
class QSqlQuery;

enum DBOperation { DBOP_INSERT = 0, DBOP_UPDATE = 1, DBOP_LIST = 3, DBOP_ONE = 4, DBOP_NAMES = 5 };

class BvUserTable : public QObject
{
    Q_OBJECT
public:
    explicit BvUserTable(QObject *parent = nullptr);
    ~BvUserTable() override;

    // The record's Password must already be a hash (BvUser::setPlainPassword): a new account is
    // never stored in a reversible form. The record gets the new row's ID (0 on failure).
    bool addUser(BvUser *user);
    bool modifyUser(const BvUser &user);  // never changes Type
    bool modifyUserAutoLogin(const BvUser &user);
    bool deleteUser(qint64 id);           // queued
    bool deleteUser(const QString &name);  // queued
    QList<BvUser *> getSubUsers();
    QList<BvUser *> getAllUsers();
    BvUser *getSuperUser();
    BvUser *getUser(const QString &name);
    // The login check with the typed (plain) password; null for a wrong or empty password.
    // needsRehash tells that the stored value is the older reversible form.
    BvUser *getUser(const QString &name, const QString &password, bool *needsRehash = nullptr);
    // The user read last by this object (no statement runs).
    BvUser *getUser(qint64 id);
    QStringList getRecentUserNames();
    int allUserCount();
    static bool checkPwd(BvUser *user);
    static void repairUserReghtsTable(QSqlQuery *query);

    void OnUserTableOPResult(QSqlQuery *query, bool ok, DBOperation operation);

private:
    bool runRead(const QString &sql, const QList<QPair<QString, QVariant>> &values, DBOperation operation);

    bool m_ok = false;
    qint64 m_lastId = 0;
    QList<BvUser *> m_users;
    QStringList m_names;
    BvUser *m_user = nullptr;
};
