// GoogleTest main for widget tests: a QApplication on the offscreen platform, so that the real
// windows and dialogs run without a display.
#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    // Tests that run the built programs or read shipped data find them through these.
    setenv("THISTLE_SOURCE_DIR", THISTLE_SOURCE_DIR, 0);
    setenv("THISTLE_BINARY_DIR", THISTLE_BINARY_DIR, 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
