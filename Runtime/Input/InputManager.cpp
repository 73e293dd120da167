#include "Runtime/Input/InputManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <cmath>

void InputAxis::MakeKeyAxis(int positive, int negative, int altPositive, int altNegative)
{
    positiveButton = positive;
    negativeButton = negative;
    altPositiveButton = altPositive;
    altNegativeButton = altNegative;
    type = kKeyOrButton;
    sensitivity = 3.0f;
    gravity = 3.0f;
    snap = true;
}

void InputAxis::MakeButtonAxis(int positive, int altPositive)
{
    positiveButton = positive;
    altPositiveButton = altPositive;
    negativeButton = 0;
    altNegativeButton = 0;
    type = kKeyOrButton;
    sensitivity = 1000.0f;
    gravity = 1000.0f;
    snap = false;
}

void InputAxis::MakeMouseAxis(int axisNumber)
{
    axis = axisNumber;
    type = kMouseMovement;
    dead = 0.0f;
    sensitivity = 0.1f;
}

void InputAxis::MakeJoystickAxis(int axisNumber)
{
    axis = axisNumber;
    type = kJoystickAxis;
    gravity = 0.0f;
    dead = 0.19f;
    sensitivity = 1.0f;
    snap = false;
    invert = false;
}

void InputAxis::ApplyGravity(float dt)
{
    if (gravity == 0.0f)
        return;
    if (m_Value > 0.0f)
    {
        m_Value -= gravity * dt;
        if (m_Value < 0.0f)
            m_Value = 0.0f;
    }
    else if (m_Value < 0.0f)
    {
        m_Value += gravity * dt;
        if (m_Value > 0.0f)
            m_Value = 0.0f;
    }
}

void InputAxis::Update(const InputManager& input, float dt)
{
    // The stored value is the reported one; undo last frame's inversion before stepping.
    if (invert)
        m_Value = -m_Value;

    switch (type)
    {
    case kKeyOrButton:
    {
        const bool positive = input.GetKey(positiveButton) || input.GetKey(altPositiveButton);
        const bool negative = input.GetKey(negativeButton) || input.GetKey(altNegativeButton);
        if (positive && negative)
            break;
        if (positive)
        {
            if (snap && m_Value < 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value += sensitivity * dt;
                if (m_Value < 0.0f)
                    m_Value += gravity * dt;
            }
            if (m_Value > 1.0f)
                m_Value = 1.0f;
        }
        else if (negative)
        {
            if (snap && m_Value > 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value -= sensitivity * dt;
                if (m_Value > 0.0f)
                    m_Value -= gravity * dt;
            }
            if (m_Value < -1.0f)
                m_Value = -1.0f;
        }
        else
            ApplyGravity(dt);
        break;
    }
    case kMouseMovement:
    {
        const float* delta = input.GetMouseDelta();
        const float d = axis == 0 ? delta[0] : axis == 1 ? delta[1] : delta[2];
        m_Value = d * sensitivity;
        break;
    }
    case kJoystickAxis:
    {
        const float p = input.GetJoystickPosition(joyNum, axis) * sensitivity;
        if (p > 1.0f)
            m_Value = 1.0f;
        else if (p < -1.0f)
            m_Value = -1.0f;
        else if (-dead < p && p < dead)
            m_Value = 0.0f;
        else if (p > 0.0f)
            m_Value = (p - dead) / (1.0f - dead);
        else
            m_Value = -((-p - dead) / (1.0f - dead));
        break;
    }
    default:
        break;
    }

    if (invert)
        m_Value = -m_Value;
}

InputManager::InputManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    InitializeKeyNameMaps();
    MakeDefaultAxes();
}

void InputManager::Reset()
{
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefaultAxes();
}

void InputManager::MakeDefaultAxes()
{
    auto key = [](const char* name) { return GetKeyCodeByName(name); };

    InputAxis horizontal("Horizontal");
    horizontal.MakeKeyAxis(key("right"), key("left"), key("d"), key("a"));
    m_Axes.push_back(horizontal);
    InputAxis vertical("Vertical");
    vertical.MakeKeyAxis(key("up"), key("down"), key("w"), key("s"));
    m_Axes.push_back(vertical);

    const char* const buttons[][3] = {
        {"Fire1", "left ctrl", "mouse 0"},
        {"Fire2", "left alt", "mouse 1"},
        {"Fire3", "left cmd", "mouse 2"},
        {"Jump", "space", nullptr},
    };
    for (const auto& b : buttons)
    {
        InputAxis axis(b[0]);
        axis.MakeButtonAxis(key(b[1]), b[2] ? key(b[2]) : 0);
        m_Axes.push_back(axis);
    }

    const char* const mouseAxes[] = {"Mouse X", "Mouse Y", "Mouse ScrollWheel"};
    for (int i = 0; i < 3; ++i)
    {
        InputAxis axis(mouseAxes[i]);
        axis.MakeMouseAxis(i);
        m_Axes.push_back(axis);
    }

    InputAxis joyHorizontal("Horizontal");
    joyHorizontal.MakeJoystickAxis(0);
    m_Axes.push_back(joyHorizontal);
    InputAxis joyVertical("Vertical");
    joyVertical.MakeJoystickAxis(1);
    joyVertical.invert = true;
    m_Axes.push_back(joyVertical);

    const char* const joyButtons[][2] = {
        {"Fire1", "joystick button 0"},
        {"Fire2", "joystick button 1"},
        {"Fire3", "joystick button 2"},
        {"Jump", "joystick button 3"},
    };
    for (const auto& b : joyButtons)
    {
        InputAxis axis(b[0]);
        axis.MakeButtonAxis(key(b[1]), 0);
        m_Axes.push_back(axis);
    }
}

