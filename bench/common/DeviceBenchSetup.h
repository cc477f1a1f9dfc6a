#pragma once
// What a benchmark that logs devices in needs before its first login: the databases in a
// temporary data folder, both device libraries, no remembered SRP devices, and the device
// objects' hooks with plain channel names.
#include "BuildPaths.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "BvPlay/BvPlay.h"
#include "database/bvDatabaseSetup.h"
#include "devices/DeviceIteminfo.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace bvbench {

inline bool setUpDeviceBench(const QTemporaryDir &data)
{
    bvDatabasePaths paths;
    paths.dataFolder = data.path() + QStringLiteral("/data");
    paths.runFolder = QStringLiteral(BV_RUN_DIR);
    paths.dbFolder = data.path() + QStringLiteral("/sqldatabase");
    QString error;
    if (!bvDatabaseSetup::openMain(paths, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return false;
    }
    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
    bvnet::testing::ForgetSrpDevicesInMemory();
    // Tree mode and plain channel names are the device objects' neutral answers.
    DeviceIteminfo::installNodeHooks();
    return true;
}

// The device object of a simulator on loopback (ID 7 in group 70, the simulator's account, no HTTP
// check), not logged in yet.
inline std::unique_ptr<DeviceIteminfo> simDevice(const QString &name, int port)
{
    auto dev = std::make_unique<DeviceIteminfo>(true, nullptr);
    dev->ID = 7;
    dev->GroupID = 70;
    dev->Name = name;
    dev->Address = QStringLiteral("127.000.000.001");
    dev->Port = port;
    dev->User = QStringLiteral("admin");
    dev->Password = QStringLiteral("123456");
    dev->EnableHttpCheck = false;
    return dev;
}

}  // namespace bvbench
