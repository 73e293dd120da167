// The GUI drawing tests: a headless GLES 2.0 device on Mesa with the texture, shader and
// material classes, as the player has them once graphics started.
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/Texture.h"

#include <gtest/gtest.h>

namespace
{
// Makes the engine's object classes known before a test creates one. The shared GUI fixtures
// create Shader, Texture2D and Font by class ID and build a Material on the shader, so those
// entries have to stay in the list.
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The list runs from the general to the specific: Object first, Texture ahead of
        // Texture2D, Component ahead of Behaviour, GUIElement ahead of GUIText. Keep to that order
        // when adding a class.
        StartObjectModel([] {
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_NamedObject();
            RegisterClassCallbacks_GameManager();
            RegisterClassCallbacks_GlobalGameManager();
            RegisterClassCallbacks_TextAsset();
            RegisterClassCallbacks_Texture();
            RegisterClassCallbacks_Texture2D();
            RegisterClassCallbacks_RenderTexture();
            RegisterClassCallbacks_Cubemap();
            RegisterClassCallbacks_Texture3D();
            RegisterClassCallbacks_Shader();
            RegisterClassCallbacks_ScriptMapper();
            RegisterClassCallbacks_Material();
            RegisterClassCallbacks_Mesh();
            RegisterClassCallbacks_Font();
            RegisterClassCallbacks_GameObject();
            RegisterClassCallbacks_Component();
            RegisterClassCallbacks_Behaviour();
            RegisterClassCallbacks_GUIElement();
            RegisterClassCallbacks_GUIText();
        });
    }
};

// What the player does once the device exists: the modules' graphics-start work (built-in
// textures, render-texture support).
class GraphicsStartEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { GlobalCallbackArrays(kDidInitializeGraphicsCallbacks).Invoke(); }
};
} // namespace

// Google Test sets environments up in the order they are added, so this order is a dependency
// chain: the device, then the object classes, then the graphics-start callbacks, which need both
// to make built-in textures. The framework owns the environments once added, hence no delete here.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new gfxtest::DeviceEnvironment);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    ::testing::AddGlobalTestEnvironment(new GraphicsStartEnvironment);
    // The SetUp calls happen in here, ahead of the first test. The result must be returned, since
    // a non-zero exit code is how a failed run is reported.
    return RUN_ALL_TESTS();
}
