// Internal calls of QuarnEngine.Event: the holder's first field is the address of an input
// event record. Records made here belong to their holder and are freed by its finaliser (on
// the runtime's finaliser thread, hence the lock); a holder may also wrap, without owning,
// the GUI state's own record. Addresses from managed code are checked against these: zero
// raises NullReferenceException, anything else the engine did not make raises
// ArgumentException, so no script can point the GUI at memory of its choosing.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <mutex>
#include <unordered_set>

namespace
{
std::mutex g_RecordsLock;
std::unordered_set<const InputEvent*>& ScriptRecords()
{
    static std::unordered_set<const InputEvent*> records;
    return records;
}

void Adopt(InputEvent* record)
{
    std::lock_guard<std::mutex> lock(g_RecordsLock);
    ScriptRecords().insert(record);
}

bool Release(InputEvent* record)
{
    std::lock_guard<std::mutex> lock(g_RecordsLock);
    return ScriptRecords().erase(record) != 0;
}

bool IsScriptRecord(const InputEvent* record)
{
    std::lock_guard<std::mutex> lock(g_RecordsLock);
    return ScriptRecords().count(record) != 0;
}

// A record the engine made: one of the holders' or the GUI state's own.
InputEvent& KnownRecord(void* address)
{
    if (!address)
        RaiseNullExceptionFormat("%s", "");
    auto* record = static_cast<InputEvent*>(address);
    if (record != &GetGUIState().GetOwnEvent() && !IsScriptRecord(record))
        RaiseArgumentException("The address 0x%llx is not an event record of the engine", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
    return *record;
}

InputEvent& Event(ScriptingObjectPtr self)
{
    auto* record = self ? static_cast<InputEvent*>(ScriptingNativeRecordGet(self)) : nullptr;
    if (!record)
        RaiseNullExceptionFormat("%s", "");
    return *record;
}

void Own(ScriptingObjectPtr self, InputEvent* record)
{
    Adopt(record);
    ScriptingNativeRecordSet(self, record);
}
} // namespace

extern "C" void QuarnEngine_Event_Init(ScriptingObjectPtr self)
{
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    Own(self, new InputEvent());
}

extern "C" void QuarnEngine_Event_InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    const InputEvent& source = Event(other);
    Own(self, new InputEvent(source));
}

// Wraps a record without owning it; only the engine's own records are taken.
extern "C" void QuarnEngine_Event_InitPtr(ScriptingObjectPtr self, void* ptr)
{
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    InputEvent& record = KnownRecord(ptr);
    if (IsScriptRecord(&record))
        RaiseArgumentException("The event record belongs to another Event");
    ScriptingNativeRecordSet(self, &record);
}

// Frees the record when this holder owns it; the field is cleared either way, so a second call
// frees nothing.
extern "C" void QuarnEngine_Event_Cleanup(ScriptingObjectPtr self)
{
    if (!self)
        return;
    auto* record = static_cast<InputEvent*>(ScriptingNativeRecordGet(self));
    if (!record)
        return;
    ScriptingNativeRecordSet(self, nullptr);
    if (Release(record))
        delete record;
}

extern "C" int32_t QuarnEngine_Event_get_rawType(ScriptingObjectPtr self) { return Event(self).type; }
extern "C" int32_t QuarnEngine_Event_get_type(ScriptingObjectPtr self) { return Event(self).GetType(GetGUIState()); }
extern "C" void QuarnEngine_Event_set_type(ScriptingObjectPtr self, int32_t value) { Event(self).type = value; }

extern "C" int32_t QuarnEngine_Event_GetTypeForControl(ScriptingObjectPtr self, int32_t controlID)
{
    return Event(self).GetTypeForControl(GetGUIState(), controlID);
}

extern "C" void QuarnEngine_Event_Internal_GetMousePosition(ScriptingObjectPtr self, Vector2f* value) { *value = Event(self).mousePosition; }
extern "C" void QuarnEngine_Event_INTERNAL_CALL_Internal_SetMousePosition(ScriptingObjectPtr self_, Vector2f* value) { Event(self_).mousePosition = *value; }
extern "C" void QuarnEngine_Event_Internal_GetMouseDelta(ScriptingObjectPtr self, Vector2f* value) { *value = Event(self).delta; }
extern "C" void QuarnEngine_Event_INTERNAL_CALL_Internal_SetMouseDelta(ScriptingObjectPtr self_, Vector2f* value) { Event(self_).delta = *value; }

extern "C" int32_t QuarnEngine_Event_get_button(ScriptingObjectPtr self) { return Event(self).button; }
extern "C" void QuarnEngine_Event_set_button(ScriptingObjectPtr self, int32_t value) { Event(self).button = value; }
extern "C" int32_t QuarnEngine_Event_get_modifiers(ScriptingObjectPtr self) { return Event(self).modifiers; }
extern "C" void QuarnEngine_Event_set_modifiers(ScriptingObjectPtr self, int32_t value) { Event(self).modifiers = value; }
extern "C" float QuarnEngine_Event_get_pressure(ScriptingObjectPtr self) { return Event(self).pressure; }
extern "C" void QuarnEngine_Event_set_pressure(ScriptingObjectPtr self, float value) { Event(self).pressure = value; }
extern "C" int32_t QuarnEngine_Event_get_clickCount(ScriptingObjectPtr self) { return Event(self).clickCount; }
extern "C" void QuarnEngine_Event_set_clickCount(ScriptingObjectPtr self, int32_t value) { Event(self).clickCount = value; }
extern "C" ScriptingChar QuarnEngine_Event_get_character(ScriptingObjectPtr self) { return Event(self).character; }
extern "C" void QuarnEngine_Event_set_character(ScriptingObjectPtr self, ScriptingChar value) { Event(self).character = value; }
// Key codes are kept in 16 bits.
extern "C" int32_t QuarnEngine_Event_get_keyCode(ScriptingObjectPtr self) { return Event(self).keyCode; }
extern "C" void QuarnEngine_Event_set_keyCode(ScriptingObjectPtr self, int32_t value) { Event(self).keyCode = static_cast<uint16_t>(value); }

extern "C" ScriptingStringPtr QuarnEngine_Event_get_commandName(ScriptingObjectPtr self)
{
    const InputEvent& record = Event(self);
    return CStringToScriptingString(record.commandName ? record.commandName : "");
}

// A null name leaves none, which reads back as the empty text.
extern "C" void QuarnEngine_Event_set_commandName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    InputEvent& record = Event(self);
    if (!value)
    {
        record.SetCommandName(nullptr);
        return;
    }
    record.SetCommandName(ScriptingStringToStdString(value).c_str());
}

extern "C" void QuarnEngine_Event_Use(ScriptingObjectPtr self) { Event(self).Use(); }

extern "C" void QuarnEngine_Event_Internal_SetNativeEvent(void* ptr) { GetGUIState().SetEvent(KnownRecord(ptr)); }
