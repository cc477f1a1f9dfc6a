// Every test of the main window runs with a temporary HOME, so the settings object lays its
// data folders out there.
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {
class MainWindowTestEnv : public ::testing::Environment
{
public:
    void SetUp() override { m_home.reset(new bvtest::TempHome); }
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<bvtest::TempHome> m_home;
};

const auto *const kMainWindowEnv = ::testing::AddGlobalTestEnvironment(new MainWindowTestEnv);
}  // namespace
