// Every test of the main window runs with a temporary HOME, so the settings object lays its
// data folders out there.
#include "common/TestSupport.h"
#include "localrecordpage/bvLocalSetRecPath.h"

#include <gtest/gtest.h>

namespace {
class MainWindowTestEnv : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_home.reset(new bvtest::TempHome);
        // Opening the local recording page without a save path asks for one: answered as saved.
        bvLocalSetRecPath::runner() = [](QWidget *) { return int(bvLocalSetRecPath::Accepted); };
    }
    void TearDown() override { m_home.reset(); }

private:
    std::unique_ptr<bvtest::TempHome> m_home;
};

const auto *const kMainWindowEnv = ::testing::AddGlobalTestEnvironment(new MainWindowTestEnv);
}  // namespace
