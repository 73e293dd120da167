// Internal calls of the script classes that own one engine record through their first field
// (Gradient, GUIStyle): the constructor makes the record, the finaliser frees
// it and clears the field, so a second call frees nothing.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
template <typename Record>
void InitRecord(ScriptingObjectPtr self)
{
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    ScriptingNativeRecordSet(self, new Record());
}

template <typename Record>
void CleanupRecord(ScriptingObjectPtr self)
{
    if (!self)
        return;
    delete static_cast<Record*>(ScriptingNativeRecordGet(self));
    ScriptingNativeRecordSet(self, nullptr);
}
} // namespace

extern "C" void QuarnEngine_Gradient_Init(ScriptingObjectPtr self) { InitRecord<GradientNEW>(self); }
extern "C" void QuarnEngine_Gradient_Cleanup(ScriptingObjectPtr self) { CleanupRecord<GradientNEW>(self); }
extern "C" void QuarnEngine_GUIStyle_Init(ScriptingObjectPtr self) { InitRecord<GUIStyle>(self); }
extern "C" void QuarnEngine_GUIStyle_Cleanup(ScriptingObjectPtr self) { CleanupRecord<GUIStyle>(self); }
