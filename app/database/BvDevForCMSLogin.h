#pragma once
// The direct-login device history of the login dialog's device page: one entry per device
// logged in to directly (address text, typed port, user, password when remembered, the P2P ID
// of a P2P login and the port that really worked), kept in TDevForCMSLogin of "base". Also the
// remembered account names (TUserForCMSLogin). The list and its entries live on the GUI thread;
// every statement runs on the "base" thread.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QSqlQuery;

class BvDevForCMSLogin : public QObject
{
    Q_OBJECT
public:
    explicit BvDevForCMSLogin(QObject *parent = nullptr) : QObject(parent) {}
    void copyFrom(const BvDevForCMSLogin &other);

    qint64 ID = 0;
    QString IP;
    QString newP2PID;
    QString User;
    QString Password;
    int Port = 0;
    int realport = 0;  // -1: the stored port failed, ask the agent again
    bool RemeberPwd = false;
    bool LastLogin = false;
};

// Statements of TDevForCMSLogin; holds no state. Blocking jobs answer false when "base" is not
// open or the statement fails.
class BvDevForCMSLoginTable
{
public:
    static void repairDevLoginTable(QSqlQuery *query);
    bool addDev(BvDevForCMSLogin &dev);
    bool modDev(const BvDevForCMSLogin &dev);
    bool clearLastLogin();
    void delDev(qint64 id);  // queued
    void getDevs(QList<BvDevForCMSLogin *> &out);
};

// Statements of TUserForCMSLogin; holds no state.
class BvUserForCMSLoginTable
{
public:
    QStringList getUsers();
    bool addUser(const QString &name);
    void delUser(const QString &name);  // queued
};

class BvDevForCMSLogins : public QObject
{
    Q_OBJECT
public:
    explicit BvDevForCMSLogins(QObject *parent = nullptr);
    ~BvDevForCMSLogins() override;

    // Stores the entry; on success the list takes it, otherwise it stays with the caller.
    bool addDev(BvDevForCMSLogin *dev);
    bool modDev(BvDevForCMSLogin *dev);
    void delDev(qint64 id);
    BvDevForCMSLogin *getCurDev(qint64 id) const;
    bool clearLastLogin();
    // The first entry with exactly this address text and port becomes current; its real port
    // is written to realport. False (nothing changed) when there is none.
    bool isNewDev(const QString &ip, int port, int &realport);
    void ClearRealPort(const QString &ip, int port);

    BvDevForCMSLogin *currentDev() const { return m_cur; }
    const QList<BvDevForCMSLogin *> &devs() const { return m_devs; }

private:
    BvDevForCMSLogin *find(const QString &ip, int port) const;

    QList<BvDevForCMSLogin *> m_devs;
    BvDevForCMSLogin *m_cur = nullptr;
};
