/*
 * Holds the control side of a particle system: loading its settings, starting, stopping and
 * culling it, and bringing it to a chosen time. Most of this turns on a few flags in m_State:
 * needRestart makes the next Play start afresh, stopEmitting makes Clear end playback, and playing
 * marks a running system. Simulate sets these flags, then calls Clear, Play and
 * ComputePrewarmStartParameters in that order before it runs the update. A system that qualifies
 * as procedural can be dropped while invisible and rebuilt from the elapsed time when it is seen
 * again. Work that touches data used by the update job calls SyncJobs first.
 */
#include "Runtime/ParticleSystem/ParticleSystem.h"

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>

// Every module held by pointer is created here, because Transfer and the methods below dereference
// them without a null check.
ParticleSystem::ParticleSystem(MemLabelId label, ObjectCreationMode mode)
    : Quarn::Component(label, mode)
    , m_SizeModule(std::make_unique<SizeModule>())
    , m_RotationModule(std::make_unique<RotationModule>())
    , m_ColorModule(std::make_unique<ColorModule>())
    , m_UVModule(std::make_unique<UVModule>())
    , m_VelocityModule(std::make_unique<VelocityModule>())
    , m_ForceModule(std::make_unique<ForceModule>())
    , m_ExternalForcesModule(std::make_unique<ExternalForcesModule>())
    , m_ClampVelocityModule(std::make_unique<ClampVelocityModule>())
    , m_SizeBySpeedModule(std::make_unique<SizeBySpeedModule>())
    , m_RotationBySpeedModule(std::make_unique<RotationBySpeedModule>())
    , m_ColorBySpeedModule(std::make_unique<ColorBySpeedModule>())
    , m_CollisionModule(std::make_unique<CollisionModule>())
    , m_SubModule(std::make_unique<SubModule>())
{
}

ParticleSystem::~ParticleSystem()
{
    // A job may still be simulating this system.
    SyncJobs();
    RemoveFromUpdateList();
}

// ---- Serialization ----------------------------------------------------------------------

namespace
{
template <typename TransferFunction, typename Module>
void TransferModule(TransferFunction& transfer, Module& module, const char* name)
{
    transfer.Transfer(module, name);
}

template <typename TransferFunction, typename Module>
void TransferCheckedModule(TransferFunction& transfer, Module& module, const char* name)
{
    transfer.Transfer(module, name);
    // Only values that were just read are checked; the other transfer kinds pass the module
    // through unchanged.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        module.CheckConsistency();
}
} // namespace

