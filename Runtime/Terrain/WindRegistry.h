// The global list of active wind sources, which trees and particle systems read, and the wind
// force they ask of it for a bounding box: (force x, y, z, turbulence), summed over the sources.
// No wind-emitting component is part of this build yet: the list is the contract such a
// component fills (registering its node while active), and with nothing registered there is no
// wind. A source whose direction has no length, or a spherical source of radius 0 or less,
// adds nothing rather than a NaN. Main thread only.
#pragma once

#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/LinkedList.h"

class Transform;
struct AABB;

// The fields wind consumers read from one source.
struct WindSource
{
    Transform* transform = nullptr; // of the source's game object
    int mode = 0;                   // 0 directional (along the forward axis), else spherical
    float radius = 0.0f;            // spherical: where the force reaches 0
    float windMain = 0.0f;
    float windTurbulence = 0.0f;
    float windPulseMagnitude = 0.0f;
    float windPulseFrequency = 0.0f;
};

// One source's wind on the box at `time` (seconds since the level was loaded).
Vector4f EvaluateWindForce(const WindSource& source, const AABB& bounds, float time);

struct WindSourceNode : ListNode<WindSourceNode>
{
    WindSource* source = nullptr;
};

class WindRegistry
{
public:
    // In registration order.
    List<WindSourceNode>& GetWindSources() { return m_Sources; }
    // The sum of every source's wind at the time since the level was loaded.
    Vector4f EvaluateForce(const AABB& bounds);
    Vector4f EvaluateForce(const AABB& bounds, float time);

private:
    List<WindSourceNode> m_Sources;
};

inline WindRegistry& GetWindRegistry()
{
    static WindRegistry registry;
    return registry;
}
