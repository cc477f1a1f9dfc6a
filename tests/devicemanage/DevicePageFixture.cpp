/*
 * Puts the device pages on the tree fixture's database and answers their dialogs and toasts from
 * the test. SetUp builds the tree, then registers model and registry globally and sets the hooks
 * through which added devices reach the registry. TearDown logs the devices out and withdraws
 * those globals before the base fixture's own TearDown.
 */
#include "DevicePageFixture.h"
#include "common/DeviceTestServices.h"

#include "common/TestSupport.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "devicemanage/DeviceManageEnv.h"
#include "devicemanage/widget_device_table.h"
#include "settings/BvAppSettings.h"
#include "tree/bvTreeServices.h"

#include <QSqlQuery>

void clearEditionFlags()
{
    for (bool &f : BvAppSettings::instance()->edition)
        f = false;
}

void DevicePageTest::SetUp()
{
    clearEditionFlags();
    TreeDbTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so this one has to stop
    // by itself.
    if (HasFatalFailure())
        return;
    useDeviceObjects();
    ASSERT_NO_FATAL_FAILURE(buildFromDatabase());
    bvTreeServices::setTreeModel(model.get());
    model->hooks().addDevice = [this](DeviceIteminfo *d, bool now) { registry->addDeviceInfo(d, now); };
    model->hooks().startLoginTimer = [this] { registry->startLoginTimer(); };
    DeviceManageEnv::setRegistry(registry.get());
    DeviceManageEnv::setToastSink([this](const QString &t) { messages << t; });
    // The answer is looked up when a dialog runs, so a test may change it between dialogs; without
    // one the result is -1.
    DeviceManageEnv::setModalRunner([this](Dialog_Base *frame) { return answer ? answer(frame) : -1; });
}

void DevicePageTest::TearDown()
{
    clearEditionFlags();
    // The registry can be null when SetUp ended early.
    if (registry)
        registry->LogoutAllDevice();
    DeviceManageEnv::setModalRunner(nullptr);
    DeviceManageEnv::setToastSink(nullptr);
    DeviceManageEnv::setRegistry(nullptr);
    bvTreeServices::setTreeModel(nullptr);
    bvtest::resetDeviceServices();
    TreeDbTest::TearDown();
}

bool DevicePageTest::waitStored(widget_device_table &table, int timeoutMs)
{
    return bvtest::waitUntil([&] { return table.batchesInFlight() == 0 && table.pendingCount() == 0; }, timeoutMs);
}

qint64 DevicePageTest::insertUser(const QString &name)
{
    // Stays 0 when the insert fails.
    qint64 id = 0;
    DataBaseWrap::getSqlDB(QStringLiteral("base"))->sendSqlexec([&](bvDataBase *db) {
        QSqlQuery q(*db->getDB());
        q.prepare(QStringLiteral("INSERT INTO TUser (Name) VALUES (:Name)"));
        q.bindValue(QStringLiteral(":Name"), name);
        if (q.exec())
            id = q.lastInsertId().toLongLong();
    });
    return id;
}
