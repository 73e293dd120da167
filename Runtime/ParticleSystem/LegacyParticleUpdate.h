// The per-frame step of the older component-based particle scheme (emitters with animators,
// world colliders and particle renderers on one game object). This build registers no class
// of that scheme, so the list of emitters stays empty and the step does nothing; it keeps the
// step's place in the frame (after the audio update, before the particle systems finish) and
// after a level load.
#pragma once

#include "Runtime/Utilities/LinkedList.h"

// A registered emitter of the older scheme; none exists in this build.
class LegacyParticleEmitter
{
public:
    virtual ~LegacyParticleEmitter() = default;
    virtual void UpdateParticleEmitter(float dt) = 0;
};

struct LegacyParticleEmitterNode : ListNode<LegacyParticleEmitterNode>
{
    LegacyParticleEmitter* emitter = nullptr;
};

List<LegacyParticleEmitterNode>& GetLegacyParticleEmitters();

// Nothing when the frame's delta time is below 1e-4; else every listed emitter, in list order
// (the next one is taken first, so an emitter may leave the list during its update).
void UpdateLegacyParticleEmitters();
