// One update of one particle system: the preparation on the main thread, the simulation (which
// may run as a job and then touches only this system), and the finishing work on the main
// thread that carries sub-emitter emissions over to their targets.
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Added to a particle's seed before the start speed is drawn. StartParticles and UpdateProcedural
// use the same offset, so a given seed yields the same random number on both paths.
constexpr uint32_t kStartSpeedStream = 0x96AA4DE3u;
// Upper limit for the command buffer of one update, and the point at which EstimateParticleUpdates
// stops counting.
constexpr int kMaxSubEmitterCommands = 1024;

// The variable step splits dt into equal parts of at most 0.03: 0.1 / 0.03 rounds up to 4 parts of
// 0.025. The fixed step ignores dt and may be longer than it, in which case time has to build up
// over several updates.
float CalculateSubStepTime(bool fixedTimeStep, float dt)
{
    if (fixedTimeStep)
        return GetParticleTime().fixedDeltaTime;
    return dt <= 0.03f ? dt : dt / std::ceil(dt / 0.03f);
}

// The order of the comparisons sends NaN to 0.
float Clamp01(float v) { return v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f); }
} // namespace

// ---- Triggers shared with the modules ----------------------------------------------------

void GetParticleWorldPositionAndVelocity(const ParticleSystemParticles& particles, size_t index, const ParticleSystemInitialState& initialState,
                                         const ParticleSystemState& state, Vector3f& position, Vector3f& velocity)
{
    position = particles.position[index];
    velocity = particles.velocity[index] + particles.animatedVelocity[index];
    // Without moveWithTransform the particles are simulated in world space already.
    if (initialState.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
}

void TriggerSubEmitter(ParticleSystemEmissionState& emissionState, ParticleSystemEmissionData& target,
                       const ParticleSystemInitialState& initialState, ParticleSystemState& state, const ParticleSystemParticles& particles,
                       int type, int subEmitterIndex, size_t index, float t0, float dt, float length)
{
    Vector3f position, velocity;
    GetParticleWorldPositionAndVelocity(particles, index, initialState, state, position, velocity);
    int total = 0, continuous = 0;
    // The window ends at `length` at the latest. The target's emission settings decide the count,
    // while the emission state belongs to the caller, so one target can serve many particles.
    target.emission.EmitCount(emissionState, total, continuous, velocity, t0, std::min(length, t0 + dt), dt, length);
    if (total == 0)
        return;
    SubEmitterCommand command;
    // Copied after EmitCount, because StartParticles later spaces the continuous particles by this
    // state's accumulator and interval.
    command.emissionState = emissionState;
    command.position = position;
    command.velocity = velocity;
    command.type = type;
    command.subEmitterIndex = subEmitterIndex;
    command.particleCount = total;
    command.numContinuous = continuous;
    command.emitStep = dt;
    command.systemTime = t0;
    // In an immediate update no job is running, so the target emits at once. Its particles go to
    // its new set and join the main one at its next merge.
    if (!state.prepared)
    {
        if (target.system)
            target.system->EmitFromSubEmitterCommand(command, true);
        return;
    }
    // The buffer was sized before the job; a full buffer drops the command.
    if (state.subEmitterCommands.size() < state.subEmitterCommands.capacity())
        state.subEmitterCommands.push_back(command);
}

// Triggers the death sub-emitters and then fills the slot with the last particle. The arrays keep
// their size: the caller has to look at the same index again, since it now holds another particle,
// and resize to `count` at the end. With 5 particles, killing index 1 moves particle 4 there and
// leaves count at 4.
void KillParticle(const ParticleSystemInitialState& initialState, ParticleSystemState& state, ParticleSystemParticles& particles, size_t index,
                  size_t& count)
{
    // This has to come before the slot is overwritten, as the trigger reads the dying particle's
    // position and velocity.
    dynamic_array<ParticleSystemEmissionData>& deaths = state.cachedSubData[kSubEmitterDeath];
    for (size_t i = 0; i < deaths.size(); ++i)
    {
        // A new state for each target, so that nothing accumulated carries over from one death to
        // another.
        ParticleSystemEmissionState fresh;
        TriggerSubEmitter(fresh, deaths[i], initialState, state, particles, kSubEmitterDeath, int(i), index, 0.0f, 0.0001f, 1.0f);
    }
    particles.element_assign(index, count - 1);
    --count;
}

// ---- Preparation -------------------------------------------------------------------------

Matrix4x4f ParticleSystem::GetSpawnMatrix() const { return m_InitialState.moveWithTransform ? Matrix4x4f::identity : m_State.localToWorld; }

void ParticleSystem::PrepareUpdate(float dt, bool fixedTimeStep)
{
    // Read before the matrix is replaced below; the emitter velocity is the difference between the
    // two positions.
    const Vector3f oldPosition = m_State.localToWorld.GetPosition();
    if (Quarn::GameObject* go = GetGameObjectPtr())
        if (Transform* transform = go->QueryTransform())
        {
            // The matrix carries no scale; that is kept apart in emitterScale.
            transform->GetLocalToWorldMatrixNoScale(m_State.localToWorld);
            InvertMatrix4x4Affine(m_State.localToWorld, m_State.worldToLocal);
            m_State.emitterScale = transform->GetLossyScale();
        }
    // A tiny dt would blow up the quotient, so the previous velocity is kept then. A world-space
    // system moved 0.5 units in 0.02 s gets 25 units per second; in local space the particles
    // follow the transform anyway and the velocity is zero.
    if (m_State.playing && dt > 1e-4f)
        m_State.emitterVelocity =
            m_InitialState.moveWithTransform ? Vector3f::zero : (m_State.localToWorld.GetPosition() - oldPosition) / dt;
    MergeNewParticles();
    // The simulation reads m_Renderer and not the renderer component, so the copy has to be
    // current before the update runs.
    TakeRendererSnapshot();
    if (m_Renderer.exists && m_Renderer.renderMode == kParticleRenderMesh)
    {
        // Both sets get the same optional arrays, here and below, because MergeNewParticles copies
        // from one to the other.
        m_Particles.SetUsesAxisOfRotation();
        m_ParticlesNew.SetUsesAxisOfRotation();
    }
    if (m_RotationModule->enabled || m_RotationBySpeedModule->enabled)
    {
        m_Particles.SetUsesRotationalSpeed();
        m_ParticlesNew.SetUsesRotationalSpeed();
    }
    if (m_SubModule->enabled)
        if (const int births = m_SubModule->GetSubEmitterCount(kSubEmitterBirth); births > 0)
        {
            m_Particles.SetNumEmitAccumulators(births);
            m_ParticlesNew.SetNumEmitAccumulators(births);
        }
    const int targets = SetupSubEmitters();
    // The capacity reserved here is what TriggerSubEmitter checks before it records. Two targets
    // and an estimate of 40 give room for 80 commands; an estimate of 600 would ask for 1200 and
    // gets 1024. Immediate updates record nothing and need no buffer.
    if (m_State.prepared)
    {
        const int64_t estimate = EstimateParticleUpdates(dt, fixedTimeStep);
        m_State.subEmitterCommands.clear_dealloc();
        m_State.subEmitterCommands.reserve(size_t(std::min<int64_t>(int64_t(targets) * estimate, kMaxSubEmitterCommands)));
    }
    if (m_CollisionModule->enabled)
        m_CollisionModule->PreparePlanes(m_InitialState, m_State);
    if (m_ExternalForcesModule->enabled)
        ExternalForcesModule::PrepareWindZones(m_InitialState, m_State);
}

// Copies what the simulation needs from each target and answers the number of targets over all
// kinds. It also changes the targets: from here on they don't emit by themselves, only through
// commands.
int ParticleSystem::SetupSubEmitters()
{
    if (!m_SubModule->enabled)
        return 0;
    int total = 0;
    for (int type = 0; type < kSubEmitterTypeCount; ++type)
    {
        ParticleSystem* systems[2];
        const int count = m_SubModule->GetSubEmittersOfKind(type, systems);
        dynamic_array<ParticleSystemEmissionData>& data = m_State.cachedSubData[type];
        data.clear_dealloc();
        data.resize_initialized(size_t(count));
        for (int i = 0; i < count; ++i)
        {
            ParticleSystem& target = *systems[i];
            ParticleSystemEmissionData& d = data[size_t(i)];
            d.emission = target.m_EmissionModule;
            d.startLifetime = target.m_InitialModule.startLifetime.scalar;
            d.startDelay = target.m_InitialState.startDelay;
            d.duration = target.m_InitialState.looping ? FLT_MAX : target.m_InitialState.lengthInSec;
            d.system = &target;
            target.m_State.stopEmitting = true;
            // Makes the target's UpdateBounds measure its particles one by one, since their places
            // no longer follow from its own settings.
            target.m_State.invalidateProcedural = true;
            target.m_State.isSubEmitter = true;
        }
        total += count;
    }
    return total;
}

// Estimates how many particle updates one update makes, by running the emission without
// simulating. Deaths are not subtracted. With 10 particles and two steps that emit 3 each, c
// becomes 13 and then 16, sum 29, and the answer is 16 + 29 + 5 = 50.
int ParticleSystem::EstimateParticleUpdates(float dt, bool fixedTimeStep)
{
    const float scaledDt = std::max(m_InitialState.speed, 0.0f) * dt;
    const float h = CalculateSubStepTime(fixedTimeStep, scaledDt);
    int64_t c = int64_t(m_Particles.array_size());
    // No whole sub-step fits, or h is zero or NaN; the loop below could not advance with such a
    // step.
    if (!(h > 0.0f) || h > scaledDt)
        return int(std::min<int64_t>(c + 5, INT32_MAX));
    // A scratch state, so that the dry run leaves the system's real emission accumulators alone.
    ParticleSystemEmissionState scratch;
    float t = m_State.t;
    int64_t sum = 0;
    const float length = m_InitialState.lengthInSec;
    for (float remaining = scaledDt; remaining >= h && sum < kMaxSubEmitterCommands; remaining -= h)
    {
        const float t0 = t;
        t += h;
        if (m_InitialState.looping)
            t = std::fmod(t, length);
        else
            t = std::min(t, length);
        int continuous = 0;
        c += EmitFromModules(scratch, continuous, m_State.emitterVelocity, t0, t, h);
        sum += c;
    }
    // The buffer never holds more than kMaxSubEmitterCommands, so the estimate need not
    // count past it.
    return int(std::min<int64_t>(c + sum + 5, INT32_MAX));
}

// Works on the state it is given, the system's own or a scratch one. With emission disabled both
// counts are 0.
int ParticleSystem::EmitFromModules(ParticleSystemEmissionState& emissionState, int& numContinuous, const Vector3f& emitterVelocity, float t0,
                                    float t1, float dt)
{
    numContinuous = 0;
    if (!m_EmissionModule.enabled)
        return 0;
    int total = 0;
    m_EmissionModule.EmitCount(emissionState, total, numContinuous, emitterVelocity, t0, t1, dt, m_InitialState.lengthInSec);
    return total;
}

// ---- Simulation -------------------------------------------------------------------------

void ParticleSystem::Update(ParticleSystemParticles& particles, float dt, bool fixedTimeStep, bool procedural, int rayBudget)
{
    m_State.rayBudget = rayBudget;
    const float scaledDt = std::max(m_InitialState.speed, 0.0f) * dt;
    const float h = CalculateSubStepTime(fixedTimeStep, scaledDt);
    // Also catches NaN. A speed of zero or below gives h = 0, so the system stands still and keeps
    // its last bounds.
    if (!(h >= 1e-5f))
        return;
    if (m_State.playing)
    {
        // Time that does not fill a whole sub-step stays here for the next update.
        m_State.accumulatedDt += scaledDt;
        // Emission by distance happens once for the whole update, not in every sub-step, hence the
        // full scaledDt and no steps left.
        if (m_EmissionModule.m_Type == EmissionModule::kEmitByDistance && !m_State.stopEmitting)
        {
            float t1 = m_State.t + m_State.accumulatedDt;
            t1 = m_InitialState.looping ? std::fmod(t1, m_InitialState.lengthInSec) : std::min(t1, m_InitialState.lengthInSec);
            int continuous = 0;
            const int n = EmitFromModules(m_State.emissionState, continuous, m_State.emitterVelocity, m_State.t, t1, scaledDt);
            Emit(particles, t1, scaledDt, continuous, n, 0);
        }
        SubStepLoop(particles, h, procedural);
        // On the procedural path the sub-steps only recorded emissions and aged the records; the
        // particles themselves are built here.
        if (procedural)
            UpdateProcedural(particles);
    }
    UpdateBounds();
}

void ParticleSystem::SubStepLoop(ParticleSystemParticles& particles, float h, bool procedural)
{
    ParticleSystemState& s = m_State;
    // The start delay uses up time first. A delay of 0.5 with 0.2 s accumulated leaves 0.3 and no
    // time; a delay of 0.1 with 0.25 s leaves 0.15 s to simulate.
    if (s.delayT > 0.0f)
    {
        const float delay = s.delayT;
        s.delayT = std::max(0.0f, delay - s.accumulatedDt);
        s.accumulatedDt = delay >= s.accumulatedDt ? 0.0f : s.accumulatedDt - delay;
    }
    if (s.accumulatedDt < h)
        return;
    // One less than the number of steps, so that stepsLeft counts down to 0. With 0.0625 s and h =
    // 0.015625 there are 4 steps, and stepsLeft runs 3, 2, 1, 0.
    const int n = int(s.accumulatedDt / h) - 1;
    const float length = m_InitialState.lengthInSec;
    for (int i = 0; s.accumulatedDt >= h; ++i)
    {
        const float t0 = s.t;
        s.t += h;
        // Commands recorded in earlier steps age with the system. One recorded in the first of
        // three steps ends with 2h, the time its particles still have to catch up in the target.
        for (SubEmitterCommand& command : s.subEmitterCommands)
            command.deltaTime += h;
        // After the wrap t1 can be smaller than t0, and EmitCount gets both as they are.
        if (m_InitialState.looping && s.t > length)
        {
            s.t -= length;
            ++s.numLoops;
        }
        if (!m_InitialState.looping)
            s.t = std::min(s.t, length);
        const float t1 = s.t;
        const int stepsLeft = n - i;
        // The end of a system that doesn't loop stops emission only; living particles are
        // simulated until they die.
        if (!m_InitialState.looping && t1 >= length)
        {
            s.needRestart = true;
            s.stopEmitting = true;
        }
        if (procedural)
            for (ParticleSystemEmitReplay& record : s.emitReplay)
                record.aliveTime += h;
        else
            UpdateParticles(particles, 0, h);
        if (m_EmissionModule.m_Type == EmissionModule::kEmitByTime && !s.stopEmitting)
        {
            int continuous = 0;
            const int count = EmitFromModules(s.emissionState, continuous, s.emitterVelocity, t0, t1, h);
            if (procedural)
                RecordEmission(t1, h, continuous, count);
            else
                Emit(particles, t1, h, continuous, count, stepsLeft);
        }
        s.accumulatedDt -= h;
        // Particles waiting in the new set join between steps, when no loop is running over the
        // arrays.
        MergeNewParticles();
        // Only when another step follows; after the last one Update refreshes the bounds itself.
        if (!procedural && s.accumulatedDt >= h && m_ExternalForcesModule->enabled)
            UpdateBounds();
    }
}

// Runs over [from, to): UpdateParticles passes a whole range, StartParticles a single particle
// with its own partial dt. The order matters, as each module works on what the ones before it left
// in the particle arrays.
void ParticleSystem::UpdateModulesIncremental(ParticleSystemParticles& particles, size_t from, size_t to, float dt)
{
    m_InitialModule.Update(m_InitialState, m_State, particles, from, to, dt);
    if (m_RotationModule->enabled)
        m_RotationModule->Update(m_InitialState, m_State, particles, from, to);
    if (m_VelocityModule->enabled)
        m_VelocityModule->Update(m_InitialState, m_State, particles, from, to);
    if (m_ForceModule->enabled)
        m_ForceModule->Update(m_InitialState, m_State, particles, from, to, dt);
    if (m_ExternalForcesModule->enabled)
        m_ExternalForcesModule->Update(m_InitialState, m_State, particles, from, to, dt);
    if (m_ClampVelocityModule->enabled)
        m_ClampVelocityModule->Update(m_InitialState, m_State, particles, from, to);
    if (m_RotationBySpeedModule->enabled)
        m_RotationBySpeedModule->Update(m_InitialState, m_State, particles, from, to);
}

void ParticleSystem::UpdateParticles(ParticleSystemParticles& particles, size_t from, float dt)
{
    size_t count = particles.array_size();
    if (from >= count)
        return;
    // The modules come first, so positions below advance with this step's velocities.
    UpdateModulesIncremental(particles, from, count, dt);
    // Through local pointers, which the stores cannot change, read again after a death (its
    // sub-emitters run between). Rotation goes in a loop of its own over the survivors: only
    // they had it advanced, and nothing between reads it.
    float* lifetime = particles.lifetime.data();
    Vector3f* position = particles.position.data();
    const Vector3f* velocity = particles.velocity.data();
    const Vector3f* animatedVelocity = particles.animatedVelocity.data();
    for (size_t i = from; i < count;)
    {
        lifetime[i] -= dt;
        // A lifetime of exactly 0 survives the step. After a death `i` stays put, because the
        // particle moved in from the end has not been aged yet.
        if (lifetime[i] < 0.0f)
        {
            KillParticle(m_InitialState, m_State, particles, i, count);
            lifetime = particles.lifetime.data();
            position = particles.position.data();
            velocity = particles.velocity.data();
            animatedVelocity = particles.animatedVelocity.data();
            continue;
        }
        position[i] += (velocity[i] + animatedVelocity[i]) * dt;
        ++i;
    }
    if (particles.usesRotationalSpeed)
        for (size_t i = from; i < count; ++i)
            particles.rotation[i] += particles.rotationalSpeed[i] * dt;
    // The arrays shrink only now; until here the slots past `count` still hold leftovers that the
    // sub-emitter and collision modules must not see.
    particles.array_resize(count);
    if (m_SubModule->enabled)
        m_SubModule->Update(m_InitialState, m_State, particles, from, particles.array_size(), dt);
    if (m_CollisionModule->enabled)
        m_CollisionModule->Update(m_InitialState, m_State, particles, from, dt);
}

void ParticleSystem::Emit(ParticleSystemParticles& particles, float t, float h, int numContinuous, int count, int stepsLeft)
{
    if (count <= 0)
        return;
    const size_t from = particles.array_size();
    // A negative maximum counts as 0.
    const size_t limit = size_t(std::max(m_InitialModule.maxNumParticles, 0));
    if (from >= limit)
        return;
    // Particles over the limit are dropped: with 990 alive, a limit of 1000 and a count of 25,
    // only 10 are added.
    particles.array_resize(std::min(from + size_t(count), limit));
    StartParticles(m_State.emissionState, m_State.emitterVelocity, GetSpawnMatrix(), particles, from, h, t, numContinuous, stepsLeft);
}

// Initialises the particles from `from` to the end of the set, which the caller has already
// resized, and advances each by the part of the step since its birth. Emit uses it for the
// system's own emission, EmitFromSubEmitterCommand for that of a parent.
void ParticleSystem::StartParticles(ParticleSystemEmissionState& emissionState, const Vector3f& emitterVelocity, const Matrix4x4f& spawn,
                                    ParticleSystemParticles& set, size_t from, float h, float t, int numContinuous, int stepsLeft)
{
    m_InitialModule.Start(m_InitialState, m_State, set, spawn, from, t);
    if (m_ShapeModule.enabled)
        m_ShapeModule.Start(m_InitialState, m_State, set, spawn, from);
    size_t count = set.array_size();
    const float tn = t / m_InitialState.lengthInSec;
    const Vector3f inherited = emitterVelocity * m_InitialModule.inheritVelocity;
    for (size_t i = from; i < count; ++i)
    {
        set.velocity[i] *= m_InitialModule.startSpeed.Evaluate(tn, ParticleRandom01(set.randomSeed[i] + kStartSpeedStream));
        // Added after the multiplication, so that the start speed does not scale the inherited
        // part.
        set.velocity[i] += inherited;
    }
    for (size_t i = from; i < count;)
    {
        const size_t k = i - from;
        // The first numContinuous particles are spread over the step, the rest start at its end.
        // With an accumulator of 0.5 and an interval of 0.25, f is 0.125, 0.375, 0.625; at h =
        // 0.02 the first is 0.0025 s old.
        const float f = k < size_t(std::max(numContinuous, 0))
                            ? Clamp01((float(k) + emissionState.toEmitAccumulator) * emissionState.emissionInterval)
                            : 0.0f;
        const float a = f * h;
        UpdateModulesIncremental(set, i, i + 1, a);
        // Puts the particle where the emitter was at its birth, as the spawn matrix holds the
        // position at the end of the update. At 10 units per second, f = 0.5, one step left and h
        // = 0.02, that is 0.3 units back.
        set.position[i] -= emitterVelocity * ((f + float(stepsLeft)) * h);
        set.lifetime[i] -= a;
        // A lifetime shorter than the partial step ends here; the death sub-emitters still fire.
        if (set.lifetime[i] < 0.0f)
        {
            KillParticle(m_InitialState, m_State, set, i, count);
            continue;
        }
        set.position[i] += (set.velocity[i] + set.animatedVelocity[i]) * a;
        if (set.usesRotationalSpeed)
            set.rotation[i] += set.rotationalSpeed[i] * a;
        if (m_SubModule->enabled)
            m_SubModule->Update(m_InitialState, m_State, set, i, i + 1, a);
        ++i;
    }
    set.array_resize(count);
}

void ParticleSystem::RecordEmission(float t, float h, int numContinuous, int count)
{
    if (count <= 0)
        return;
    // Records count with all their particles for as long as they are kept, and 64 bits hold the
    // sum without overflow.
    int64_t recorded = 0;
    for (const ParticleSystemEmitReplay& record : m_State.emitReplay)
        recorded += record.particleCount;
    const int64_t total = std::min<int64_t>(recorded + count, std::max(m_InitialModule.maxNumParticles, 0));
    if (total <= recorded)
        return;
    ParticleSystemEmitReplay record;
    record.t = t;
    record.emissionOffset = m_State.emissionState.toEmitAccumulator;
    // Turned from a fraction of the step into seconds, because the length of the step is not
    // stored.
    record.emissionGap = m_State.emissionState.emissionInterval * h;
    record.particleCount = uint32_t(total - recorded);
    record.numContinuous = uint32_t(std::max(numContinuous, 0));
    m_State.emitReplay.push_back(record);
}

// Rebuilds the whole set from the records at every call, so nothing a particle gained in an
// earlier update is carried on.
void ParticleSystem::UpdateProcedural(ParticleSystemParticles& particles)
{
    particles.array_resize(0);
    const Matrix4x4f spawn = GetSpawnMatrix();
    const Vector3f g = m_InitialModule.GetGravity(m_InitialState, m_State);
    dynamic_array<ParticleSystemEmitReplay>& records = m_State.emitReplay;
    for (size_t o = 0; o < records.size();)
    {
        const ParticleSystemEmitReplay& record = records[o];
        const size_t first = particles.array_size();
        m_InitialModule.StartProcedural(m_InitialState, m_State, particles, record);
        if (m_ShapeModule.enabled)
            m_ShapeModule.Start(m_InitialState, m_State, particles, spawn, first);
        const float tn = record.t / m_InitialState.lengthInSec;
        for (size_t i = first; i < particles.array_size(); ++i)
        {
            const float a = particles.startLifetime[i] - particles.lifetime[i];
            particles.velocity[i] *= m_InitialModule.startSpeed.Evaluate(tn, ParticleRandom01(particles.randomSeed[i] + kStartSpeedStream));
            // Motion in closed form from the age a. At a = 2, a start velocity of 3 and gravity of
            // -10 give a displacement of 6 - 20 = -14. The velocity is changed only afterwards,
            // because this line needs the starting one.
            particles.position[i] += particles.velocity[i] * a + g * (0.5f * a * a);
            particles.velocity[i] += g * a;
        }
        // A record that yields no particles is dropped. The last record takes its slot, so `o`
        // must not move on.
        if (particles.array_size() == first)
        {
            records[o] = records.back();
            records.pop_back();
            continue;
        }
        ++o;
    }
    if (m_RotationModule->enabled)
        m_RotationModule->UpdateProcedural(m_State, particles);
    if (m_VelocityModule->enabled)
        m_VelocityModule->UpdateProcedural(m_InitialState, m_State, particles);
    if (m_ForceModule->enabled)
        m_ForceModule->UpdateProcedural(m_InitialState, m_State, particles);
}

void ParticleSystem::UpdateBounds()
{
    MinMaxAABB& box = m_State.minMaxAABB;
    const ParticleSystemParticles& particles = m_Particles;
    // With no particles the box is a point at the origin, without the size margin.
    if (particles.array_size() == 0)
    {
        box = MinMaxAABB(Vector3f::zero, Vector3f::zero);
        return;
    }
    box.Init();
    const bool stretched = m_Renderer.exists && m_Renderer.renderMode == kParticleRenderStretched;
    // This box comes from the settings alone and covers any particle they can produce, so no
    // particle is visited. Stretched quads and sub-emitter targets take the other branch.
    if (!stretched && m_State.supportsProcedural && !m_State.invalidateProcedural)
    {
        float speedMin, speedMax, lifeMin, lifeMax;
        m_InitialModule.startSpeed.FindMinMax(speedMin, speedMax);
        m_InitialModule.startLifetime.FindMinMax(lifeMin, lifeMax);
        // Both ends use the longest lifetime. Speeds from -1 to 5 with a lifetime of up to 3 reach
        // from -3 to 15 along z; the origin is added separately for the case that both have the
        // same sign.
        const float shortest = speedMin * lifeMax, longest = speedMax * lifeMax;
        box.Encapsulate(Vector3f::zero);
        box.Encapsulate(Vector3f::zAxis * shortest);
        box.Encapsulate(Vector3f::zAxis * longest);
        if (m_ShapeModule.enabled)
        {
            MinMaxAABB shape;
            m_ShapeModule.CalculateProceduralBounds(shape, m_State.emitterScale, shortest, longest);
            box.Encapsulate(shape.m_Min);
            box.Encapsulate(shape.m_Max);
        }
        const Vector3f fall = m_InitialModule.GetGravity(m_InitialState, m_State) * (lifeMax * lifeMax * 0.5f);
        // The fall widens the box only on the side it points to. Gravity of -10 over 2 s gives
        // -20, which lowers the minimum and leaves the maximum alone.
        box.m_Min += min(fall, Vector3f::zero);
        box.m_Max += max(fall, Vector3f::zero);
        MinMaxAABB moved;
        if (m_VelocityModule->enabled)
        {
            m_VelocityModule->CalculateProceduralBounds(moved, m_State.localToWorld, lifeMax);
            box.m_Min += moved.m_Min;
            box.m_Max += moved.m_Max;
        }
        if (m_ForceModule->enabled)
        {
            m_ForceModule->CalculateProceduralBounds(moved, m_State.localToWorld, lifeMax);
            box.m_Min += moved.m_Min;
            box.m_Max += moved.m_Max;
        }
    }
    else
    {
        const size_t count = particles.array_size();
        for (size_t i = 0; i < count; ++i)
            box.Encapsulate(particles.position[i]);
        if (stretched)
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
                const float speedSquared = SqrMagnitude(v);
                if (speedSquared > 1e-5f)
                {
                    const float speed = std::sqrt(speedSquared);
                    // The far end of the stretched quad, behind the particle. At speed 4,
                    // velocityScale 0.5, lengthScale 2 and size 1 it lies 4 * (0.5 + 2 / 4) = 4
                    // units back. The test above keeps the division away from zero.
                    box.Encapsulate(particles.position[i] -
                                    v * (m_Renderer.velocityScale + m_Renderer.lengthScale * particles.size[i] / speed));
                }
            }
    }
    float sizeMin, sizeMax;
    m_InitialModule.startSize.FindMinMax(sizeMin, sizeMax);
    // The largest possible size sets the margin, and each enabled size curve multiplies it by its
    // maximum: a size of 2 gives 1.42, and a curve that peaks at 1.5 makes it 2.13.
    float margin = 0.71f * sizeMax;
    if (m_SizeModule->enabled)
    {
        float lo, hi;
        m_SizeModule->curve.FindMinMax(lo, hi);
        margin *= hi;
    }
    if (m_SizeBySpeedModule->enabled)
    {
        float lo, hi;
        m_SizeBySpeedModule->curve.FindMinMax(lo, hi);
        margin *= hi;
    }
    margin = std::max(margin, m_State.maxSize);
    const Vector3f grow(margin, margin, margin);
    box.m_Min -= grow;
    box.m_Max += grow;
}

