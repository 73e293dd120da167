// Internal calls of ParticleSystem. Each resolves its system (NullReferenceException for a
// dead or wrong wrapper) and waits for the frame's particle jobs before it reads or changes
// the system.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace
{
ParticleSystem& SyncedSystem(ScriptingObjectPtr self)
{
    ParticleSystem& system = ScriptingObjectToOrThrow<ParticleSystem>(self);
    ParticleSystem::SyncJobs();
    return system;
}
} // namespace

extern "C" float QuarnEngine_ParticleSystem_get_duration(ScriptingObjectPtr self) { return SyncedSystem(self).GetDuration(); }
extern "C" void QuarnEngine_ParticleSystem_set_startDelay(ScriptingObjectPtr self, float value) { SyncedSystem(self).SetStartDelay(value); }
extern "C" void QuarnEngine_ParticleSystem_INTERNAL_set_startColor(ScriptingObjectPtr self, ColorRGBAf* value)
{
    SyncedSystem(self).SetStartColor(value->r, value->g, value->b, value->a);
}
extern "C" void QuarnEngine_ParticleSystem_Internal_Play(ScriptingObjectPtr self) { SyncedSystem(self).Play(true); }
