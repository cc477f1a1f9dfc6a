#pragma once
// The process's local recording service over a fresh main and "Local" database, with the English
// texts: the base of the page and model tests.
#include "common/SettingsFileSupport.h"
#include "common/TestSupport.h"
#include "database/DatabaseFixture.h"
#include "database/bvDatabaseSetup.h"
#include "base/XmlLanguage.h"
#include "localrecord/BvLocalRecordService.h"

#include <gtest/gtest.h>

class LocalRecordServiceTest : public DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        bvtest::processSettingsFolder();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    }
    // The service with the given strategies, no save path and nothing pending.
    void openService(const QList<BvLocalRecordStrategy> &strategies)
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(openMain());
        QString error;
        ASSERT_TRUE(bvDatabaseSetup::openLocal(paths(), &error)) << error.toStdString();
        service = BvLocalRecordService::instance();
        ASSERT_NE(service, nullptr);
        service->strategies()->set(strategies);
        service->applySavePaths({}, 0);
        service->recorder()->runPending();
    }

    BvLocalRecordService *service = nullptr;
};
