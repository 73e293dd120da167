// The player's per-frame input state and the project's named virtual axes. The platform layer
// writes raw state (keys, mouse, joysticks) before each frame; the player loop turns it into axis
// values with ProcessInput; scripts read it during the frame; InputEndFrame clears the parts that
// last one frame. Main thread only.
#pragma once

#include "Runtime/Input/KeyNames.h"
#include "Runtime/Misc/GameManagerBase.h"

#include <bitset>
#include <string>
#include <vector>

class InputManager;

class InputAxis
{
public:
    enum Type
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis() = default;
    explicit InputAxis(const std::string& name) : m_Name(name) {}
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // Advances the value by one frame; dt is the game's delta time (0 while time stands still).
    virtual void Update(const InputManager& input, float dt);

    void MakeKeyAxis(int positive, int negative, int altPositive, int altNegative);
    void MakeButtonAxis(int positive, int altPositive);
    void MakeMouseAxis(int axisNumber);
    void MakeJoystickAxis(int axisNumber);

    // The buttons are stored as key names; the value is not stored.
    static const char* GetTypeString() { return "InputAxis"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetValue() const { return m_Value; }
    void SetValue(float value) { m_Value = value; }

    std::string m_Name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int positiveButton = 0;
    int negativeButton = 0;
    int altPositiveButton = 0;
    int altNegativeButton = 0;
    int joyNum = 0;
    int type = kKeyOrButton;
    int axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    void ApplyGravity(float dt);

    float m_Value = 0.0f;
};

class InputManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager, 13, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kJoystickRows = 12, // row 0 = all joysticks combined, rows 1-11 = one joystick each
        kJoystickAxes = 20,
    };

    explicit InputManager(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);

    // Clears the axes and the composition string and appends the default axes.
    void Reset() override;
    void MakeDefaultAxes();
    // Runs after the settings are read: every axis and key starts from zero.
    void CheckConsistency() override { ResetInputAxes(); }

    // Per frame, in the player loop's order.
    void ProcessInput(float deltaTime);
    void InputEndFrame();
    void ResetInputAxes();

    // Writers (platform layer and script API).
    void SetKeyState(int code, bool pressed);
    void SetJoystickPosition(int row, int axis, float value);
    void SetMousePosition(float x, float y);
    void SetMouseDelta(float x, float y, float wheel);
    void SetTextFieldInput(bool flag) { m_TextFieldInput = flag; }
    void SetShouldQuit(bool flag) { m_ShouldQuit = flag; }
    void SetCompositionCursorPos(float x, float y);

    // Readers.
    float GetAxis(const std::string& name) const;
    bool GetKey(int code) const;
    bool GetKeyDown(int code) const;
    bool GetKeyUp(int code) const;
    bool GetMouseButton(int button) const { return GetKey(kMouseButton0 + button); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(kMouseButton0 + button); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(kMouseButton0 + button); }
    bool GetAnyKeyDown() const { return m_KeysDown.any(); }
    float GetJoystickPosition(int row, int axis) const;
    float GetMousePositionX() const { return m_MousePosition[0]; }
    float GetMousePositionY() const { return m_MousePosition[1]; }
    // x, y, wheel
    const float* GetMouseDelta() const { return m_MouseDelta; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    bool GetShouldQuit() const { return m_ShouldQuit; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    float GetCompositionCursorX() const { return m_CompositionCursorPos[0]; }
    float GetCompositionCursorY() const { return m_CompositionCursorPos[1]; }

    static int GetKeyCodeByName(const std::string& name) { return ::GetKeyCodeByName(name); }
    static std::string GetKeyNameByCode(int code) { return ::GetKeyNameByCode(code); }

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

private:
    static bool IsKeyCode(int code) { return code > 0 && code < kKeyCodeCount; }

    std::vector<InputAxis> m_Axes;
    // The held, down and up key sets: fixed bit sets of every key code (the engine's
    // DynamicBitSet of 570 bits).
    std::bitset<kKeyCodeCount> m_Held;
    std::bitset<kKeyCodeCount> m_KeysDown;
    std::bitset<kKeyCodeCount> m_KeysUp;
    float m_MouseDelta[3] = {0, 0, 0};
    float m_MousePosition[2] = {0, 0};
    float m_JoystickPositions[kJoystickRows][kJoystickAxes] = {};
    std::string m_CompositionString;
    float m_CompositionCursorPos[2] = {0, 0};
    bool m_TextFieldInput = false;
    bool m_ShouldQuit = false;
};

// Class 13 in the class registry: "InputManager", created by its factory. Its initialiser
// builds the key-name maps before any input manager exists; its clean-up frees them.
void RegisterClassCallbacks_InputManager();
// The manager in global slot 1; null before the global managers are loaded and after they are
// destroyed.
InputManager* GetInputManager();