template <typename TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    ParticleSystemInitialState& s = m_InitialState;
    transfer.Transfer(s.lengthInSec, "lengthInSec");
    transfer.Transfer(s.startDelay, "startDelay");
    transfer.Transfer(s.speed, "speed");
    transfer.Transfer(s.randomSeed, "randomSeed");
    transfer.Transfer(s.looping, "looping");
    transfer.Transfer(s.prewarm, "prewarm");
    transfer.Transfer(s.playOnAwake, "playOnAwake");
    transfer.Transfer(s.moveWithTransform, "moveWithTransform");
    transfer.Align();
    constexpr bool reading = TransferFunction::kKind == TransferKind::BinaryRead;
    if constexpr (reading)
    {
        // The length must stay above 0: ComputePrewarmStartParameters divides by it and takes
        // remainders of it.
        s.lengthInSec = ClampOrLow(s.lengthInSec, 0.1f, 100000.0f);
        // Written as a test for >= 0 so that NaN also ends up as 0, here and for the speed.
        s.startDelay = s.startDelay >= 0.0f ? s.startDelay : 0.0f;
        s.speed = s.speed >= 0.0f ? s.speed : 0.0f;
    }
    TransferCheckedModule(transfer, m_InitialModule, "InitialModule");
    TransferCheckedModule(transfer, m_ShapeModule, "ShapeModule");
    TransferCheckedModule(transfer, m_EmissionModule, "EmissionModule");
    TransferModule(transfer, *m_SizeModule, "SizeModule");
    TransferModule(transfer, *m_RotationModule, "RotationModule");
    TransferModule(transfer, *m_ColorModule, "ColorModule");
    TransferCheckedModule(transfer, *m_UVModule, "UVModule");
    TransferModule(transfer, *m_VelocityModule, "VelocityModule");
    TransferModule(transfer, *m_ForceModule, "ForceModule");
    TransferModule(transfer, *m_ExternalForcesModule, "ExternalForcesModule");
    TransferCheckedModule(transfer, *m_ClampVelocityModule, "ClampVelocityModule");
    TransferCheckedModule(transfer, *m_SizeBySpeedModule, "SizeBySpeedModule");
    TransferCheckedModule(transfer, *m_RotationBySpeedModule, "RotationBySpeedModule");
    TransferCheckedModule(transfer, *m_ColorBySpeedModule, "ColorBySpeedModule");
    TransferCheckedModule(transfer, *m_CollisionModule, "CollisionModule");
    TransferModule(transfer, *m_SubModule, "SubModule");
    if constexpr (reading)
    {
        // Has to come after the last module, since the answer depends on the enabled flags and
        // curves just read. Settings may have changed under living particles, so the procedural
        // path is also barred until a restart or a full awake clears the flag.
        m_State.supportsProcedural = DetermineSupportsProcedural();
        m_State.invalidateProcedural = true;
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

// ---- Life cycle -------------------------------------------------------------------------

void ParticleSystem::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Quarn::Component::AwakeAfterLoad(mode);
    m_InitialModule.AwakeFromLoad(*this, m_InitialState);
    m_ShapeModule.AwakeFromLoad(*this, m_InitialState);
    Quarn::GameObject* go = GetGameObjectPtr();
    // In the default mode, or without an active game object, only the two modules above are woken:
    // the matrices stay as they were and nothing starts playing.
    if (!go || mode == kDefaultAwakeFromLoad || !go->IsActive())
        return;
    if (Transform* transform = go->QueryTransform())
        transform->GetLocalToWorldMatrixNoScale(m_State.localToWorld);
    // Derived from the matrix fetched just above, so the two must be updated together and in this
    // order.
    InvertMatrix4x4Affine(m_State.localToWorld, m_State.worldToLocal);
    m_State.maxSize = 0.0f;
    m_State.invalidateProcedural = false;
    if (IsPlayModeActive() && m_InitialState.playOnAwake)
        Play(true);
    // Also covers a system that was not started here but still counts as alive.
    if (IsAlive())
        AddToUpdateList();
}

void ParticleSystem::Deactivate(int mode)
{
    Quarn::Component::Deactivate(mode);
    // The job must be finished before the system leaves the list, as in the destructor.
    SyncJobs();
    RemoveFromUpdateList();
}

void ParticleSystem::ResetForNewComponent()
{
    Quarn::Component::ResetForNewComponent();
    Quarn::GameObject* go = GetGameObjectPtr();
    if (!go || go->FindComponentDerived(ParticleSystemRenderer::kClassID))
        return;
    std::string error;
    Quarn::Component* added = AddComponent(*go, ParticleSystemRenderer::kClassID, nullptr, &error);
    if (!added)
    {
        // A failure is only logged. The system then lives on without a renderer, which is why
        // users of GetRenderer test for null.
        LogString(FormatString("%s", error.c_str()));
        return;
    }
    static_cast<ParticleSystemRenderer*>(added)->SetMaterial(Renderer::MaterialReference(), 0);
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    Quarn::GameObject* go = GetGameObjectPtr();
    return go ? static_cast<ParticleSystemRenderer*>(go->FindComponentDerived(ParticleSystemRenderer::kClassID)) : nullptr;
}

// Copies the renderer settings into m_Renderer. Without a renderer only the exists flag changes
// and the other fields keep their last values, so exists has to be tested first.
void ParticleSystem::TakeRendererSnapshot()
{
    ParticleSystemRenderer* renderer = GetRenderer();
    m_Renderer.exists = renderer != nullptr;
    if (renderer)
    {
        m_Renderer.renderMode = renderer->m_RenderMode;
        m_Renderer.velocityScale = renderer->m_VelocityScale;
        m_Renderer.lengthScale = renderer->m_LengthScale;
    }
}

// ---- Playing ----------------------------------------------------------------------------

