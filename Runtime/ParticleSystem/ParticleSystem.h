// The particle system component (class 198): one emitter with its serialized settings, its
// sixteen modules, its live particles and its run-time state. Each frame the listed systems
// are prepared on the main thread, simulated as jobs (BeginUpdateAll) while the frame goes on,
// and finished before anything reads them (SyncJobs). A job touches only its own system; work
// on other systems (sub-emitter targets) is recorded and done when the job is finished.
//
// The one rule for callers: everything that reads or changes a system's particles or settings
// from outside the update (drawing, script calls, deactivation, mesh messages) calls
// ParticleSystem::SyncJobs first. It returns at once when nothing is pending.
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/ColorModules.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/Modules/SizeRotationModules.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/VelocityModules.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <memory>

class ParticleSystemRenderer;

// The clock the particle systems read: the time manager's (delta 0, fixed step 0.02 and time 0
// without one), or one a test sets.
struct ParticleTime
{
    float deltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;
    double timeSinceLevelLoad = 0.0;
};
ParticleTime GetParticleTime();
// Null goes back to the time manager.
void SetParticleTimeForTests(const ParticleTime* time);

// What the update reads of the system's renderer, taken on the main thread before the job.
struct ParticleRendererSnapshot
{
    bool exists = false;
    int renderMode = 0;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
};