void InputManager::ProcessInput(float deltaTime)
{
    // Row 0 holds, per axis, the position of largest magnitude over all joysticks; among equal
    // magnitudes the lowest joystick wins.
    for (int i = 0; i < kJoystickAxes; ++i)
    {
        float combined = 0.0f;
        for (int row = 1; row < kJoystickRows; ++row)
            if (std::fabs(m_JoystickPositions[row][i]) > std::fabs(combined))
                combined = m_JoystickPositions[row][i];
        m_JoystickPositions[0][i] = combined;
    }

    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

void InputManager::InputEndFrame()
{
    m_KeysDown.reset();
    m_KeysUp.reset();
    m_MouseDelta[0] = m_MouseDelta[1] = m_MouseDelta[2] = 0.0f;
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.SetValue(0.0f);
    m_Held.reset();
    m_KeysDown.reset();
    m_KeysUp.reset();
    for (auto& row : m_JoystickPositions)
        for (float& position : row)
            position = 0.0f;
    m_MouseDelta[0] = m_MouseDelta[1] = m_MouseDelta[2] = 0.0f;
}

void InputManager::SetKeyState(int code, bool pressed)
{
    if (!IsKeyCode(code))
        return;
    if (pressed && !m_Held[code])
        m_KeysDown[code] = true;
    if (!pressed && m_Held[code])
        m_KeysUp[code] = true;
    m_Held[code] = pressed;
}

void InputManager::SetJoystickPosition(int row, int axis, float value)
{
    if (row >= 0 && row < kJoystickRows && axis >= 0 && axis < kJoystickAxes)
        m_JoystickPositions[row][axis] = value;
}

float InputManager::GetJoystickPosition(int row, int axis) const
{
    if (row >= 0 && row < kJoystickRows && axis >= 0 && axis < kJoystickAxes)
        return m_JoystickPositions[row][axis];
    return 0.0f;
}

void InputManager::SetMousePosition(float x, float y)
{
    m_MousePosition[0] = x;
    m_MousePosition[1] = y;
}

void InputManager::SetMouseDelta(float x, float y, float wheel)
{
    m_MouseDelta[0] = x;
    m_MouseDelta[1] = y;
    m_MouseDelta[2] = wheel;
}

void InputManager::SetCompositionCursorPos(float x, float y)
{
    m_CompositionCursorPos[0] = x;
    m_CompositionCursorPos[1] = y;
}

float InputManager::GetAxis(const std::string& name) const
{
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
        if (axis.m_Name == name && std::fabs(axis.GetValue()) > std::fabs(result))
            result = axis.GetValue();
    return result;
}

bool InputManager::GetKey(int code) const
{
    return IsKeyCode(code) && (m_Held[code] || m_KeysDown[code]);
}

bool InputManager::GetKeyDown(int code) const
{
    return IsKeyCode(code) && m_KeysDown[code];
}

bool InputManager::GetKeyUp(int code) const
{
    return IsKeyCode(code) && m_KeysUp[code];
}

namespace
{
// A key code travels as its name: the name of the code when writing (empty when it has none),
// the code of the name when reading (0 when the name is unknown).
template <typename TransferFunction>
void TransferKeyName(TransferFunction& transfer, int& code, const char* name)
{
    std::string keyName;
    if constexpr (TransferFunction::kKind != TransferKind::BinaryRead)
        keyName = GetKeyNameByCode(code);
    transfer.Transfer(keyName, name);
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        code = GetKeyCodeByName(keyName);
}
} // namespace

template <typename TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKeyName(transfer, negativeButton, "negativeButton");
    TransferKeyName(transfer, positiveButton, "positiveButton");
    TransferKeyName(transfer, altNegativeButton, "altNegativeButton");
    TransferKeyName(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity");
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

// Reading resizes the axes to the stored count; the stored axes replace the defaults.
template <typename TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Axes, "m_Axes");
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(InputManager)

void RegisterClassCallbacks_InputManager()
{
    RegisterClassCallbacks(InputManager::kClassID, &RegisterObjectClass<InputManager>, InitializeKeyNameMaps, nullptr,
                           CleanupKeyNameMaps);
}

InputManager* GetInputManager() { return static_cast<InputManager*>(GetGlobalManagerPointer(kInputManager)); }