// ---- Finishing --------------------------------------------------------------------------

void ParticleSystem::FinishUpdate()
{
    // Commands go out before the per-update arrays are freed, as they live in one of them.
    if (!m_State.subEmitterCommands.empty())
        ProcessSubEmitterCommands();
    for (auto& data : m_State.cachedSubData)
        data.clear_dealloc();
    m_State.subEmitterCommands.clear_dealloc();
    CollisionModule::FreePlanes(m_State);
    ExternalForcesModule::FreeWindZones(m_State);
    MergeNewParticles();
    // A system without a renderer sets no bounds here.
    if (ParticleSystemRenderer* renderer = GetRenderer())
        renderer->SetLocalAABB(AABB(CalculateHierarchyBounds(*this)));
}

void ParticleSystem::ProcessSubEmitterCommands()
{
    for (const SubEmitterCommand& command : m_State.subEmitterCommands)
    {
        ParticleSystem* targets[2];
        const int count = m_SubModule->GetSubEmittersOfKind(command.type, targets);
        // The targets are looked up again, so an index recorded during the update may no longer
        // exist.
        if (command.subEmitterIndex < 0 || command.subEmitterIndex >= count)
            continue;
        targets[command.subEmitterIndex]->EmitFromSubEmitterCommand(command, false);
    }
    m_State.subEmitterCommands.clear();
}

