// Sensors and game controllers for the engine: accelerometer samples and the device attitude
// turned from the device's frame into the current interface orientation, game controllers
// polled as joysticks, and the location and heading record. The motion manager is the
// platform's (CMMotionManager) stand-in over SDL's sensors (Platform/CoreMotion), the
// controllers the game-controller framework's (GCController) stand-in over SDL's game
// controllers (Platform/GameController); there is no location service here.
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

// The readings are turned to the interface orientation unless this is off; nothing in the
// program turns it off.
void SetOrientationCompensation(bool on);
// (x, y) turned to the interface orientation (1-4); z never changes.
void CompensateOrientation(int orientation, float& x, float& y);
// a * q for the orientation's quaternion q (orientations 2-4), else a unchanged. The
// orientation is an argument (the current content orientation at the callers), so that the
// rule can be checked on its own.
void QuarnRotateAttitude(int orientation, const float a[4], float out[4]);
// A heading in degrees turned to the interface orientation.
float CompensateHeading(int orientation, float heading);

// The location manager's settings for a location delegate: an accuracy of a kilometre (the
// platform's kCLLocationAccuracyKilometer) and a distance filter of 500 m. Nothing in the
// program starts location or heading updates.
constexpr float kLocationDesiredAccuracy = 1000.0f;
constexpr float kLocationDistanceFilter = 500.0f;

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
    // Once: uses `source` for controllers (none: no controller framework). The framework is a
    // library the shell opens (SDL's game controllers), not the bundle
    // "/System/Library/Frameworks/GameController.framework" and its class "GCController".
    void QuarnProbeGameController(IGameControllerSource* source);
    // The motion manager (made by the caller; none without sensors) and its updates. The
    // accelerometer's samples are pushed to the manager's handler (its
    // startAccelerometerUpdatesToQueue:withHandler: and setAccelerometerUpdateInterval:, when
    // isAccelerometerAvailable). The gyroscope and device motion would be started only with the
    // gyroscope switch on (startGyroUpdates, setGyroUpdateInterval:, startDeviceMotionUpdates,
    // setDeviceMotionUpdateInterval:, when isGyroAvailable and isDeviceMotionAvailable): nothing
    // in the program turns that switch on, and the stand-in has no device motion, so they never
    // start and there is no switch to keep.
    void QuarnInitMotion(int accelerometerFrequency, std::unique_ptr<MotionManager> manager);
    // Stops the updates (stopGyroUpdates, stopDeviceMotionUpdates, stopAccelerometerUpdates)
    // and releases the manager.
    void QuarnReleaseMotion();
    // Per frame: samples due, and the attitude. `attitude` is the device motion's, or null
    // when there is none; an all-zero attitude counts as none.
    void QuarnUpdateMotion(double now);
    void UpdateMotionWithAttitude(const float* attitude);
    // The controllers' axes and buttons (each controller's extendedGamepad profile, else its
    // gamepad profile; the pause presses stand for its controllerPausedHandler).
    void QuarnUpdateJoysticks();
    // Sets the key of joystick `joystick` (from 1), button `button`.
    void QuarnSetJoystickButton(int joystick, int button, bool pressed);

    // The accelerometer handler: compensates and hands the sample to the touch input.
    void OnAccelerometerSample(float x, float y, float z, double timestamp);

    // The location delegate (the platform's LocationServiceDelegate, a CLLocationManagerDelegate),
    // with the timestamps in seconds since 1970 (timeIntervalSince1970):
    // locationManager:didUpdateToLocation:fromLocation:
    void DidUpdateLocation(double timestamp, float latitude, float longitude, float altitude, float hAccuracy, float vAccuracy);
    // locationManager:didUpdateHeading:
    void DidUpdateHeading(float magnetic, float trueHeading, float x, float y, float z, double timestamp);
    // locationManagerShouldDisplayHeadingCalibration:
    static bool ShouldDisplayHeadingCalibration() { return false; }
    // locationManager:didFailWithError:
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
