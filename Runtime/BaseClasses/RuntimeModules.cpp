/*
 * Keeps a fixed table of engine modules and one process-wide default cursor record. Registration
 * appends to the table, and initialisation walks it from the first entry up, skipping records
 * without an initialiser. The weak registration functions let a program link without the real
 * modules. The table and the cursor pointer are plain globals with no lock around them.
 */
#include "Runtime/BaseClasses/RuntimeModules.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
RuntimeModule g_Modules[kMaxRuntimeModules];
int g_ModuleCount = 0;
DefaultCursor* g_DefaultCursor = nullptr;

void EmptyModuleInitialize() {}
} // namespace

void RegisterRuntimeModule(const RuntimeModule& module)
{
    // Registrations past the sixteenth are dropped without a message, so the count stays a valid
    // bound for loops over the table.
    if (g_ModuleCount < kMaxRuntimeModules)
        g_Modules[g_ModuleCount++] = module;
}

void InitializeRuntimeModules()
{
    // The count doubles as the first-run test: anything registered before this call makes it
    // non-zero, and the six below are then skipped.
    if (g_ModuleCount == 0)
    {
        RegisterNavMeshModule();
        RegisterAnimationModule();
        RegisterPhysicsModule();
        RegisterTerrainModule();
        RegisterPhysics2DModule();
        RegisterAudioModule();
    }
    for (int i = 0; i < g_ModuleCount; ++i)
        if (g_Modules[i].initialize)
            g_Modules[i].initialize();
}

int GetRuntimeModuleCount() { return g_ModuleCount; }
const RuntimeModule& GetRuntimeModule(int index) { return g_Modules[index]; }

// Stand-ins, replaced by each module's own definition when the module is linked in.
__attribute__((weak)) void RegisterNavMeshModule() { RegisterRuntimeModule({nullptr, EmptyModuleInitialize}); }
__attribute__((weak)) void RegisterAnimationModule() { RegisterRuntimeModule({nullptr, EmptyModuleInitialize}); }
__attribute__((weak)) void RegisterPhysicsModule() { RegisterRuntimeModule({nullptr, EmptyModuleInitialize}); }
__attribute__((weak)) void RegisterTerrainModule() { RegisterRuntimeModule({nullptr, EmptyModuleInitialize}); }
__attribute__((weak)) void RegisterPhysics2DModule() { RegisterRuntimeModule({nullptr, EmptyModuleInitialize}); }
__attribute__((weak)) void RegisterAudioModule() { RegisterRuntimeModule({nullptr, EmptyModuleInitialize}); }
__attribute__((weak)) void RegisterAllInternalCalls() {}

void RegisterAllInternalCallsAndModules()
{
    RegisterAllInternalCalls();
    InitializeRuntimeModules();
}

void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY)
{
    // Created before the texture test, so after a call with a null texture GetDefaultCursor()
    // answers a record whose changed flag is still false.
    if (!g_DefaultCursor)
        g_DefaultCursor = QUARN_NEW(DefaultCursor, kMemDefault)();
    if (!texture)
        return;
    CursorRecord record;
    record.textureInstanceID = texture->GetInstanceID();
    record.hotspotX = hotspotX;
    record.hotspotY = hotspotY;
    g_DefaultCursor->current = record;
    g_DefaultCursor->defaultCursor = record;
    g_DefaultCursor->changed = true;
}

const DefaultCursor* GetDefaultCursor() { return g_DefaultCursor; }

void DestroyDefaultCursor()
{
    QUARN_DELETE(g_DefaultCursor, kMemDefault);
    g_DefaultCursor = nullptr;
}
