// Internal calls of QuarnEngine.Handheld, iPhone and TouchScreenKeyboard: the shell's
// activity indicator, device generation and on-screen keyboard.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/ScriptPlatformServices.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <new>

// The player settings keep the style; StartActivityIndicator shows it.
extern "C" void QuarnEngine_Handheld_SetActivityIndicatorStyleImpl(int32_t style)
{
    if (auto* settings = static_cast<PlayerSettings*>(GetGlobalManagerPointer(kPlayerSettings)))
        settings->iosShowActivityIndicatorOnLoading = style;
}

// "QuarnEngine.Handheld::StartActivityIndicator"
extern "C" void QuarnEngine_Handheld_StartActivityIndicator()
{
    if (const auto start = GetScriptPlatformServices().startActivityIndicator)
        start();
}

// "QuarnEngine.Handheld::StopActivityIndicator"
extern "C" void QuarnEngine_Handheld_StopActivityIndicator()
{
    if (const auto stop = GetScriptPlatformServices().stopActivityIndicator)
        stop();
}

extern "C" int32_t QuarnEngine_iPhone_get_generation()
{
    const auto generation = GetScriptPlatformServices().deviceGeneration;
    return generation ? generation() : 0;
}

namespace
{
// The record a TouchScreenKeyboard owns: what was asked for. There is one keyboard on the
// device, so the record only tells that this script object made one.
struct KeyboardHandle
{
    ScriptingKeyboardOptions options;
    std::string placeholder;
};
} // namespace

extern "C" void QuarnEngine_TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(ScriptingObjectPtr self, TouchScreenKeyboardArguments* arguments,
                                                                                              ScriptingStringPtr text, ScriptingStringPtr textPlaceholder)
{
    if (!self)
        RaiseNullExceptionFormat("%s", "");
    auto* handle = new (std::nothrow) KeyboardHandle();
    if (handle)
    {
        handle->options.keyboardType = arguments->keyboardType;
        handle->options.autocorrection = arguments->autocorrection != 0;
        handle->options.multiline = arguments->multiline != 0;
        handle->options.secure = arguments->secure != 0;
        handle->options.alert = arguments->alert != 0;
        handle->placeholder = ScriptingStringToStdString(textPlaceholder);
        KeyboardCreate(handle->options, ScriptingStringToStdString(text), handle->placeholder);
    }
    ScriptingNativeRecordSet(self, handle);
}

// Releases the record; the keyboard on screen stays.
extern "C" void QuarnEngine_TouchScreenKeyboard_Destroy(ScriptingObjectPtr self)
{
    auto* handle = static_cast<KeyboardHandle*>(ScriptingNativeRecordGet(self));
    if (!handle)
        return;
    delete handle;
    ScriptingNativeRecordSet(self, nullptr);
}

extern "C" ScriptingStringPtr QuarnEngine_TouchScreenKeyboard_get_text(ScriptingObjectPtr self)
{
    if (!ScriptingNativeRecordGet(self))
        return CStringToScriptingString("");
    return StdStringToScriptingString(KeyboardGetText());
}

extern "C" ScriptingBool QuarnEngine_TouchScreenKeyboard_get_done(ScriptingObjectPtr self)
{
    if (!ScriptingNativeRecordGet(self))
        return false;
    return KeyboardIsDone();
}

// QuarnEngine.iPhoneKeyboard: the older handle of a keyboard record, released the same way.
extern "C" void QuarnEngine_iPhoneKeyboard_Destroy(ScriptingObjectPtr self)
{
    auto* handle = self ? static_cast<KeyboardHandle*>(ScriptingNativeRecordGet(self)) : nullptr;
    if (!handle)
        return;
    delete handle;
    ScriptingNativeRecordSet(self, nullptr);
}