// Emits a parent's recorded particles into this system. The spawn matrix looks along the parent
// particle's velocity, and the new particles then catch up on the time that passed since the
// trigger. `intoNewSet` keeps them out of the main arrays until the next merge.
void ParticleSystem::EmitFromSubEmitterCommand(const SubEmitterCommand& command, bool intoNewSet)
{
    if (command.particleCount < 1)
        return;
    const float speed = Magnitude(command.velocity);
    const Vector3f direction = speed > 1e-5f ? command.velocity / speed : Vector3f::zero;
    const float d = std::fabs(Dot(direction, Vector3f::zAxis));
    // Keeps `up` from being parallel to the direction: along z, d is 1 and up is the y axis; along
    // x, d is 0 and up is the z axis.
    const Vector3f up = Vector3f::yAxis * d + Vector3f::zAxis * (1.0f - d);
    Matrix3x3f rotation;
    // A particle at rest has no direction, so the spawn is left unrotated.
    if (!LookRotationToMatrix(direction, up, rotation))
        rotation.SetIdentity();
    Matrix4x4f spawn(rotation);
    spawn.SetPosition(command.position);
    Vector3f velocity = command.velocity;
    // Commands are in world space; a system simulated in local space needs both the matrix and the
    // velocity brought over.
    if (m_InitialState.moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyMatrices3x4(m_State.worldToLocal, spawn, local);
        spawn = local;
        velocity = m_State.worldToLocal.MultiplyVector3(velocity);
    }
    const float h = GetParticleTime().fixedDeltaTime;
    const float time = m_InitialState.looping ? std::fmod(command.systemTime, m_InitialState.lengthInSec) : command.systemTime;
    ParticleSystemParticles& set = intoNewSet ? m_ParticlesNew : m_Particles;
    const size_t old = set.array_size();
    const size_t limit = size_t(std::max(m_InitialModule.maxNumParticles, 0));
    if (old < limit)
    {
        set.array_resize(std::min(old + size_t(command.particleCount), limit));
        // A copy, because the command is const and StartParticles takes the state by non-const
        // reference.
        ParticleSystemEmissionState emission = command.emissionState;
        StartParticles(emission, velocity, spawn, set, old, command.emitStep, time, command.numContinuous, 0);
    }
    // With no particles before this, the system may have been taken off the update list as
    // finished, so it is set playing and listed again. stopEmitting keeps it from emitting by
    // itself.
    if (old == 0)
    {
        Quarn::GameObject* go = GetGameObjectPtr();
        if (go && go->IsActive())
        {
            m_State.playing = true;
            m_State.stopEmitting = true;
            if (m_UpdateListIndex < 0)
                AddToUpdateList();
        }
    }
    // Only particles from `old` on are advanced, the others are up to date. A rest shorter than h
    // is not simulated: 0.05 s at h = 0.02 makes two steps and leaves 0.01.
    if (h > 1e-4f)
        for (float remaining = command.deltaTime; remaining >= h; remaining -= h)
            UpdateParticles(set, old, h);
}

