#include "BuildPaths.h"
#include "common/NodeTestServices.h"
#include "common/DeviceTestServices.h"
#include "TreeFixture.h"

#include "common/TestSupport.h"
#include "common/TreeRows.h"
#include "BvNet/NetTesting.h"
#include "database/DataBaseWrap.h"
#include "database/QDataBaseEvent.h"
#include "database/bvDatabaseSetup.h"
#include "database/bvgroupChTable.h"
#include "database/bvgroupTable.h"
#include "database/bvDataBase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>

void TreeTest::SetUp()
{
    registry = std::make_unique<BvEquipmentModel>();
    model = std::make_unique<bvTreeModel>();
    model->hooks().toast = [this](int id) { toasts << id; };
    model->hooks().devices = [this]() { return registry->devices(); };
    bvtest::NodeTestServices &e = bvtest::nodeServices();
    e.loginTypeFn = []() { return 0; };
    e.liveWindowCountFn = [this](bvChannelData *c) {
        auto it = liveWindows.find(c);
        return it == liveWindows.end() ? 0 : it->second;
    };
    e.distributeAlarmFn = [this](DeviceIteminfo *, int code, quint64 chNo, int) { alarms << qMakePair(code, int(chNo)); };
    NodeDeviceStates::install(&fakeStates);
    e.editionFlagFn = [this](int flag) { return flag == 2 && edition2; };
    e.customGroupEditionFn = [this]() { return customEdition; };
    e.mayScheduleLocalRecordFn = [this](bvChannelData *c) { return mayRecord && c->m_chNo != 3; };
    e.chIconForStatusFn = [this](int status, int) {
        iconStatusAsked << status;
        return QIcon();
    };
    e.grpIconForStatusFn = [this](int offline) {
        iconStatusAsked << offline;
        return QIcon();
    };
}

void TreeTest::TearDown()
{
    model.reset();
    registry.reset();
    bvtest::resetNodeServices();
    NodeDeviceStates::install(nullptr);
}

int FakeDeviceStates::connectState(DeviceIteminfo *d) { return (*states)[d].connect; }
bool FakeDeviceStates::isOnline(DeviceIteminfo *d) { return (*states)[d].connect == 0; }

int FakeDeviceStates::chState(DeviceIteminfo *d, int ch)
{
    auto &m = (*states)[d].chState;
    auto it = m.find(ch);
    return it == m.end() ? -1 : it->second;
}

int FakeDeviceStates::recordState(DeviceIteminfo *d, int ch)
{
    auto &m = (*states)[d].record;
    auto it = m.find(ch);
    return it == m.end() ? 0 : it->second;
}

int FakeDeviceStates::smartState(DeviceIteminfo *d, int ch)
{
    auto &m = (*states)[d].smart;
    auto it = m.find(ch);
    return it == m.end() ? -1 : it->second;
}

bool FakeDeviceStates::supportsVehicle(DeviceIteminfo *d) { return (*states)[d].vehicle; }

void FakeDeviceStates::stopRecordSearch(DeviceIteminfo *d, void *search)
{
    if (stopRecordSearchFn)
        stopRecordSearchFn(d, search);
}

bvGroupRow TreeTest::group(quint64 id, const QString &name, quint64 parent, int type)
{
    return bvtest::groupRow(id, name, parent, type);
}

bvChannelRow TreeTest::channel(quint64 id, quint64 group, quint64 device, quint64 no, const QString &name)
{
    return bvtest::channelRow(id, group, device, no, name);
}

void TreeTest::build(const QVector<bvGroupRow> &groups, const QVector<bvChannelRow> &channels)
{
    ASSERT_TRUE(bvtest::buildTree(*model, groups, channels));
}

DeviceIteminfo *TreeTest::addDevice(quint64 id, quint64 groupId, const QString &name, int devType, int channels)
{
    auto *d = new DeviceIteminfo;
    d->ID = qint64(id);
    d->GroupID = groupId;
    d->Name = name;
    d->DevType = devType;
    d->ChannelNum = quint32(channels);
    registry->addDeviceInfo(d, false);
    return d;
}

void TreeTest::buildStandard()
{
    addDevice(100, 10, "dvr-a");
    addDevice(200, 20, "dvr-b");
    QVector<bvChannelRow> chs;
    for (int n = 0; n < 4; ++n) {
        chs << channel(1000 + n, 10, 100, n, QString("a%1").arg(n));
        chs << channel(2000 + n, 20, 200, n, QString("b%1").arg(n));
    }
    chs << channel(3000, 30, 100, 0, "a0-copy");
    build({group(1, "root", 0), group(2, "customgroup", 0, 2), group(10, "dvr-a", 1), group(20, "dvr-b", 1),
           group(30, "mine", 2, 2)},
          chs);
}

