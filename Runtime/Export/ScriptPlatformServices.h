// The device services that the script API's bindings reach in the application shell: touches,
// motion, the device generation, the activity indicator, the on-screen keyboard and the
// displays. The engine sits below the shell, so the shell fills this table at start-up; until
// it does (and in programs without a shell, such as the managed test runner) every service
// answers as a device without touches, motion, keyboard or extra displays would.
#pragma once

#include <cstdint>
#include <string>

// The 40-byte touch record scripts read (QuarnEngine.Touch): the shell's touch, copied as it is.
struct ScriptingTouch
{
    int32_t fingerId = 0;
    float position[2] = {0, 0};
    float rawPosition[2] = {0, 0};
    float positionDelta[2] = {0, 0};
    float timeDelta = 0;
    int32_t tapCount = 0;
    int32_t phase = 0;
};
static_assert(sizeof(ScriptingTouch) == 40);

// QuarnEngine.RenderBuffer: a render texture's instance id, then the buffer's address in a
// pointer-sized field.
struct ScriptingRenderBuffer
{
    int32_t renderTextureInstanceID = 0;
    void* bufferPtr = nullptr;
};
static_assert(sizeof(ScriptingRenderBuffer) == 16);

// QuarnEngine.TouchScreenKeyboard_InternalConstructorHelperArguments: the keyboard type, then
// four flags (non-zero is true).
struct TouchScreenKeyboardArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

// What scripts ask of the on-screen keyboard.
struct ScriptingKeyboardOptions
{
    uint32_t keyboardType = 0;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

struct ScriptPlatformServices
{
    // Touches updated for the current frame, and the index-th of them (false: none there).
    unsigned (*activeTouchCount)() = nullptr;
    bool (*getTouch)(unsigned index, ScriptingTouch& out) = nullptr;
    void (*acceleration)(float out[3]) = nullptr;
    void (*gyroAttitude)(float out[4]) = nullptr;
    int (*deviceGeneration)() = nullptr;
    // Shows the indicator in the style the player settings hold, unless one shows already.
    void (*startActivityIndicator)() = nullptr;
    void (*stopActivityIndicator)() = nullptr;
    // The one on-screen keyboard: shown with the text and options; its text and done state.
    void (*keyboardShow)(const ScriptingKeyboardOptions& options, const std::string& text, const std::string& placeholder) = nullptr;
    std::string (*keyboardText)() = nullptr;
    bool (*keyboardDone)() = nullptr;
    void (*keyboardHide)() = nullptr;
    // Displays by the shell's index (0 the main screen). An unknown index is not available.
    bool (*displayAvailable)(int display) = nullptr;
    void (*displaySurfaceSize)(int display, unsigned& width, unsigned& height) = nullptr;
    void (*displayRenderingBuffers)(int display, void** color, void** depth) = nullptr;
    void (*setDisplayRenderingResolution)(int display, unsigned width, unsigned height) = nullptr;
    // Local notifications: a new notification (null when the system has none), its fields (a
    // null text clears one), scheduling, and the schedule and received list emptied. Every
    // call takes a null notification and does nothing with it.
    void* (*localNotificationCreate)() = nullptr;
    void (*localNotificationDestroy)(void* notification) = nullptr;
    void (*localNotificationSetFireDate)(void* notification, double secondsSinceReferenceDate) = nullptr;
    void (*localNotificationSetAlertBody)(void* notification, const char* text) = nullptr;
    void (*localNotificationSetAlertAction)(void* notification, const char* text) = nullptr;
    void (*localNotificationSetHasAction)(void* notification, bool hasAction) = nullptr;
    void (*scheduleLocalNotification)(void* notification) = nullptr;
    void (*cancelAllLocalNotifications)() = nullptr;
    void (*clearLocalNotifications)() = nullptr;
    // The shell's copy buffer (the general pasteboard on the device): a text kept for the run.
    std::string (*copyBufferText)() = nullptr;
    void (*setCopyBufferText)(const std::string& text) = nullptr;
    // The device's hardware model and its lasting identifier (a random id kept by the shell).
    const char* (*deviceModel)() = nullptr;
    const char* (*deviceUniqueIdentifier)() = nullptr;
};

void SetScriptPlatformServices(const ScriptPlatformServices& services);
const ScriptPlatformServices& GetScriptPlatformServices();

// The stand-in keyboard used until the shell provides one: it records the request, keeps the
// text it was opened with and is never done.
struct RecordedKeyboardRequest
{
    bool shown = false;
    ScriptingKeyboardOptions options;
    std::string text;
    std::string placeholder;
};
const RecordedKeyboardRequest& GetRecordedKeyboardRequest();

// The engine's keyboard helpers over the shell's keyboard (or the stand-in above).
// Shows the keyboard with the options and the two texts.
void KeyboardCreate(const ScriptingKeyboardOptions& options, const std::string& text, const std::string& placeholder);
bool KeyboardIsDone();
std::string KeyboardGetText();
// Hides the keyboard when one is shown; replacing level loads call it first.
void HideKeyboard();
void RecordKeyboardRequest(const ScriptingKeyboardOptions& options, const std::string& text, const std::string& placeholder);

// The copy buffer scripts copy to and paste from: the shell's, or until there is a shell a
// text of the process's own; empty at start.
std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