void ParticleSystem::MergeNewParticles()
{
    const size_t added = m_ParticlesNew.array_size();
    if (added == 0)
        return;
    const size_t old = m_Particles.array_size();
    // The merge writes into existing slots, so the main set has to grow first.
    m_Particles.array_resize(old + added);
    m_Particles.array_merge_preallocated(m_ParticlesNew, old, m_Particles.usesAxisOfRotation, m_Particles.numEmitAccumulators > 0);
    m_ParticlesNew.array_resize(0);
}

void ParticleSystem::UpdateImmediate(float dt, bool fixedTimeStep, bool procedural, int rayBudget)
{
    // With this off, triggers emit straight into their targets and no command buffer is reserved.
    // All three phases run here, one after the other, on the calling thread.
    m_State.prepared = false;
    PrepareUpdate(dt, fixedTimeStep);
    Update(m_Particles, dt, fixedTimeStep, procedural, rayBudget);
    FinishUpdate();
}

uint32_t ParticleSystem::UpdateJob(void* data)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(data);
    // Jobs use the variable step and simulate every particle; dt and the ray budget were stored by
    // BeginUpdateAll before the job was submitted.
    system.Update(system.m_Particles, system.m_JobDeltaTime, false, false, system.m_RayBudget);
    return 0;
}

