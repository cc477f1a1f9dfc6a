// What the client's shell does for the device objects: names read from a device are stored in
// the channel rows, and a device's base information refreshes the pages' device lists.
#include "database/DatabaseFixture.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "shell/ClientDeviceServices.h"
#include "tree/bvTreeModel.h"
#include "tree/bvTreeServices.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST_F(DatabaseTest, DeviceShellStoresNamesReadFromTheDeviceAndRefreshesThePagesLists)
{
    ASSERT_TRUE(openMain());
    baseScalar("INSERT INTO TGroupChannel (ID, Name, GroupID, DeviceID, NO) VALUES (41, 'CH1', 3, 7, 0)");
    ASSERT_EQ(baseScalar("SELECT Name FROM TGroupChannel WHERE ID = 41"), "CH1");

    ClientDeviceShell shell;
    DeviceIteminfo device(true);
    device.ID = 7;
    bvChannelData channel;
    channel.m_id = 41;
    channel.m_groupID = 3;
    channel.m_deviceID = 7;
    channel.setTreeItemName(QStringLiteral("Gate"));
    shell.modChannels(&device, {&channel});
    EXPECT_TRUE(waitFor([] { return baseScalar("SELECT Name FROM TGroupChannel WHERE ID = 41") == "Gate"; }))
        << baseScalar("SELECT Name FROM TGroupChannel WHERE ID = 41").toStdString();

    bvTreeModel tree;
    bvTreeServices::setTreeModel(&tree);
    QSignalSpy refreshed(&tree, &bvTreeModel::UpdataConfig);
    shell.updateAiConfig();
    EXPECT_EQ(refreshed.count(), 1);
    bvTreeServices::setTreeModel(nullptr);
}
