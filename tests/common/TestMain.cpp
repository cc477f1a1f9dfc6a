// Main of the test executables without widgets: GoogleTest's own, in a home of the process's own.
#include "TestSupport.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    bvtest::ProcessHome home;
    bvtest::keepZoneInEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
