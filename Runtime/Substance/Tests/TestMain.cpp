// The procedural tests: the object model with the texture, material and procedural classes,
// and a headless GLES 2.0 device for uploads and read-backs.
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

#include <gtest/gtest.h>

namespace
{
// Brings the object model up before the first test. GoogleTest takes ownership of an added
// environment and deletes it itself, so main keeps no pointer.
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Registration is passed in as a callback, so StartObjectModel decides at which point of
        // its startup the classes are registered.
        StartObjectModel([] {
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_NamedObject();
            RegisterClassCallbacks_Texture();
            RegisterClassCallbacks_Texture2D();
            RegisterClassCallbacks_RenderTexture();
            RegisterClassCallbacks_Cubemap();
            RegisterClassCallbacks_Texture3D();
            RegisterClassCallbacks_Shader();
            RegisterClassCallbacks_Material();
            RegisterProceduralClasses();
        });
    }
};

// Fires the callbacks that wait for graphics to be initialized; it has to be added after the
// device environment.
class GraphicsStartEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { GlobalCallbackArrays(kDidInitializeGraphicsCallbacks).Invoke(); }
};
} // namespace

// GoogleTest sets environments up in the order they are added, so the graphics callbacks find both
// the classes and the device in place.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    ::testing::AddGlobalTestEnvironment(new gfxtest::DeviceEnvironment);
    ::testing::AddGlobalTestEnvironment(new GraphicsStartEnvironment);
    // Non-zero when a test fails, which becomes the exit code of the process.
    return RUN_ALL_TESTS();
}
