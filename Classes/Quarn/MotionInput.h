// Sensors and game controllers for the engine: accelerometer samples and the device attitude
// turned from the device's frame into the current interface orientation, game controllers
// polled as joysticks, and the location and heading record.
//
// Two readings are made sound here: a device motion without an attitude is handed on as the
// identity rotation (an all-zero quaternion is no rotation at all), and the any-joystick key of
// a button ("joystick button N") is held while any controller holds that button, so one
// controller's released button no longer masks another's press.
#pragma once

#include "Classes/Quarn/InputState.h"
#include "Platform/GameController/GameControllers.h"

#include <functional>
#include <memory>

namespace Quarn
{
class TouchInput;
class MotionManager;

// (x, y) turned to the interface orientation (1-4); z never changes.
void CompensateOrientation(int orientation, float& x, float& y);
// a * q for the orientation's quaternion q (orientations 2-4), else a unchanged.
void RotateAttitude(int orientation, const float a[4], float out[4]);
// A heading in degrees turned to the interface orientation.
float CompensateHeading(int orientation, float heading);

struct LocationRecord
{
    double timestamp = 0;
    float latitude = 0, longitude = 0, altitude = 0, horizontalAccuracy = 0, verticalAccuracy = 0;
    float magneticHeading = 0, trueHeading = 0, rawX = 0, rawY = 0, rawZ = 0;
    double headingTimestamp = 0;
    int locationStatus = 0; // 0 stopped, 2 running, 3 failed
    int headingStatus = 0;
};

class MotionInput
{
public:
    struct Host
    {
        TouchInput* touches = nullptr;
        IInputManager* input = nullptr;
        std::function<int()> contentOrientation;
    };

    explicit MotionInput(Host host);
    ~MotionInput();

    void SetHost(Host host) { m_Host = std::move(host); }
    // Uses `source` for controllers (none: no controller framework).
    void ProbeGameController(IGameControllerSource* source);
    void InitMotion(int accelerometerFrequency, std::unique_ptr<MotionManager> manager);
    void ReleaseMotion();
    // Per frame: samples due, and the attitude. `attitude` is the device motion's, or null
    // when there is none; an all-zero attitude counts as none.
    void UpdateMotion(double now);
    void UpdateMotionWithAttitude(const float* attitude);
    void UpdateJoysticks();
    // Sets the key of joystick `joystick` (from 1), button `button`.
    void SetJoystickButton(int joystick, int button, bool pressed);

    // The accelerometer handler: compensates and hands the sample to the touch input.
    void OnAccelerometerSample(float x, float y, float z, double timestamp);

    // Location delegate.
    void DidUpdateLocation(double timestamp, float latitude, float longitude, float altitude, float hAccuracy, float vAccuracy);
    void DidUpdateHeading(float magnetic, float trueHeading, float x, float y, float z, double timestamp);
    void DidFailLocation();
    const LocationRecord& Location() const { return m_Location; }

    bool AccelerometerRunning() const { return m_AccelerometerRunning; }
    bool PauseFlag(int index) const { return index >= 0 && index < 4 && m_PauseFlags[index]; }

private:
    int Orientation() const { return m_Host.contentOrientation ? m_Host.contentOrientation() : 1; }

    Host m_Host;
    std::unique_ptr<MotionManager> m_Manager;
    IGameControllerSource* m_Controllers = nullptr;
    bool m_ProbeDone = false;
    bool m_PauseFlags[4] = {false, false, false, false};
    bool m_AccelerometerRunning = false;
    LocationRecord m_Location;
};
} // namespace Quarn
