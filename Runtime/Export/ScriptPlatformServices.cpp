#include "Runtime/Export/ScriptPlatformServices.h"

namespace
{
ScriptPlatformServices s_Services;
RecordedKeyboardRequest s_Keyboard;
} // namespace

void SetScriptPlatformServices(const ScriptPlatformServices& services) { s_Services = services; }

const ScriptPlatformServices& GetScriptPlatformServices() { return s_Services; }

const RecordedKeyboardRequest& GetRecordedKeyboardRequest() { return s_Keyboard; }

// Used by the keyboard bindings when the shell has no keyboard.
void RecordKeyboardRequest(const ScriptingKeyboardOptions& options, const std::string& text, const std::string& placeholder)
{
    s_Keyboard.shown = true;
    s_Keyboard.options = options;
    s_Keyboard.text = text;
    s_Keyboard.placeholder = placeholder;
}
