/*
 * Routes the scripts' clipboard and on-screen keyboard calls to callbacks installed by the shell.
 * Each callback is optional and tested at every call; where one is missing, a local copy buffer or
 * the last recorded keyboard request stands in.
 */
#include "Runtime/Export/ScriptPlatformServices.h"

namespace
{
ScriptPlatformServices s_Services;
RecordedKeyboardRequest s_Keyboard;
std::string s_CopyBuffer;
} // namespace

std::string GetSystemCopyBuffer() { return s_Services.copyBufferText ? s_Services.copyBufferText() : s_CopyBuffer; }

void SetSystemCopyBuffer(const std::string& text)
{
    if (s_Services.setCopyBufferText)
        s_Services.setCopyBufferText(text);
    else
        s_CopyBuffer = text;
}

// Replaces the whole set: a callback left empty in the new one returns to its fallback. Text
// already in the local copy buffer is not passed on.
void SetScriptPlatformServices(const ScriptPlatformServices& services) { s_Services = services; }

const ScriptPlatformServices& GetScriptPlatformServices() { return s_Services; }

const RecordedKeyboardRequest& GetRecordedKeyboardRequest() { return s_Keyboard; }

void KeyboardCreate(const ScriptingKeyboardOptions& options, const std::string& text, const std::string& placeholder)
{
    if (s_Services.keyboardShow)
        s_Services.keyboardShow(options, text, placeholder);
    else
        RecordKeyboardRequest(options, text, placeholder);
}

// Without a callback the keyboard never counts as done.
bool KeyboardIsDone() { return s_Services.keyboardDone && s_Services.keyboardDone(); }

// The fallback is the text the last recorded request opened with.
std::string KeyboardGetText() { return s_Services.keyboardText ? s_Services.keyboardText() : s_Keyboard.text; }

void HideKeyboard()
{
    if (s_Services.keyboardHide)
        s_Services.keyboardHide();
}

// Used by the keyboard bindings when the shell has no keyboard.
void RecordKeyboardRequest(const ScriptingKeyboardOptions& options, const std::string& text, const std::string& placeholder)
{
    s_Keyboard.shown = true;
    s_Keyboard.options = options;
    s_Keyboard.text = text;
    s_Keyboard.placeholder = placeholder;
}
