#pragma once
// A fresh data folder and database folder per test; the connections opened from the run
// folder's templates and released at the end.
#include "database/bvDatabaseSetup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    bvDatabasePaths paths() const;
    bool openMain(QString *error = nullptr);

    QTemporaryDir m_dir;
};

// The first value of the first row a query on the "base" connection answers; "<failed>" when
// the query fails.
QString baseScalar(const QString &sql);

// Spins the event loop until cond() holds or the time is up.
bool waitFor(const std::function<bool()> &cond, int timeoutMs = 10000);
