// The GUI tests: the object model with the texture classes (the clip texture); no GPU (tests
// that look at device state publish a recording device).
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/IMGUI/GUIElement.h"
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
            RegisterClassCallbacks_Behaviour();
            RegisterClassCallbacks_GUIElement();
            RegisterClassCallbacks_GUIText();
            RegisterClassCallbacks_GUILayer();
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