class ParticleSystem : public Quarn::Component
{
    QUARN_DECLARE_OBJECT_CLASS(ParticleSystem, Quarn::Component, 198, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    ParticleSystem(MemLabelId label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void ResetForNewComponent() override;
    void Deactivate(int mode) override;

    // --- Playing ---
    void Play(bool allowPrewarm = true);
    void Clear(bool finish);
    void Cull();
    void RendererBecameVisible();
    void RendererBecameInvisible();
    bool IsProcedural() const;
    // Simulates on the calling thread with fixed sub-steps and leaves the system paused.
    void Simulate(float t, bool restart);
    void Prewarm();
    bool ComputePrewarmStartParameters(float& simulateTime, float t);
    // The longest a particle of this system or of the sub-emitter systems it drives (and
    // theirs) can live after `base`. A system already on the chain is not visited again.
    float GetMaxLifetimeWithSubEmitters(float base);
    bool DetermineSupportsProcedural() const;
    void SetStartDelay(float delay) { m_InitialState.startDelay = delay; }
    float GetDuration() const { return m_InitialState.lengthInSec; }
    // Channels as bytes: 0 for values not above 0 (NaN included), 255 above 1, else
    // floor(v * 255 + 0.5).
    void SetStartColor(float r, float g, float b, float a);
    void GetNumTiles(int& x, int& y) const;
    bool IsPlaying() const { return m_State.playing; }
    bool IsAlive() const { return m_State.playing || m_Particles.array_size() > 0; }

    // --- The update list ---
    void AddToUpdateList();
    void RemoveFromUpdateList();
    int GetUpdateListIndex() const { return m_UpdateListIndex; }
    static const dynamic_array<ParticleSystem*>& GetUpdateList();
    // Engine shut-down: the list's memory goes back before the allocators do.
    static void CleanupClass();

    // --- One update: PrepareUpdate, Update (may run as a job), FinishUpdate ---
    void PrepareUpdate(float dt, bool fixedTimeStep);
    void Update(ParticleSystemParticles& particles, float dt, bool fixedTimeStep, bool procedural, int rayBudget);
    void FinishUpdate();
    void UpdateImmediate(float dt, bool fixedTimeStep, bool procedural, int rayBudget);
    static uint32_t UpdateJob(void* system);
    int EmitFromModules(ParticleSystemEmissionState& emissionState, int& numContinuous, const Vector3f& emitterVelocity, float t0, float t1,
                        float dt);
    void UpdateBounds();
    void MergeNewParticles();
    void ProcessSubEmitterCommands();
    void EmitFromSubEmitterCommand(const SubEmitterCommand& command, bool intoNewSet);
    // Velocity-changing modules of one sub-step for the particles [from, to).
    void UpdateModulesIncremental(ParticleSystemParticles& particles, size_t from, size_t to, float dt);
    void UpdateParticles(ParticleSystemParticles& particles, size_t from, float dt);
    // The drawn colours, sizes and sheet positions of [from, to): the particles' values, then
    // the colour, colour-by-speed, size, size-by-speed and UV modules (sheet positions only
    // when `sheetPositions` is given).
    void UpdateModulesNonIncremental(const ParticleSystemParticles& particles, ColorRGBA32* colors, float* sizes, float* sheetPositions,
                                     size_t from, size_t to);

    // --- All systems, once per frame ---
    static void BeginUpdateAll();
    static void EndUpdateAll();
    static void SyncJobs();
    static void AssignRaycastBudgets();
    static bool DoesWorldCollisionThisFrame(const ParticleSystem& system);
    static bool JobsArePending();

    // --- Data ---
    ParticleSystemParticles& GetParticles() { return m_Particles; }
    const ParticleSystemParticles& GetParticles() const { return m_Particles; }
    ParticleSystemParticles& GetNewParticles() { return m_ParticlesNew; }
    ParticleSystemInitialState& GetInitialState() { return m_InitialState; }
    const ParticleSystemInitialState& GetInitialState() const { return m_InitialState; }
    ParticleSystemState& GetState() { return m_State; }
    const ParticleSystemState& GetState() const { return m_State; }
    ParticleSystemRenderer* GetRenderer() const;
    const ParticleRendererSnapshot& GetRendererSnapshot() const { return m_Renderer; }

    InitialModule& GetInitialModule() { return m_InitialModule; }
    ShapeModule& GetShapeModule() { return m_ShapeModule; }
    EmissionModule& GetEmissionModule() { return m_EmissionModule; }
    SizeModule& GetSizeModule() { return *m_SizeModule; }
    RotationModule& GetRotationModule() { return *m_RotationModule; }
    ColorModule& GetColorModule() { return *m_ColorModule; }
    UVModule& GetUVModule() { return *m_UVModule; }
    VelocityModule& GetVelocityModule() { return *m_VelocityModule; }
    ForceModule& GetForceModule() { return *m_ForceModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *m_ExternalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *m_ClampVelocityModule; }
    SizeBySpeedModule& GetSizeBySpeedModule() { return *m_SizeBySpeedModule; }
    RotationBySpeedModule& GetRotationBySpeedModule() { return *m_RotationBySpeedModule; }
    ColorBySpeedModule& GetColorBySpeedModule() { return *m_ColorBySpeedModule; }
    CollisionModule& GetCollisionModule() { return *m_CollisionModule; }
    SubModule& GetSubModule() { return *m_SubModule; }

    // Scheduling fields of the frame.
    float m_JobDeltaTime = 1.0f;
    int m_CollisionQuality = 0;
    int m_CollisionSkipInterval = 0;
    int m_CollisionSkipCounter = 0;
    int m_RayBudget = 0;

private:
    int SetupSubEmitters();
    int EstimateParticleUpdates(float dt, bool fixedTimeStep);
    void SubStepLoop(ParticleSystemParticles& particles, float h, bool procedural);
    void Emit(ParticleSystemParticles& particles, float t, float h, int numContinuous, int count, int stepsLeft);
    void StartParticles(ParticleSystemEmissionState& emissionState, const Vector3f& emitterVelocity, const Matrix4x4f& spawn,
                        ParticleSystemParticles& set, size_t from, float h, float t, int numContinuous, int stepsLeft);
    void RecordEmission(float t, float h, int numContinuous, int count);
    void UpdateProcedural(ParticleSystemParticles& particles);
    Matrix4x4f GetSpawnMatrix() const;
    void TakeRendererSnapshot();
    float MaxLifetimeOnChain(float base, const ParticleSystem* chain[], int depth);

    ParticleSystemParticles m_Particles;
    ParticleSystemParticles m_ParticlesNew;
    ParticleSystemInitialState m_InitialState;
    ParticleSystemState m_State;
    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    std::unique_ptr<SizeModule> m_SizeModule;
    std::unique_ptr<RotationModule> m_RotationModule;
    std::unique_ptr<ColorModule> m_ColorModule;
    std::unique_ptr<UVModule> m_UVModule;
    std::unique_ptr<VelocityModule> m_VelocityModule;
    std::unique_ptr<ForceModule> m_ForceModule;
    std::unique_ptr<ExternalForcesModule> m_ExternalForcesModule;
    std::unique_ptr<ClampVelocityModule> m_ClampVelocityModule;
    std::unique_ptr<SizeBySpeedModule> m_SizeBySpeedModule;
    std::unique_ptr<RotationBySpeedModule> m_RotationBySpeedModule;
    std::unique_ptr<ColorBySpeedModule> m_ColorBySpeedModule;
    std::unique_ptr<CollisionModule> m_CollisionModule;
    std::unique_ptr<SubModule> m_SubModule;
    ParticleRendererSnapshot m_Renderer;
    int m_UpdateListIndex = -1;
};

// Removes particle `index` of `particles` (death sub-emitters fire first): the last live
// particle moves into its slot and `count` drops by one. The arrays keep their size.
void KillParticle(const ParticleSystemInitialState& initialState, ParticleSystemState& state, ParticleSystemParticles& particles, size_t index,
                  size_t& count);
// Emits into a sub-emitter target for particle `index`: at once into the target's new set
// when the update runs on the main thread, else as a command executed after the job (dropped
// when the buffer is full).
void TriggerSubEmitter(ParticleSystemEmissionState& emissionState, ParticleSystemEmissionData& target,
                       const ParticleSystemInitialState& initialState, ParticleSystemState& state, const ParticleSystemParticles& particles,
                       int type, int subEmitterIndex, size_t index, float t0, float dt, float length);
void GetParticleWorldPositionAndVelocity(const ParticleSystemParticles& particles, size_t index, const ParticleSystemInitialState& initialState,
                                         const ParticleSystemState& state, Vector3f& position, Vector3f& velocity);

void RegisterClassCallbacks_ParticleSystem();
