// Stand-in for the motion manager: accelerometer and device motion from SDL2's sensors.
//
// SDL reports acceleration in m/s^2, which is turned into units of standard gravity as the
// platform reports it. SDL has no fused attitude, so device motion is never available here.
// Samples are read on the main thread when the shell polls; without a sensor (the usual case
// on a desktop) the accelerometer is simply unavailable.
#pragma once

#include <functional>

struct _SDL_Sensor;

namespace Quarn
{
class MotionManager
{
public:
    using AccelerometerHandler = std::function<void(float x, float y, float z, double timestamp)>;

    MotionManager();
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    bool IsAccelerometerAvailable() const { return m_Accelerometer != nullptr; }
    bool IsDeviceMotionAvailable() const { return false; }
    bool IsGyroAvailable() const { return m_HasGyro; }

    void StartAccelerometerUpdates(double interval, AccelerometerHandler handler);
    void StopAccelerometerUpdates();
    // Reads the sensor and calls the handler when an update is due.
    void Poll(double now);

private:
    _SDL_Sensor* m_Accelerometer = nullptr;
    bool m_HasGyro = false;
    bool m_OwnsSubsystem = false;
    double m_Interval = 0, m_Next = 0;
    AccelerometerHandler m_Handler;
};
} // namespace Quarn
