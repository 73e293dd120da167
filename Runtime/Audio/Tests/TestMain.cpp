// The audio tests: the object model with the classes audio needs; every test runs the kit over
// its on-demand output.
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

namespace
{
// GoogleTest calls SetUp inside RUN_ALL_TESTS, before the first test, so the tests themselves need
// not register classes.
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The default output is chosen before the object model and its audio classes come up.
        AudioKit::SetDefaultOutput(AudioKit::kOutputOnDemand);
        StartObjectModel([] {
            // The root class comes first and the audio module last, after the component and
            // manager classes it builds on.
            RegisterClassCallbacks_Object();
            RegisterClassCallbacks_EditorExtension();
            RegisterClassCallbacks_NamedObject();
            RegisterClassCallbacks_GameObject();
            RegisterClassCallbacks_Component();
            RegisterClassCallbacks_Behaviour();
            RegisterClassCallbacks_Transform();
            RegisterClassCallbacks_GameManager();
            RegisterClassCallbacks_GlobalGameManager();
            RegisterClassCallbacks_PlayerSettings();
            RegisterAudioModuleClasses();
        });
    }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
    // GoogleTest owns the environment added above and deletes it, so main must not.
    return RUN_ALL_TESTS();
}
