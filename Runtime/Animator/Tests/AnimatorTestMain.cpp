// The Animator tests: one object model per process with the animation module's classes, no
// graphics device.
#include "Runtime/Animator/Tests/AnimatorTestSupport.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"

#include <gtest/gtest.h>

namespace
{
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { StartObjectModel(animator_test::RegisterAnimatorTestClasses); }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    return RUN_ALL_TESTS();
}
