#include "Tools/BundleBuilder/BundleClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

void StartBundleObjectModel()
{
    InitializeMainThreadID();
    RunStaticInitCallbacks();
    RegisterClassCallbacks_Object();
    RegisterClassCallbacks_EditorExtension();
    RegisterClassCallbacks_GameObject();
    RegisterClassCallbacks_Component();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_Transform();
    RegisterClassCallbacks_GameManager();
    RegisterClassCallbacks_LevelGameManager();
    RegisterClassCallbacks_GlobalGameManager();
    RegisterClassCallbacks_PlayerSettings();
    RegisterClassCallbacks_InputManager();
    RegisterClassCallbacks_TagManager();
    RegisterClassCallbacks_GraphicsSettings();
    RegisterClassCallbacks_TimeManager();
    RegisterClassCallbacks_BuildSettings();
    RegisterClassCallbacks_QualitySettings();
    RegisterClassCallbacks_MonoManager();
    InitializeAllClasses();
    CreateMessageHandler();
    CallInitializeClassCallbacks();
    CallPostInitializeClassCallbacks();
    GetMessageHandler().Initialize();
}

void StopBundleObjectModel()
{
    CleanupAllClasses();
    RunStaticShutdownCallbacks();
}
