// The Animator tests: one object model per process with the animation module's classes, no
// graphics device.
#include "Runtime/Animator/Animator.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Materials/Shader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace
{
void RegisterClasses()
{
    RegisterClassCallbacks_Object();
    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_Behaviour();
    RegisterClassCallbacks_Transform();
    RegisterClassCallbacks_TextAsset();
    RegisterClassCallbacks_Shader();
    RegisterClassCallbacks_Material();
    RegisterClassCallbacks_Renderer();
    RegisterClassCallbacks_MeshRenderer();
    RegisterClassCallbacks_MonoScript();
    RegisterClassCallbacks_MonoBehaviour();
    RegisterAnimationModuleClasses();
}

class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { StartObjectModel(RegisterClasses); }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    return RUN_ALL_TESTS();
}
