#include "Tools/BundleBuilder/BundleClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/TerrainCollider.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Registration/RegisterAllClasses.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Threads/ThreadHelpers.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

void StartBundleObjectModel()
{
    // The builder writes assets and components that the player's class list leaves out: the
    // navigation classes, the terrain module's class step (TerrainData, Tree), the physics
    // module's terrain collider and the capsule of tree prefabs, and the 2D module's concrete
    // colliders and joints, and the 3D module's joints, wheels, controllers and cloths.
    StartObjectModel([] {
        RegisterAllClasses();
        RegisterNavMeshClasses();
        RegisterTerrainModuleClasses();
        RegisterClassCallbacks_TerrainCollider();
        RegisterClassCallbacks_CapsuleCollider();
        RegisterClassesKeepingExisting(&RegisterPhysics2DClassCallbacks);
        RegisterClassesKeepingExisting(&RegisterPhysicsModuleClasses);
    });
}

void StopBundleObjectModel()
{
    CleanupAllClasses();
    RunStaticShutdownCallbacks();
}
