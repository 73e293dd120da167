// Internal calls of ParticleSystem. This build has no particle module (ParticleSystem, class
// 198): each call resolves its system by class id, which nothing resolves to, and so raises
// NullReferenceException before any effect.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/Export/Bindings/ScriptBindingUtility.h"

namespace
{
constexpr int kParticleSystemClassID = 198;

void ResolveSystem(ScriptingObjectPtr self)
{
    if (!ScriptingObjectToClassID(self, kParticleSystemClassID))
        RaiseNullException(self);
}
} // namespace

extern "C" float QuarnEngine_ParticleSystem_get_duration(ScriptingObjectPtr self)
{
    ResolveSystem(self);
    return 0.0f;
}
extern "C" void QuarnEngine_ParticleSystem_set_startDelay(ScriptingObjectPtr self, float) { ResolveSystem(self); }
extern "C" void QuarnEngine_ParticleSystem_INTERNAL_set_startColor(ScriptingObjectPtr self, ColorRGBAf*) { ResolveSystem(self); }
extern "C" void QuarnEngine_ParticleSystem_Internal_Play(ScriptingObjectPtr self) { ResolveSystem(self); }