void ParticleSystem::Play(bool allowPrewarm)
{
    Quarn::GameObject* go = GetGameObjectPtr();
    // A system marked as a sub-emitter cannot be started through Play.
    if (!go || !go->IsActive() || m_State.isSubEmitter)
        return;
    m_State.stopEmitting = false;
    m_State.playing = true;
    // A restart either arms the start delay or prewarms, never both. Prewarm goes through
    // Simulate, which calls Play(false) while needRestart is still set; the false argument is what
    // keeps that inner call from prewarming again without end.
    if (m_State.needRestart)
    {
        if (!m_InitialState.prewarm)
            m_State.delayT = m_InitialState.startDelay;
        else if (allowPrewarm)
            Prewarm();
        // Set a second time because Simulate, reached through Prewarm, leaves it false.
        m_State.playing = true;
        m_State.t = 0.0f;
        m_State.numLoops = 0;
        m_State.accumulatedDt = 0.0f;
        m_State.emissionState.Clear();
        m_State.invalidateProcedural = false;
    }
    // The system is out of view, so it is not updated now. Cull notes the current time, and
    // RendererBecameVisible later catches up from there.
    if (m_State.culled && IsProcedural())
    {
        Cull();
        return;
    }
    // A negative index means not listed; the test avoids a second registration.
    if (m_UpdateListIndex < 0)
        AddToUpdateList();
}

// Drops the particles and the recorded emissions. If emission was already stopped nothing more can
// appear, so playback ends and the system leaves the update list. With finish set, the bounds are
// brought up to date with the empty state; Cull passes false and skips that.
void ParticleSystem::Clear(bool finish)
{
    m_Particles.array_resize(0);
    m_ParticlesNew.array_resize(0);
    m_State.emitReplay.clear();
    if (m_State.stopEmitting)
    {
        m_State.playing = false;
        RemoveFromUpdateList();
    }
    if (finish)
    {
        TakeRendererSnapshot();
        UpdateBounds();
        FinishUpdate();
    }
}

void ParticleSystem::Cull()
{
    if (!IsPlayModeActive())
        return;
    m_State.culled = true;
    Clear(false);
    // The playback position (t and numLoops) and, unless emission was stopped, the playing flag
    // survive the Clear above. RendererBecameVisible needs them together with this time.
    m_State.cullTime = GetParticleTime().time;
    RemoveFromUpdateList();
}

void ParticleSystem::RendererBecameInvisible()
{
    ParticleSystemRenderer* renderer = GetRenderer();
    // Only procedural systems are culled, because their state can be rebuilt from the elapsed time
    // alone.
    if (renderer && renderer->IsInScene() && !m_State.culled && IsProcedural())
        Cull();
}

void ParticleSystem::RendererBecameVisible()
{
    if (!m_State.culled)
        return;
    m_State.culled = false;
    if (!m_State.stopEmitting && m_State.playing && IsPlayModeActive() && IsProcedural())
    {
        // Total play time had the system never been culled. With a length of 5, two finished
        // loops, t at 1 and 3 seconds out of view, this is 1 + 10 + 3 = 14. The sum is made in
        // double so that a large clock value does not swallow the small difference.
        const double resumed = double(m_State.t) + double(m_State.numLoops) * double(m_InitialState.lengthInSec) +
                               (GetParticleTime().time - m_State.cullTime);
        Simulate(float(resumed), true);
        // Simulate leaves the system paused and off the update list; this sets it running again.
        Play(true);
    }
}

bool ParticleSystem::IsProcedural() const
{
    ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer && renderer->m_RenderMode == kParticleRenderStretched)
        return false;
    return m_State.supportsProcedural && !m_State.invalidateProcedural;
}

// Tells whether the settings let particles be computed directly from their age instead of step by
// step. One unsuitable setting is enough to refuse. It looks at settings only; IsProcedural adds
// the render mode and the invalidation flag.
bool ParticleSystem::DetermineSupportsProcedural() const
{
    if (!m_InitialState.moveWithTransform)
        return false;
    // Any other mode of the start lifetime rules the procedural path out.
    const int lifetimeMode = m_InitialModule.startLifetime.minMaxState;
    if (lifetimeMode != kMinMaxCurveScalar && lifetimeMode != kMinMaxCurveCurve)
        return false;
    if (m_EmissionModule.m_Type == EmissionModule::kEmitByDistance)
        return false;
    if (m_ExternalForcesModule->enabled || m_ClampVelocityModule->enabled || m_RotationBySpeedModule->enabled || m_CollisionModule->enabled ||
        m_SubModule->enabled)
        return false;
    if (m_RotationModule->enabled && !m_RotationModule->curve.UsesPolynomialSegments())
        return false;
    const VelocityModule& velocity = *m_VelocityModule;
    if (velocity.enabled &&
        !(velocity.x.UsesPolynomialSegments() && velocity.y.UsesPolynomialSegments() && velocity.z.UsesPolynomialSegments()))
        return false;
    const ForceModule& force = *m_ForceModule;
    // A force drawn anew for each frame depends on the steps taken, so it has no closed form even
    // when its curves do.
    if (force.enabled &&
        (!(force.x.UsesPolynomialSegments() && force.y.UsesPolynomialSegments() && force.z.UsesPolynomialSegments()) || force.randomizePerFrame))
        return false;
    return true;
}

