// Test main for tests with windows: a temporary HOME, then a widget
// application (under Xvfb in CI). Listing the tests, which the build does
// without a display, needs no application.
#include "support/temphome.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    testsupport::setUpTemporaryHome();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