// Works out the displayed colours and sizes in the caller's arrays and leaves the stored ones as
// they are, so the curves apply afresh at each call. Output is indexed like the particles, not
// from 0, so the arrays need room for `to` entries.
void ParticleSystem::UpdateModulesNonIncremental(const ParticleSystemParticles& particles, ColorRGBA32* colors, float* sizes,
                                                 float* sheetPositions, size_t from, size_t to)
{
    std::copy(particles.color.begin() + from, particles.color.begin() + to, colors + from);
    std::copy(particles.size.begin() + from, particles.size.begin() + to, sizes + from);
    if (m_ColorModule->enabled)
        m_ColorModule->Update(particles, colors, from, to);
    // Works on the colours the module above has already changed, so the two effects combine; the
    // sizes below follow the same pattern.
    if (m_ColorBySpeedModule->enabled)
        m_ColorBySpeedModule->Update(particles, colors, from, to);
    if (m_SizeModule->enabled)
        m_SizeModule->Update(particles, sizes, from, to);
    if (m_SizeBySpeedModule->enabled)
        m_SizeBySpeedModule->Update(particles, sizes, from, to);
    // Null when the caller needs no sheet positions. With the module disabled they are set to 0,
    // so that no entry stays unwritten.
    if (sheetPositions)
    {
        if (m_UVModule->enabled)
            m_UVModule->Update(particles, sheetPositions, from, to);
        else
            std::fill(sheetPositions + from, sheetPositions + to, 0.0f);
    }
}
