// GoogleTest main for tests without a display.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C.UTF-8");
    // Tests that run the built programs or read shipped data find them through these.
    setenv("THISTLE_SOURCE_DIR", THISTLE_SOURCE_DIR, 0);
    setenv("THISTLE_BINARY_DIR", THISTLE_BINARY_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
