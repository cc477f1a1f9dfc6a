/*
 * Gives each test its own database, session and services, and puts the global state back
 * afterwards. SetUp opens a database in a temporary folder, routes log rows into the fixture and
 * then builds the services holding the account model. addUser() writes straight to the table,
 * while makeCurrent() hands a stored user to the model. On the way down the session is pointed at
 * nobody() first, then the services go, then the databases. The channel fixture adds three
 * in-memory channels of one device.
 */
#include "UsersFixture.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "database/BvUser.h"
#include "database/BvUserTable.h"
#include "database/DataBaseWrap.h"
#include "model/bvChannelData.h"
#include "database/bvDataBase.h"
#include "settings/BvAppSettings.h"
#include "users/BvChannelRightEnv.h"
#include "users/BvSession.h"
#include "users/BvUserDialogs.h"
#include "users/bvAccountTableModel.h"
#include "utils/CredentialTransform.h"
#include "widgets/dialogs/Widget_DialogBase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

namespace {

// Start-up leaves a current user behind; between tests the session points at this one, which
// outlives every model.
BvUser *nobody()
{
    // Made on the first call and never deleted, so the session can keep the pointer from one test
    // to the next.
    static BvUser *u = [] {
        auto *n = new BvUser(nullptr);
        n->Type = 2;
        n->ID = -1;
        return n;
    }();
    return u;
}

}  // namespace

QString T(int id)
{
    return LoadStringFromID(id);
}

void UsersTest::SetUpTestSuite()
{
    // Signal spies need the argument types of doneRequest and dataChangeToheader by name.
    qRegisterMetaType<ResultType>("ResultType");
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
    // Done before SetUp opens a database, because Qt looks for its SQL driver plugins along the
    // library paths.
    QCoreApplication::addLibraryPath(bvtest::runDir() + QStringLiteral("/plugins"));
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
}

void UsersTest::SetUp()
{
    ASSERT_FALSE(T(978).isEmpty()) << "the English texts are missing from the run folder";
    // A new folder per test keeps stored users from leaking into the next one; the run folder is
    // shared.
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    m_paths.dataFolder = m_dir->path() + QStringLiteral("/data");
    m_paths.runFolder = bvtest::runDir();
    m_paths.dbFolder = m_dir->path() + QStringLiteral("/sqldatabase");
    openBase();
    // The users' pages exist with local accounts on.
    if (BvAppSettings *settings = BvAppSettings::instance())
        settings->completeVersion = true;
    BvSession::loginType = 0;
    BvUserLog::setWriter([this](BvUserLog::Row row, const QString &detail) { m_logRows.append({row, detail}); });
    BvUserLog::setLogDeleter([this](qint64 id) { m_deletedLogsOf.append(id); });
    // Comes last, once the database is open and the login type is set.
    m_services = makeUserServices();
}

void UsersTest::openBase()
{
    QString error;
    ASSERT_TRUE(bvDatabaseSetup::openMain(m_paths, &error)) << error.toStdString();
    // The rights tests use channel records made in memory, without TGroupChannel rows.
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([](bvDataBase *db) {
        // SQLite keeps this setting per connection, so it belongs here, where restart() passes
        // through again after reopening.
        QSqlQuery(*db->getDB()).exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    });
}

void UsersTest::restart()
{
    BvSession::setCurUser(nobody());
    m_services.reset();
    // The files in m_dir stay, so the users stored before the restart are there for InitData() to
    // load.
    bvDatabaseSetup::releaseAll();
    openBase();
    m_services = makeUserServices();
    users()->InitData();
}

void UsersTest::TearDown()
{
    BvUserDialogs::setRunHook(nullptr);
    bvAccountTableModel::setLiveViewHooks({});
    BvChannelRightEnv::install(nullptr);
    BvSession::setCurUser(nobody());
    BvSession::loginType = 0;
    m_services.reset();
    // The writer and the deleter capture this fixture, so they must be gone before it is
    // destroyed. Clearing them after the services keeps anything logged during that step in
    // m_logRows.
    BvUserLog::setWriter(nullptr);
    BvUserLog::setLogDeleter(nullptr);
    bvDatabaseSetup::releaseAll();
}

bvAccountTableModel *UsersTest::users() const
{
    return BvSession::users();
}

qint64 UsersTest::addUser(const QString &name, const QString &password, int type)
{
    BvUser u;
    u.Name = name;
    u.Type = quint8(type);
    // EXPECT and not ASSERT, since gtest's ASSERT macros can be used only in functions returning
    // void.
    EXPECT_TRUE(u.setPlainPassword(password));
    BvUserTable table;
    EXPECT_TRUE(table.addUser(&u));
    return u.ID;
}

qint64 UsersTest::addLegacyUser(const QString &name, const QString &password, int type)
{
    // The row is first made the normal way, then both password columns are overwritten with the
    // reversible form.
    const qint64 id = addUser(name, QStringLiteral("placeholder1"), type);
    const QString legacy = CredentialTransform::MEncrypt(password);
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("UPDATE TUser SET Password = :p, LastLoginPwd = :p WHERE ID = :id"));
        q.bindValue(QStringLiteral(":p"), legacy);
        q.bindValue(QStringLiteral(":id"), id);
        EXPECT_TRUE(q.exec());
    });
    return id;
}

BvUser *UsersTest::stored(const QString &name) const
{
    BvUserTable table;
    return table.getUser(name);
}

void UsersTest::makeCurrent(const QString &name)
{
    BvUserTable table;
    BvUser *u = table.getUser(name);
    ASSERT_NE(u, nullptr);
    users()->setCurrentUser(u);
    users()->Init();
}

bool UsersTest::waitFor(const std::function<bool()> &cond, int timeoutMs)
{
    return bvtest::waitUntil(cond, timeoutMs);
}

BvChannelDeviceFacts ThreeChannelsEnv::deviceFacts(const bvChannelData *) const
{
    BvChannelDeviceFacts d;
    d.known = true;
    // The same kind of device as the HTTP one in the rights tests, so the user's rows alone
    // decide.
    d.webMode = 0;
    return d;
}

void UsersChannelsTest::installChannels(qint64 firstId)
{
    env = std::make_shared<ThreeChannelsEnv>();
    for (int i = 0; i < 3; ++i) {
        channels.push_back(std::make_unique<bvChannelData>());
        channels.back()->m_id = firstId + i;
        channels.back()->m_deviceID = 1;
        // Channel numbers start at 0 and names at 1: "CH1" is number 0 with ID firstId.
        channels.back()->m_chNo = quint64(i);
        channels.back()->setTreeItemName(QStringLiteral("CH%1").arg(i + 1));
        env->own.append(channels.back().get());
    }
    BvChannelRightEnv::install(env);
}

void UsersTest::drainBase()
{
    // The job itself does nothing; its turn comes after the jobs queued before it.
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([](bvDataBase *) {});
}
