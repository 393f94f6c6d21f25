// Test main for tests with windows: a temporary HOME, then a widget
// application (under Xvfb in CI).
#include "support/temphome.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testsupport::SetUpTemporaryHome();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
