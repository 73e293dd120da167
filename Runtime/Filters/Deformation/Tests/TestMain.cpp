// The skinned mesh tests: the object model with the classes skinned meshes need, and a
// headless GLES 2.0 device for the tests that skin into vertex buffers or draw.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Filters/Deformation/SkinnedMeshRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace
{
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        StartObjectModel([] {
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_NamedObject();
            RegisterClassCallbacks_GameObject();
            RegisterClassCallbacks_Component();
            RegisterClassCallbacks_Transform();
            RegisterClassCallbacks_Mesh();
            RegisterClassCallbacks_Renderer();
            RegisterClassCallbacks_SkinnedMeshRenderer();
        });
    }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    ::testing::AddGlobalTestEnvironment(new gfxtest::DeviceEnvironment);
    return RUN_ALL_TESTS();
}
