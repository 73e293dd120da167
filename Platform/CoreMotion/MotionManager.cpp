/*
 * Finds an accelerometer through SDL at construction and, whenever Poll finds an update due,
 * passes one sample in units of standard gravity to the stored handler.
 */
#include "Platform/CoreMotion/MotionManager.h"

#include <SDL.h>

namespace Quarn
{
MotionManager::MotionManager()
{
    if (!SDL_WasInit(SDL_INIT_SENSOR))
    {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
            return;
        // Set only when this object started the subsystem, so the destructor does not shut down
        // one that was already running.
        m_OwnsSubsystem = true;
    }
    for (int i = 0; i < SDL_NumSensors(); ++i)
    {
        const SDL_SensorType type = SDL_SensorGetDeviceType(i);
        if (type == SDL_SENSOR_ACCEL && !m_Accelerometer)
            m_Accelerometer = SDL_SensorOpen(i);
        else if (type == SDL_SENSOR_GYRO)
            m_HasGyro = true;
    }
}

MotionManager::~MotionManager()
{
    if (m_Accelerometer)
        SDL_SensorClose(m_Accelerometer);
    if (m_OwnsSubsystem)
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void MotionManager::StartAccelerometerUpdates(double interval, AccelerometerHandler handler)
{
    m_Interval = interval;
    m_Next = 0;
    m_Handler = std::move(handler);
}

void MotionManager::StopAccelerometerUpdates() { m_Handler = nullptr; }

void MotionManager::Poll(double now)
{
    if (!m_Accelerometer || !m_Handler || now < m_Next)
        return;
    // Counted from now rather than from the previous due time, so a late poll causes one update
    // and no burst to catch up.
    m_Next = now + m_Interval;
    SDL_SensorUpdate();
    float data[3] = {0, 0, 0};
    if (SDL_SensorGetData(m_Accelerometer, data, 3) != 0)
        data[0] = data[1] = data[2] = 0; // a missing sample reads as no acceleration
    const float g = SDL_STANDARD_GRAVITY;
    m_Handler(data[0] / g, data[1] / g, data[2] / g, now);
}
} // namespace Quarn
