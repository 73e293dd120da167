// The global list of active wind sources, which trees and particle systems read. No
// wind-emitting component is part of this build yet: the list is the contract such a component
// fills (registering its node while active), and with nothing registered there is no wind.
// Main thread only.
#pragma once

#include "Runtime/Utilities/LinkedList.h"

class Transform;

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

struct WindSourceNode : ListNode<WindSourceNode>
{
    WindSource* source = nullptr;
};

class WindRegistry
{
public:
    // In registration order.
    List<WindSourceNode>& GetWindSources() { return m_Sources; }

private:
    List<WindSourceNode> m_Sources;
};

inline WindRegistry& GetWindRegistry()
{
    static WindRegistry registry;
    return registry;
}
