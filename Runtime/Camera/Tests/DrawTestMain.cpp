// The render-loop drawing tests: the object model with cameras, mesh renderers, materials,
// shaders and textures, and a headless GLES 2.0 device; pixels are read back exactly.
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Camera/Tests/SceneDrawTestMain.h"
#include "Runtime/GfxDevice/Tests/GfxTestHarness.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/ScriptMapper.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/ShaderLanguage/PropertySheet.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace lighttest
{
// Declared by hand, so the name, namespace and signature must stay the same as in the definition
// or the program will not link.
void RegisterLightDrawTestClasses();
}

namespace
{
// Registers the classes the drawing tests use. Base classes come before those built on them:
// Object first, Component before Transform, Texture before Texture2D, Renderer before
// MeshRenderer. A new class belongs after its base.
void RegisterClasses()
{
    RegisterClassCallbacks_Object();
    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_Behaviour();
    RegisterClassCallbacks_Transform();
    RegisterClassCallbacks_GameManager();
    RegisterClassCallbacks_LevelGameManager();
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
    // DrawTestScene creates its quad through the Mesh class ID and its game objects from component
    // names such as MeshFilter and MeshRenderer, so these classes must be registered before a
    // scene is built.
    RegisterClassCallbacks_Mesh();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_MeshFilter();
    RegisterClassCallbacks_MeshRenderer();
    RegisterClassCallbacks_SceneSettings();
    RegisterClassCallbacks_LODGroup();
    RegisterClassCallbacks_Camera();
    RegisterClassCallbacks_RenderSettings();
    RegisterClassCallbacks_LightmapSettings();
    RegisterClassCallbacks_QualitySettings();
    RegisterClassCallbacks_Light();
    RegisterClassCallbacks_HaloManager();
    RegisterClassCallbacks_FlareLayer();
    RegisterClassCallbacks_Flare();
    // Comes last, when the engine classes above are already registered and the light tests' own
    // classes can refer to them.
    lighttest::RegisterLightDrawTestClasses();
}
} // namespace

// Passes the registration function without calling it, so the runner decides at which point of its
// start-up the classes are registered. Its result becomes the exit code of the process.
int main(int argc, char** argv) { return scenedrawtest::RunSceneDrawTests(argc, argv, RegisterClasses); }
