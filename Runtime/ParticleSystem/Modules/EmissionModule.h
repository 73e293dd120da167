// How many particles a system emits over an interval of its time: continuously by rate (per
// second, or per unit of distance the emitter travels) and in up to four bursts at fixed
// times. The fractional particle carries over in the caller's emission state.
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

// The carry-over between emission calls.
struct ParticleSystemEmissionState
{
    float emissionInterval = 0.0f; // 1 / the particles the last call asked for (1 below 1e-4)
    float toEmitAccumulator = 0.0f;
    void Clear() { emissionInterval = toEmitAccumulator = 0.0f; }
};

class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 4;
    enum Type
    {
        kEmitByTime = 0,
        kEmitByDistance = 1,
    };

    EmissionModule();

    // The particles to emit as the system time goes from t0 to t1 (wrapping past the loop's
    // end) over dt seconds of a loop `length` long: `total`, of which `continuous` come from
    // the rate. The rate is sampled at the end of each part of the interval.
    void EmitCount(ParticleSystemEmissionState& state, int& total, int& continuous, const Vector3f& emitterVelocity, float t0, float t1,
                   float dt, float length);
    // The counts of the bursts in use whose time t has from <= t < to.
    int CountBursts(float from, float to) const;
    int GetBurstCount() const { return m_BurstCount < kMaxBursts ? m_BurstCount : kMaxBursts; }
    void CheckConsistency();

    static const char* GetTypeString() { return "EmissionModule"; }
    template <typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t m_Type = kEmitByTime;
    MinMaxCurve rate;
    float time[kMaxBursts] = {0, 0, 0, 0};
    uint16_t cnt[kMaxBursts] = {30, 30, 30, 30};
    uint8_t m_BurstCount = 0;
};
