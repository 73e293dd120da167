// Internal calls of QuarnEngine.Input and Gyroscope: the input manager's state of the current
// frame and the shell's touches and motion. Without an input manager or a shell they answer
// as a device where nothing is pressed or touched.
#include "Registration/QuarnEngineRegistration.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/ScriptPlatformServices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"

namespace
{
// Answers script queries by reading the input manager or a shell callback afresh on each call; no
// input state is kept here. Key and button queries first turn their argument into a key code in
// which 0 means no key: CheckedKey raises for a code outside the table, while MouseButtonKey
// quietly answers 0. Touches and motion come through function pointers of ScriptPlatformServices,
// which may be null and are tested before they are called. GetTouch accepts an index only below
// the count that ActiveTouchCount reports at that moment.
const InputManager* Input() { return GetInputManager(); }
// The non-const twin of Input(), for the one call here that changes the manager.
InputManager* MutableInput() { return GetInputManager(); }

// 0 is no key; codes outside 1..569 are a script error.
bool CheckedKey(int32_t key)
{
    if (key == 0)
        return false;
    // Zero has already returned, so what raises here is a negative code or one at or past the end
    // of the table.
    if (key < 0 || key >= kKeyCodeCount)
        RaiseQuarnException("Invalid KeyCode enum.");
    return true;
}

// Mouse button b is key code 323 + b, computed wide so that no button overflows; codes past
// the table read as not pressed.
int MouseButtonKey(int32_t button)
{
    const int64_t code = int64_t(kMouseButton0) + button;
    // Button 2 gives 325. Button 2147483647 gives 2147483970, which fits the wide type, fails the
    // table test and becomes 0.
    return code > 0 && code < kKeyCodeCount ? int(code) : 0;
}

unsigned ActiveTouchCount()
{
    const ScriptPlatformServices& services = GetScriptPlatformServices();
    // A shell without this callback counts as having no touches, so GetTouch then raises for
    // whatever index it is given.
    return services.activeTouchCount ? services.activeTouchCount() : 0;
}
} // namespace

extern "C" float QuarnEngine_Input_GetAxis(ScriptingStringPtr axisName)
{
    const InputManager* input = Input();
    return input ? input->GetAxis(ScriptingStringToStdString(axisName)) : 0.0f;
}

extern "C" ScriptingBool QuarnEngine_Input_GetKeyInt(int32_t key)
{
    const InputManager* input = Input();
    // CheckedKey stands first so that an invalid code raises even when there is no input manager.
    return CheckedKey(key) && input && input->GetKey(key);
}

extern "C" ScriptingBool QuarnEngine_Input_GetKeyDownInt(int32_t key)
{
    const InputManager* input = Input();
    return CheckedKey(key) && input && input->GetKeyDown(key);
}

extern "C" ScriptingBool QuarnEngine_Input_GetKeyDownString(ScriptingStringPtr name)
{
    const std::string keyName = ScriptingStringToStdString(name);
    const int key = InputManager::GetKeyCodeByName(keyName);
    // An unknown name raises, unlike code 0 in the integer calls, which just answers false. The
    // lookup is static, so this happens with or without an input manager.
    if (key == 0)
        RaiseQuarnException("Input Key named: %s is unknown", keyName.c_str());
    const InputManager* input = Input();
    return input && input->GetKeyDown(key);
}

extern "C" ScriptingBool QuarnEngine_Input_GetMouseButton(int32_t button)
{
    const InputManager* input = Input();
    // Mouse buttons are read from the same key table as the keyboard. A button past the table is
    // asked for as code 0 and does not raise.
    return input && input->GetKey(MouseButtonKey(button));
}

extern "C" ScriptingBool QuarnEngine_Input_GetMouseButtonDown(int32_t button)
{
    const InputManager* input = Input();
    return input && input->GetKeyDown(MouseButtonKey(button));
}

extern "C" ScriptingBool QuarnEngine_Input_GetMouseButtonUp(int32_t button)
{
    const InputManager* input = Input();
    return input && input->GetKeyUp(MouseButtonKey(button));
}

extern "C" Vector3f QuarnEngine_Input_get_mousePosition()
{
    const InputManager* input = Input();
    return input ? Vector3f(input->GetMousePositionX(), input->GetMousePositionY(), 0.0f) : Vector3f::zero;
}

extern "C" ScriptingBool QuarnEngine_Input_get_anyKeyDown()
{
    const InputManager* input = Input();
    return input && input->GetAnyKeyDown();
}

// "QuarnEngine.Input::get_acceleration"
extern "C" Vector3f QuarnEngine_Input_get_acceleration()
{
    // These zeros are the answer when the shell has no accelerometer callback; otherwise the
    // callback writes the three components over them.
    float a[3] = {0, 0, 0};
    if (const auto read = GetScriptPlatformServices().acceleration)
        read(a);
    return Vector3f(a[0], a[1], a[2]);
}

// "QuarnEngine.Input::get_touchCount"
extern "C" int32_t QuarnEngine_Input_get_touchCount() { return static_cast<int32_t>(ActiveTouchCount()); }

// "QuarnEngine.Input::GetTouch"
extern "C" ScriptingTouch QuarnEngine_Input_GetTouch(int32_t index)
{
    // The count is asked for again on each call, so an index taken from an earlier touchCount can
    // raise if touches have ended since. With no touches even index 0 raises.
    if (index < 0 || static_cast<unsigned>(index) >= ActiveTouchCount())
        RaiseQuarnException("Index out of bounds.");
    ScriptingTouch touch;
    const auto get = GetScriptPlatformServices().getTouch;
    // The callback can be null or can decline an index that passed the count. Either case raises,
    // so touch is returned only after the callback reported success.
    if (!get || !get(static_cast<unsigned>(index), touch))
        RaiseQuarnException("Internal error.");
    return touch;
}

extern "C" ScriptingStringPtr QuarnEngine_Input_get_compositionString()
{
    const InputManager* input = Input();
    // Without a manager the conversion gets an empty string rather than null.
    return StdStringToScriptingString(input ? input->GetCompositionString() : std::string());
}

extern "C" void QuarnEngine_Input_INTERNAL_set_compositionCursorPos(Vector2f* value)
{
    // Without a manager the position is dropped, not kept for later.
    if (InputManager* input = MutableInput())
        input->SetCompositionCursorPos(value->x, value->y);
}

// "QuarnEngine.Input::mainGyroIndex_Internal"
extern "C" int32_t QuarnEngine_Input_mainGyroIndex_Internal() { return 0; }

// There is one gyroscope; the index is not read.
// "QuarnEngine.Gyroscope::attitude_Internal"
extern "C" Quaternionf QuarnEngine_Gyroscope_attitude_Internal(int32_t)
{
    // The order is x, y, z, w, so the starting value is the identity rotation, which is the answer
    // when the shell has no gyroscope callback.
    float q[4] = {0, 0, 0, 1};
    if (const auto read = GetScriptPlatformServices().gyroAttitude)
        read(q);
    return Quaternionf(q[0], q[1], q[2], q[3]);
}
