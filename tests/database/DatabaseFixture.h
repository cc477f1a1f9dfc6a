#pragma once
// A fresh data folder and database folder per test; the connections opened from the run
// folder's templates and released at the end.
#include "database/bvDatabaseSetup.h"
#include "model/bvDeviceRecord.h"
#include "model/bvChannelData.h"
#include "model/bvDeviceInfos.h"
#include "model/bvGroupData.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    bvDatabasePaths paths() const;
    bool openMain(QString *error = nullptr);
    // Releases the "Local" connection and opens it again on the database folder `dbFolder`, one
    // that another process of the test shares.
    bool reopenLocalIn(const QString &dbFolder, QString *error);

    QTemporaryDir m_dir;
};

// The first value of the first row a query on the "base" connection answers; "<failed>" when
// the query fails.
QString baseScalar(const QString &sql);
// The same on another connection ("Alarm", "Local").
QString dbScalar(const QString &connection, const QString &sql);

// Spins the event loop until cond() holds or the time is up.
bool waitFor(const std::function<bool()> &cond, int timeoutMs = 10000);

// A device with its group and channels, owned by the test, handed to the device table as the
// record of pointers it takes.
struct DeviceRecordOwner
{
    std::unique_ptr<bvDeviceRecord> dev = std::make_unique<bvDeviceRecord>();
    std::unique_ptr<bvGroupData> group = std::make_unique<bvGroupData>();
    std::vector<std::unique_ptr<bvChannelData>> chs;
    bvDeviceInfos infos() const
    {
        bvDeviceInfos i;
        i.device = dev.get();
        i.group = group.get();
        for (const auto &c : chs)
            i.channels.append(c.get());
        return i;
    }
};
