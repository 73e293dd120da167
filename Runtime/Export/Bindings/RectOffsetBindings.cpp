// Internal calls of QuarnEngine.RectOffset: the holder's first field is the address of its
// engine record, owned by the holder unless a GUI style owns it.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Lets script read and change the edge values of an engine record, with each property and
// rectangle call going through one lookup. Init has to run before them and Cleanup after them,
// because an empty field raises a null exception instead of reading as zero. Setters write into
// the record itself, so later rectangle calls work from the changed record.
RectOffset& Record(ScriptingObjectPtr self)
{
    auto* record = static_cast<RectOffset*>(ScriptingNativeRecordGet(self));
    if (!record)
        RaiseNullExceptionFormat("%s", "");
    return *record;
}
} // namespace

extern "C" void QuarnEngine_RectOffset_Init(ScriptingObjectPtr self)
{
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    // Meant for a new object: the field is overwritten without looking at what it held.
    ScriptingNativeRecordSet(self, new RectOffset());
}

// Clears the field after freeing, so a second call frees nothing.
extern "C" void QuarnEngine_RectOffset_Cleanup(ScriptingObjectPtr self)
{
    if (!self)
        return;
    // Deleting null does nothing, so an object whose record was never made passes through.
    // Ownership is not checked here, so this must run only for a holder that owns its record.
    delete static_cast<RectOffset*>(ScriptingNativeRecordGet(self));
    ScriptingNativeRecordSet(self, nullptr);
}

extern "C" int32_t QuarnEngine_RectOffset_get_left(ScriptingObjectPtr self) { return Record(self).left; }
// Record returns a reference, so the assignment changes the engine's record in place and not a
// copy.
extern "C" void QuarnEngine_RectOffset_set_left(ScriptingObjectPtr self, int32_t value) { Record(self).left = value; }
extern "C" int32_t QuarnEngine_RectOffset_get_right(ScriptingObjectPtr self) { return Record(self).right; }
extern "C" void QuarnEngine_RectOffset_set_right(ScriptingObjectPtr self, int32_t value) { Record(self).right = value; }
extern "C" int32_t QuarnEngine_RectOffset_get_top(ScriptingObjectPtr self) { return Record(self).top; }
extern "C" void QuarnEngine_RectOffset_set_top(ScriptingObjectPtr self, int32_t value) { Record(self).top = value; }
extern "C" int32_t QuarnEngine_RectOffset_get_bottom(ScriptingObjectPtr self) { return Record(self).bottom; }
extern "C" void QuarnEngine_RectOffset_set_bottom(ScriptingObjectPtr self, int32_t value) { Record(self).bottom = value; }
extern "C" int32_t QuarnEngine_RectOffset_get_horizontal(ScriptingObjectPtr self) { return Record(self).GetHorizontal(); }
extern "C" int32_t QuarnEngine_RectOffset_get_vertical(ScriptingObjectPtr self) { return Record(self).GetVertical(); }

// The result goes out through the first argument. With no record the lookup raises before anything
// is written there.
extern "C" void QuarnEngine_RectOffset_INTERNAL_CALL_Add(Rectf* value, ScriptingObjectPtr self_, Rectf* rect)
{
    *value = Record(self_).Add(*rect);
}

extern "C" void QuarnEngine_RectOffset_INTERNAL_CALL_Remove(Rectf* value, ScriptingObjectPtr self_, Rectf* rect)
{
    *value = Record(self_).Remove(*rect);
}
