// The terrain drawing tests: the object model with the terrain classes, cameras, materials and
// a headless GLES 2.0 device; pixels are read back exactly.
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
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

class GraphicsStartEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Chromaton::InitializeGlobalProperties();
        GlobalCallbackArrays(kDidInitializeGraphicsCallbacks).Invoke();
    }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gfxtest::DeviceEnvironment);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    ::testing::AddGlobalTestEnvironment(new GraphicsStartEnvironment);
    return RUN_ALL_TESTS();
}
