/*
 * Brings accelerometer, attitude, controller, location and heading data into one screen-relative
 * form. Accelerometer samples arrive through a callback that QuarnInitMotion registers, and
 * QuarnUpdateMotion polls the manager and then sends an attitude; both results go to the host's
 * touches object. QuarnUpdateJoysticks polls the source accepted by QuarnProbeGameController and
 * writes to the host's input manager. Location and heading updates are stored in m_Location. The
 * current orientation and one process-wide switch decide how vectors, attitudes and headings are
 * turned.
 */
#include "Classes/Quarn/MotionInput.h"

#include "Classes/Quarn/TouchInput.h"
#include "Platform/CoreMotion/MotionManager.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Quarn
{
namespace
{
// Components are in x, y, z, w order, indexed by orientation, and each entry turns about the z
// axis alone. QuarnRotateAttitude returns early for orientations below 2, so it does not read the
// first two rows.
const float kOrientationQuaternions[5][4] = {
    {0, 0, 0, 1},                    // unused
    {0, 0, 0, 1},                    // 1 portrait
    {0, 0, 1, 0},                    // 2 portrait upside down
    {0, 0, 0.70710677f, -0.70710677f},  // 3 landscape left
    {0, 0, -0.70710677f, -0.70710677f}, // 4 landscape right
};
// Shared by every MotionInput; when off, vectors, attitudes and headings pass through unchanged.
bool g_Compensate = true;
} // namespace

void SetOrientationCompensation(bool on) { g_Compensate = on; }

void CompensateOrientation(int orientation, float& x, float& y)
{
    if (!g_Compensate)
        return;
    // Both inputs are saved first because each result may need the other's old value: orientation
    // 3 turns (1, 2) into (-2, 1).
    const float ox = x, oy = y;
    switch (orientation)
    {
    case 2: x = -ox, y = -oy; break;
    case 3: x = -oy, y = ox; break;
    case 4: x = oy, y = -ox; break;
    default: break;
    }
}

void QuarnRotateAttitude(int orientation, const float a[4], float out[4])
{
    if (!g_Compensate || orientation < 2 || orientation > 4)
    {
        for (int i = 0; i < 4; ++i)
            out[i] = a[i];
        return;
    }
    const float* q = kOrientationQuaternions[orientation];
    // Working from copies lets `out` be the same array as `a`.
    const float ax = a[0], ay = a[1], az = a[2], aw = a[3];
    const float qx = q[0], qy = q[1], qz = q[2], qw = q[3];
    // This is the quaternion product of `a` and `q`, in that order; swapping the operands would in
    // general give a different rotation. With the identity as `a`, the result is `q` itself.
    out[0] = aw * qx + ax * qw + ay * qz - az * qy;
    out[1] = aw * qy - ax * qz + ay * qw + az * qx;
    out[2] = aw * qz + ax * qy - ay * qx + az * qw;
    out[3] = aw * qw - ax * qx - ay * qy - az * qz;
}

float CompensateHeading(int orientation, float heading)
{
    if (!g_Compensate)
        return heading;
    float offset = 0;
    switch (orientation)
    {
    case 2: offset = -180; break;
    case 3: offset = -270; break;
    case 4: offset = -90; break;
    default: break;
    }
    // fmod keeps the sign of its first argument, so 360 is added to keep the sum positive for
    // headings from 0 to 360. Heading 30 in orientation 3 gives 30 + 360 - 270 = 120; without the
    // addition it would be -240.
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

MotionInput::MotionInput(Host host) : m_Host(std::move(host)) {}
MotionInput::~MotionInput() = default;

void MotionInput::QuarnProbeGameController(IGameControllerSource* source)
{
    // The first call settles the source, even when it is null, and later calls are ignored. The
    // pointer is not owned here, so the source must outlive its use by QuarnUpdateJoysticks.
    if (m_ProbeDone)
        return;
    m_Controllers = source;
    m_ProbeDone = true;
}

void MotionInput::QuarnInitMotion(int accelerometerFrequency, std::unique_ptr<MotionManager> manager)
{
    // An existing manager is kept and a newly passed one is dropped, so a repeated call does not
    // start updates twice. After QuarnReleaseMotion a new manager can be installed.
    const bool created = !m_Manager && manager;
    if (created)
        m_Manager = std::move(manager);
    if (created && m_Manager->IsAccelerometerAvailable() && accelerometerFrequency >= 1)
    {
        // The frequency becomes a period: 60 gives about 0.0167. Requiring at least 1 above rules
        // out division by zero. The callback captures `this`, so this object must stay at its
        // address while updates run.
        m_Manager->StartAccelerometerUpdates(1.0f / static_cast<float>(accelerometerFrequency),
                                             [this](float x, float y, float z, double t) { OnAccelerometerSample(x, y, z, t); });
        m_AccelerometerRunning = true;
    }
}

void MotionInput::QuarnReleaseMotion()
{
    if (m_Manager)
        m_Manager->StopAccelerometerUpdates(); // the only updates the stand-in can start
    m_Manager.reset();
    m_AccelerometerRunning = false;
}

void MotionInput::OnAccelerometerSample(float x, float y, float z, double timestamp)
{
    // The orientation is read for each sample, so a turn of the device takes effect at the next
    // one. z is unchanged because the compensation turns about that axis.
    CompensateOrientation(Orientation(), x, y);
    if (m_Host.touches)
        m_Host.touches->QuarnSetAcceleration(x, y, z, timestamp);
}

void MotionInput::QuarnUpdateMotion(double now)
{
    if (m_Manager)
        m_Manager->Poll(now);
    // No fused attitude from the sensors here: device motion is never available.
    UpdateMotionWithAttitude(nullptr);
}

void MotionInput::UpdateMotionWithAttitude(const float* attitude)
{
    float a[4] = {0, 0, 0, 1};
    // An all-zero quaternion describes no rotation, so it is treated like a missing one and the
    // identity stays in place.
    if (attitude && (attitude[0] != 0 || attitude[1] != 0 || attitude[2] != 0 || attitude[3] != 0))
        for (int i = 0; i < 4; ++i)
            a[i] = attitude[i];
    float out[4];
    QuarnRotateAttitude(Orientation(), a, out);
    if (m_Host.touches)
        m_Host.touches->SetGyroAttitude(out[0], out[1], out[2], out[3]);
}

void MotionInput::QuarnSetJoystickButton(int joystick, int button, bool pressed)
{
    if (!m_Host.input)
        return;
    // The lookup goes by name, so the key numbering stays in the input manager. InputState answers
    // 0 for joysticks above 4, and those presses are skipped here.
    const int key = m_Host.input->GetKeyCodeByName("joystick " + std::to_string(joystick) + " button " + std::to_string(button));
    if (key)
        m_Host.input->SetKeyState(key, pressed);
}

void MotionInput::QuarnUpdateJoysticks()
{
    if (!m_Controllers || !m_Host.input)
        return;
    const std::vector<GameControllerState> controllers = m_Controllers->Poll();
    if (controllers.empty())
        return;
    constexpr int kButtons = 16;
    // `any` combines a button over the connected controllers; `used` records which buttons were
    // reported, so the final loop leaves the others alone.
    bool any[kButtons] = {};
    bool used[kButtons] = {};
    for (size_t index = 0; index < controllers.size(); ++index)
    {
        const GameControllerState& c = controllers[index];
        const int j = static_cast<int>(index) + 1;
        // An odd number of presses since the last poll flips the flag, and an even number cancels
        // out: 1 or 3 presses show as button 0 down, 2 do not.
        if (index < 4 && c.pausePresses % 2 == 1)
            m_PauseFlags[index] = !m_PauseFlags[index];
        auto setButton = [&](int b, bool pressed) {
            QuarnSetJoystickButton(j, b, pressed);
            any[b] = any[b] || pressed;
            used[b] = true;
        };
        IInputManager& input = *m_Host.input;
        if (c.extended)
        {
            // Vertical axes change sign: a leftY of 1 is stored as -1. Controllers without the
            // extended layout put their d-pad on axes 0 and 1 instead.
            input.SetJoystickPosition(j, 0, c.leftX);
            input.SetJoystickPosition(j, 1, -c.leftY);
            input.SetJoystickPosition(j, 2, c.rightX);
            input.SetJoystickPosition(j, 3, -c.rightY);
        }
        else
        {
            input.SetJoystickPosition(j, 0, c.dpadX);
            input.SetJoystickPosition(j, 1, -c.dpadY);
        }
        setButton(4, c.up);
        setButton(5, c.right);
        setButton(6, c.down);
        setButton(7, c.left);
        setButton(14, c.a);
        setButton(13, c.b);
        setButton(12, c.y);
        setButton(15, c.x);
        setButton(8, c.leftShoulder);
        setButton(9, c.rightShoulder);
        if (c.extended)
        {
            setButton(10, c.leftTrigger);
            setButton(11, c.rightTrigger);
        }
        // A pause press shows as button 0 held for exactly one poll (controllers 1-4).
        const bool paused = index < 4 && m_PauseFlags[index];
        setButton(0, paused);
        if (index < 4)
            m_PauseFlags[index] = false;
    }
    // The any-joystick keys are written after all controllers are read. Writing them inside the
    // loop would let an idle second controller release a button that the first one holds.
    for (int b = 0; b < kButtons; ++b)
        if (used[b])
        {
            const int key = m_Host.input->GetKeyCodeByName("joystick button " + std::to_string(b));
            if (key)
                m_Host.input->SetKeyState(key, any[b]);
        }
}

void MotionInput::DidUpdateLocation(double timestamp, float latitude, float longitude, float altitude, float hAccuracy, float vAccuracy)
{
    m_Location.locationStatus = 2;
    m_Location.timestamp = timestamp;
    m_Location.latitude = latitude;
    m_Location.longitude = longitude;
    m_Location.altitude = altitude;
    m_Location.horizontalAccuracy = hAccuracy;
    m_Location.verticalAccuracy = vAccuracy;
}

void MotionInput::DidUpdateHeading(float magnetic, float trueHeading, float x, float y, float z, double timestamp)
{
    m_Location.headingStatus = 2;
    // One orientation value serves the vector and both headings, so they agree with each other.
    // rawX and rawY therefore hold compensated values, while z is stored as received.
    const int o = Orientation();
    CompensateOrientation(o, x, y);
    m_Location.magneticHeading = CompensateHeading(o, magnetic);
    m_Location.trueHeading = CompensateHeading(o, trueHeading);
    m_Location.rawX = x;
    m_Location.rawY = y;
    m_Location.rawZ = z;
    m_Location.headingTimestamp = timestamp;
}

// Just the two statuses change; the last coordinates and headings stay readable. A later update
// sets its own status back to 2.
void MotionInput::DidFailLocation() { m_Location.locationStatus = m_Location.headingStatus = 3; }
} // namespace Quarn
