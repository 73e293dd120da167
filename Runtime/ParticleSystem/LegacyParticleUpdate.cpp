/*
 * Holds one shared list of emitters, created on first use, and passes the frame's delta time to
 * each node's emitter.
 */
#include "Runtime/ParticleSystem/LegacyParticleUpdate.h"

#include "Runtime/ParticleSystem/ParticleSystem.h"

List<LegacyParticleEmitterNode>& GetLegacyParticleEmitters()
{
    static List<LegacyParticleEmitterNode> emitters;
    return emitters;
}

void UpdateLegacyParticleEmitters()
{
    const float dt = GetParticleTime().deltaTime;
    if (dt < 1e-4f)
        return;
    List<LegacyParticleEmitterNode>& emitters = GetLegacyParticleEmitters();
    for (LegacyParticleEmitterNode* node = emitters.First(); node != emitters.End();)
    {
        LegacyParticleEmitterNode* next = node->next;
        // A node may be listed with a null emitter; it is passed over.
        if (node->emitter)
            node->emitter->UpdateParticleEmitter(dt);
        node = next;
    }
}
