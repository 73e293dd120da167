// The optional engine modules (navigation, animation, 3D and 2D physics, terrain, audio)
// register here at start-up.
#pragma once

struct RuntimeModule
{
    void (*registerClasses)(); // registers the callbacks of the module's classes
    void (*initialize)();
};

constexpr int kMaxRuntimeModules = 16;

void RegisterRuntimeModule(const RuntimeModule& module);
// On the first call, has the six modules register themselves; on every call, runs each
// registered module's initialiser in table order.
void InitializeRuntimeModules();
int GetRuntimeModuleCount();
const RuntimeModule& GetRuntimeModule(int index);

// Each module's registration entry. Every module defines its own; until a module exists,
// a stand-in registers a record with an empty initialiser.
void RegisterNavMeshModule();
void RegisterAnimationModule();
void RegisterPhysicsModule();
void RegisterTerrainModule();
void RegisterPhysics2DModule();
void RegisterAudioModule();

// The script API's internal calls (defined by the scripting host), then the modules.
void RegisterAllInternalCallsAndModules();
void RegisterAllInternalCalls();

// The cursor chosen by the player settings: (word 0, texture instance ID, hotspot x, y).
struct CursorRecord
{
    int reserved = 0;
    int textureInstanceID = 0;
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
};
struct DefaultCursor
{
    CursorRecord current;
    CursorRecord defaultCursor;
    bool changed = false;
};
class Object;
void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY);
const DefaultCursor* GetDefaultCursor();
void DestroyDefaultCursor();
