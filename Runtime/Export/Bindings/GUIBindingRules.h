// What the GUI bindings share: the conversion of a managed content and the rule that a style
// address from managed code is never zero.
#pragma once

#include "Runtime/Export/Bindings/GUIDrawRecords.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Scripting/ScriptingUtility.h"

struct GUIContent;

// The managed content as one scratch native content, overwritten by the next conversion; a
// null content warns and converts as empty.
const GUIContent& GetTempGUIContent(ScriptingObjectPtr content);

// The style record at a managed address; zero raises NullReferenceException (empty message).
inline GUIStyle& StyleAt(void* address)
{
    if (!address)
        RaiseNullExceptionFormat("%s", "");
    return *static_cast<GUIStyle*>(address);
}
