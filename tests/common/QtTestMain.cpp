// Main of widget tests: one QApplication on the "offscreen" platform for the whole run, in a home
// of the process's own.
#include "TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    bvtest::ProcessHome home;
    bvtest::keepZoneInEnvironment();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
