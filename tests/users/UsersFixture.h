#pragma once
// A fresh "base" database from the run folder's template per test, the English texts, the
// accounts model in the session (made by makeUserServices), and a record of the log rows written.
#include "database/bvDatabaseSetup.h"
#include "users/BvChannelRightEnv.h"
#include "users/BvUserLog.h"

#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class BvUser;
class QObject;
class bvAccountTableModel;
class bvChannelData;

class UsersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void openBase();
    void SetUp() override;
    void TearDown() override;

    bvAccountTableModel *users() const;
    // Inserts a user row with that password (hashed) and returns its ID.
    qint64 addUser(const QString &name, const QString &password, int type = 1);
    // Inserts a user row whose password is stored in the older reversible form.
    qint64 addLegacyUser(const QString &name, const QString &password, int type = 1);
    // Reads the stored row (owned by the caller).
    BvUser *stored(const QString &name) const;
    // Makes the named user current as start-up would (through the model).
    void makeCurrent(const QString &name);
    // Runs the event loop until cond() holds (or the time is up).
    static bool waitFor(const std::function<bool()> &cond, int timeoutMs = 10000);
    // Waits until the "base" thread has run everything queued so far.
    static void drainBase();
    // As a second start of the program: the databases are closed and opened again from the same
    // files, and new services load the users (the user who logged in last becomes current).
    void restart();

    QList<QPair<BvUserLog::Row, QString>> m_logRows;
    QList<qint64> m_deletedLogsOf;
    std::unique_ptr<QTemporaryDir> m_dir;
    bvDatabasePaths m_paths;
    std::unique_ptr<QObject> m_services;
};

// Three channels of one device, as the channel tree of the account editor shows them.
class ThreeChannelsEnv : public BvChannelRightEnv
{
public:
    QList<bvChannelData *> own;
    BvChannelDeviceFacts deviceFacts(const bvChannelData *) const override;
    QList<bvChannelData *> deviceChannels() const override { return own; }
};

// UsersTest with the three channels installed as the channel environment.
class UsersChannelsTest : public UsersTest
{
protected:
    // Makes channels firstId, firstId + 1, firstId + 2 ("CH1".."CH3") and installs them.
    void installChannels(qint64 firstId);

    std::shared_ptr<ThreeChannelsEnv> env;
    std::vector<std::unique_ptr<bvChannelData>> channels;
};

// The user services of start-up, owned by the returned object: the account list in the session
// for the users' own tests (UsersServices.cpp), the shell's start-up services for the pages'
// tests (tests/userpages/PageServices.cpp), which also log in to single devices.
std::unique_ptr<QObject> makeUserServices();

// The text of an id as the English language file has it (never empty for the ids used).
QString T(int id);
