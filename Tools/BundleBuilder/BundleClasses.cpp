#include "Tools/BundleBuilder/BundleClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Registration/RegisterAllClasses.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

void StartBundleObjectModel()
{
    StartObjectModel(RegisterAllClasses);
}

void StopBundleObjectModel()
{
    CleanupAllClasses();
    RunStaticShutdownCallbacks();
}