QStringList TreeTest::childNames(bvItemData *node) const
{
    QStringList names;
    for (bvItemData *c : node->children())
        names << c->itemName();
    return names;
}

void TreeTest::expectConsistent() const
{
    QString why;
    EXPECT_TRUE(model->checkConsistency(&why)) << why.toStdString();
}

// ---- database fixture ---------------------------------------------------------------------

void TreeDbTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    bvDatabasePaths p;
    p.dataFolder = dir.path() + QStringLiteral("/data");
    p.runFolder = bvtest::runDir();
    p.dbFolder = dir.path() + QStringLiteral("/sqldatabase");
    QString error;
    ASSERT_TRUE(bvDatabaseSetup::openMain(p, &error)) << error.toStdString();
    TreeTest::SetUp();
}

void TreeDbTest::TearDown()
{
    TreeTest::TearDown();
    bvDatabaseSetup::releaseAll();
}

quint64 TreeDbTest::insertGroup(const QString &name, quint64 parent, int type)
{
    bvGroupData g;
    g.setTreeItemName(name);
    g.m_parentID = parent;
    g.m_groupType = type;
    EXPECT_TRUE(bvgroupTable().addGroup(g));
    return g.m_id;
}

quint64 TreeDbTest::insertChannel(const QString &name, quint64 group, quint64 device, quint64 no)
{
    bvChannelData c;
    c.setTreeItemName(name);
    c.m_groupID = group;
    c.m_deviceID = device;
    c.m_chNo = no;
    EXPECT_TRUE(bvgroupChTable().addChannel(c));
    return c.m_id;
}

void TreeDbTest::useDeviceObjects()
{
    DeviceIteminfo::installNodeHooks();
    bvnet::testing::SetRetryPauseMs(300);
    bvnet::testing::ForgetSrpDevicesInMemory();
    bvtest::DeviceTestServices &s = bvtest::deviceServices();
    s.loginTypeFn = [] { return 0; };
    s.channelNameFn = [](int ch, int) { return QStringLiteral("CH%1").arg(ch + 1); };
    s.useSettings();
}

bool TreeDbTest::seed(const QList<quint16> &ports, const QString &name, const QStringList &extra)
{
    QStringList args{"--run-folder", bvtest::runDir(), "--data-folder", dir.path() + "/data", "--db-folder",
                     dir.path() + "/sqldatabase", "--name", name};
    args << extra;
    for (quint16 port : ports)
        args << "--port" << QString::number(port);
    QProcess p;
    p.start(QStringLiteral(BV_TOOLS_DIR "/bv-devseed"), args);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

void TreeDbTest::startUp(int devices)
{
    struct Chain : QObject
    {
        bool loaded = false;
        void customEvent(QEvent *e) override { loaded = loaded || int(e->type()) == 1030; }
    } chain;
    registry->InitData(&chain);
    ASSERT_TRUE(bvtest::waitUntil([&] { return chain.loaded; }));
    registry->InitListParam();
    ASSERT_EQ(registry->deviceCount(), devices);
    buildFromDatabase();
    registry->LoginAllDevice();
}

namespace {
// Stands in for the locator: hands the loads' rows to the model.
class LoadReceiver : public QObject
{
public:
    explicit LoadReceiver(bvTreeModel *m) : model(m) {}
    bvTreeModel *model;
    bool groups = false, channels = false;

protected:
    void customEvent(QEvent *event) override
    {
        auto *a = static_cast<QDataBaseEvent *>(event);
        if (int(event->type()) == DB_OPERT_GROUP) {
            model->copyGroupData(a->m_groups);
            groups = true;
        } else if (int(event->type()) == DB_OPERT_CHANNEL) {
            model->copyChannelData(a->m_channels, [this]() { channels = true; });
        }
    }
};
}  // namespace

void TreeDbTest::buildFromDatabase()
{
    LoadReceiver r(model.get());
    model->InitData(&r);
    ASSERT_TRUE(bvtest::waitUntil([&]() { return r.groups && r.channels; }));
    bool done = false;
    model->initModel([&done]() { done = true; });
    ASSERT_TRUE(bvtest::waitUntil([&]() { return done; }));
}

int TreeDbTest::rows(const QString &sql)
{
    int n = -1;
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        if (q.exec(sql) && q.next())
            n = q.value(0).toInt();
    });
    return n;
}

void TreeSimDbTest::SetUp()
{
    TreeDbTest::SetUp();
    bvtest::resetDeviceServices();
    useDeviceObjects();
}

void TreeSimDbTest::TearDown()
{
    if (registry)
        registry->LogoutAllDevice();
    bvtest::resetDeviceServices();
    bvnet::testing::SetRetryPauseMs(5000);
    TreeDbTest::TearDown();
}