// With restart, rebuilds the system as it would be at time t; without, advances the present state
// by t. Both ways it ends paused and off the update list, so a caller who wants it to run on must
// call Play.
void ParticleSystem::Simulate(float t, bool restart)
{
    if (restart)
    {
        m_InitialModule.ResetSeed(m_InitialState);
        m_ShapeModule.ResetSeed(m_InitialState);
        // The order matters: stopEmitting makes Clear end the old playback, then needRestart sends
        // Play through its restart branch, and Play turns emission on again.
        m_State.needRestart = true;
        m_State.stopEmitting = true;
        Clear(true);
        Play(false);
        if (m_State.delayT > 0.0f)
        {
            // The start delay uses up simulated time first. A delay of 2 with t = 5 leaves no
            // delay and 3 seconds to simulate; with t = 0.5 it leaves a delay of 1.5 and nothing
            // to simulate.
            const float delay = m_State.delayT;
            m_State.delayT = std::max(0.0f, delay - t);
            t = delay >= t ? 0.0f : t - delay;
        }
        float simulateTime = 0.0f;
        if (!ComputePrewarmStartParameters(simulateTime, t))
        {
            // Nothing can be shown for this time, so the system is left empty and stopped, with
            // the next Play starting from the beginning.
            m_State.needRestart = true;
            m_State.stopEmitting = true;
            Clear(true);
            return;
        }
        UpdateImmediate(simulateTime, true, IsProcedural(), 0);
    }
    else
    {
        m_State.playing = true;
        UpdateImmediate(t, true, false, 0);
    }
    m_State.playing = false;
    m_State.needRestart = false;
    RemoveFromUpdateList();
}

void ParticleSystem::Prewarm()
{
    // Prewarming stands for earlier loops having run, so it does nothing for a system that does
    // not loop.
    if (m_InitialState.prewarm && m_InitialState.looping)
        Simulate(0.0f, true);
}

// Finds where to start so that only the last stretch before t has to be simulated: particles born
// earlier are dead by then. It sets m_State.t and the emission accumulator, and returns the
// stretch in simulateTime. Returns false if a non-looping system is already over at t, or if the
// times are too large for float steps.
bool ParticleSystem::ComputePrewarmStartParameters(float& simulateTime, float t)
{
    const float h = GetParticleTime().fixedDeltaTime;
    const float length = m_InitialState.lengthInSec;
    float lifeMin, maxLife;
    m_InitialModule.startLifetime.FindMinMax(lifeMin, maxLife);
    if (!m_InitialState.looping && maxLife + length < t)
        return false;
    float m = maxLife;
    if (m_SubModule->enabled)
        m = std::max(m, GetMaxLifetimeWithSubEmitters(maxLife));
    // The remainder of t is added so that whole fixed steps cover the rest. With t = 10.1, a step
    // of 0.25 and a longest life of 3, the window is 3.1 and starts at 7.
    const float window = m + std::fmod(t, h);
    float start = t - window;
    float sign = 1.0f;
    float extent;
    if (!m_InitialState.prewarm)
    {
        simulateTime = std::min(window, t);
        start = std::max(0.0f, start);
        extent = start;
    }
    else
    {
        simulateTime = window;
        sign = start >= 0.0f ? 1.0f : -1.0f;
        extent = std::fabs(start);
        // A start before time 0 is moved forward by whole loops. For t = 0, a life of 3 and a
        // length of 5, the start of -3 becomes 2, and 3 simulated seconds end exactly on the loop
        // boundary.
        if (start < 0.0f)
            start += length * std::ceil(-start / length);
    }
    m_State.t = std::fmod(start, length);
    // Adding the step must change the value at both ends of the range, or the loop below would
    // never advance. Near 1000000 neighbouring floats are 0.0625 apart, so adding 0.02 gives the
    // same number back. The negated form also catches NaN.
    if (!(start + h > start) || !((start + extent) + h > start + extent))
    {
        ErrorStringInstanceID("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value.",
                              GetInstanceID());
        return false;
    }
    // Dry run of the emission: the particle count is thrown away and only the fraction left in the
    // accumulator is kept. The 1e-4 margin stops rounding from adding an extra step at the end.
    ParticleSystemEmissionState scratch;
    int continuous = 0;
    for (float tau = start; tau + 1e-4f < start + extent; tau += h)
        EmitFromModules(scratch, continuous, Vector3f::zero, std::fmod(tau, length), std::fmod(tau + h, length), h);
    float f = scratch.toEmitAccumulator;
    // For a start before time 0 the complement is taken, so a leftover of 0.3 becomes 0.7.
    if (sign < 0.0f)
        f = 1.0f - f;
    m_State.emissionState.toEmitAccumulator = f + 1e-4f;
    return true;
}

