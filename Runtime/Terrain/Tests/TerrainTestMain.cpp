// The terrain tests: one object model per process with the terrain and physics classes (the
// terrain module's class step run as the bundle builder runs it), no graphics device.
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        StartObjectModel(terraintest::RegisterClasses);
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
