// The 2D physics tests: one object model per process with every 2D class, no graphics device.
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { StartObjectModel(physics2dtest::RegisterClasses); }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    return RUN_ALL_TESTS();
}
