#include "Tools/BundleBuilder/BundleClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Registration/RegisterAllClasses.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

void StartBundleObjectModel()
{
    InitializeMainThreadID();
    RunStaticInitCallbacks();
    RegisterAllClasses();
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