// Returns the latest time a particle born further down the chain can still be alive, or 0 without
// sub-emitters. base is the time already used by the systems above: with a base of 2, a
// sub-emitter living 3 and one below it living 1, the result is 6.
float ParticleSystem::MaxLifetimeOnChain(float base, const ParticleSystem* chain[], int depth)
{
    // A chain of sub-emitters comes from data and may lead back to a system already on it:
    // that branch ends there instead of recursing for ever.
    constexpr int kMaxDepth = 64;
    float result = 0.0f;
    if (depth >= kMaxDepth)
        return result;
    // Entries 0 to depth are the path to this system. Siblings reuse the deeper slots, so the same
    // target may be visited on separate branches and only a true loop is cut.
    chain[depth] = this;
    ParticleSystem* targets[6];
    const int count = m_SubModule->GetSubEmitters(targets);
    for (int i = 0; i < count; ++i)
    {
        ParticleSystem* target = targets[i];
        bool onChain = false;
        for (int k = 0; k <= depth && !onChain; ++k)
            onChain = chain[k] == target;
        if (onChain)
            continue;
        float lifeMin, lifeMax;
        target->m_InitialModule.startLifetime.FindMinMax(lifeMin, lifeMax);
        const float life = base + lifeMax;
        result = std::max({result, life, target->MaxLifetimeOnChain(life, chain, depth + 1)});
    }
    return result;
}

float ParticleSystem::GetMaxLifetimeWithSubEmitters(float base)
{
    // The size must match kMaxDepth in MaxLifetimeOnChain, which writes one entry per level.
    const ParticleSystem* chain[64];
    return MaxLifetimeOnChain(base, chain, 0);
}

void ParticleSystem::SetStartColor(float r, float g, float b, float a)
{
    const float channels[4] = {r, g, b, a};
    ColorRGBA32& color = m_InitialModule.startColor.maxColor;
    for (int c = 0; c < 4; ++c)
    {
        const float v = channels[c];
        // Scales to 0..255 with rounding, so 0.5 becomes 128. Values above 1 are held at 255, and
        // NaN fails the first test and gives 0.
        color[c] = !(v > 0.0f) ? 0 : (v > 1.0f ? 255 : uint8_t(std::floor(v * 255.0f + 0.5f)));
    }
}

void ParticleSystem::GetNumTiles(int& x, int& y) const
{
    // A disabled module counts as a single tile, never as 0.
    x = y = 1;
    if (m_UVModule->enabled)
        m_UVModule->GetNumTiles(x, y);
}

// ---- Registration -----------------------------------------------------------------------

namespace
{
void OnDidModifyMesh(Object* receiver, int, MessageData&)
{
    // The job may be reading the mesh data that is about to be rebuilt, so it has to finish first;
    // the same goes for the delete callback.
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().BuildMeshCache();
}

void OnDidModifyMeshDelete(Object* receiver, int, MessageData&)
{
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().ClearMesh();
}
} // namespace

void RegisterClassCallbacks_ParticleSystem()
{
    RegisterClassCallbacks(
        ParticleSystem::kClassID, [] { RegisterObjectClass<ParticleSystem>(); },
        [] {
            RegisterMessageCallback(ParticleSystem::kClassID, kDidModifyMesh, OnDidModifyMesh, 0);
            RegisterMessageCallback(ParticleSystem::kClassID, kDidModifyMeshDelete, OnDidModifyMeshDelete, Mesh::kClassID);
            // Makes the update of all renderers wait for running particle jobs. The hook is taken
            // out again before CleanupClass, so it cannot be called after the class is torn down.
            RenderManager::SetUpdateAllRenderersSyncHook(&ParticleSystem::SyncJobs);
        },
        nullptr, [] {
            RenderManager::SetUpdateAllRenderersSyncHook(nullptr);
            ParticleSystem::CleanupClass();
        });
}
