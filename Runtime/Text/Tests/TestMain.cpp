// The text tests: the object model with the font and texture classes; no GPU (tests that look
// at glyph texels publish a device that keeps them).
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Materials/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"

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
            RegisterClassCallbacks_Texture();
            RegisterClassCallbacks_Texture2D();
            RegisterClassCallbacks_GameObject();
            RegisterClassCallbacks_Component();
            RegisterClassCallbacks_Transform();
            RegisterClassCallbacks_Mesh();
            RegisterClassCallbacks_Renderer();
            RegisterClassCallbacks_MeshRenderer();
            RegisterClassCallbacks_TextMesh();
            RegisterClassCallbacks_Font();
        });
    }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    return RUN_ALL_TESTS();
}
