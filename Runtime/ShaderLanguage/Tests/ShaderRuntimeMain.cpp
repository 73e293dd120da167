/*
 * Starts GoogleTest with a global device environment and runs every linked test.
 */
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gfxtest::DeviceEnvironment());
    return RUN_ALL_TESTS();
}
