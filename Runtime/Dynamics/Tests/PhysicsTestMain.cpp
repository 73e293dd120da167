// The 3D physics tests: one object model per process with the physics classes, no graphics
// device.
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/Tests/PhysicsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        StartObjectModel(physicstest::RegisterClasses);
        CreateRenderManager();
    }
    void TearDown() override { DestroyRenderManager(); }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    return RUN_ALL_TESTS();
}
