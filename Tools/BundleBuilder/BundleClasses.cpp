#include "Tools/BundleBuilder/BundleClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Registration/RegisterAllClasses.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

void StartBundleObjectModel()
{
    // The class list, then the module steps for the classes the list leaves out (the concrete
    // 2D colliders and joints), so that bundles can describe them.
    StartObjectModel([] {
        RegisterAllClasses();
        RegisterClassesKeepingExisting(&RegisterPhysics2DClassCallbacks);
    });
}

void StopBundleObjectModel()
{
    CleanupAllClasses();
    RunStaticShutdownCallbacks();
}
