#include "Tools/BundleBuilder/BundleClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Registration/RegisterAllClasses.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

void StartBundleObjectModel()
{
    // The builder writes navigation assets and components that the player's class list leaves out.
    StartObjectModel([] {
        RegisterAllClasses();
        RegisterNavMeshClasses();
    });
}

void StopBundleObjectModel()
{
    CleanupAllClasses();
    RunStaticShutdownCallbacks();
}
