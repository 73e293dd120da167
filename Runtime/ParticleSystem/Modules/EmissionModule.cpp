/*
 * Turns a stretch of system time into a number of particles. EmitCount multiplies the rate by the
 * time passed or the distance travelled, adds the product to the fraction carried in the caller's
 * state, hands out the whole part and keeps the rest. In time mode CountBursts adds the bursts on
 * top. The module stores no progress itself, so the caller must pass the same state from call to
 * call.
 */
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"

#include "Runtime/ParticleSystem/ParticleSystemTransfer.h"

#include <algorithm>
#include <cmath>

EmissionModule::EmissionModule() : ParticleSystemModule(true) {}

template <typename TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(rate, "rate");
    static const char* const countNames[kMaxBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const timeNames[kMaxBursts] = {"time0", "time1", "time2", "time3"};
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(cnt[i], countNames[i]);
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(time[i], timeNames[i]);
    transfer.Transfer(m_BurstCount, "m_BurstCount");
    transfer.Align();
}
QUARN_INSTANTIATE_TRANSFERS(EmissionModule)

void EmissionModule::CheckConsistency()
{
    // With 0 as the first argument, std::max returns 0 for a NaN as well.
    rate.scalar = std::max(0.0f, rate.scalar);
    rate.BuildCurves();
    for (int i = 0; i < GetBurstCount(); ++i)
        time[i] = std::max(0.0f, time[i]);
}

int EmissionModule::CountBursts(float from, float to) const
{
    // Half-open intervals let neighbours share an end: a burst at 1.0 is left out of [0.5, 1.0)
    // and counted in [1.0, 1.5).
    int count = 0;
    for (int i = 0; i < GetBurstCount(); ++i)
        if (from <= time[i] && time[i] < to)
            count += cnt[i];
    return count;
}

void EmissionModule::EmitCount(ParticleSystemEmissionState& state, int& total, int& continuous, const Vector3f& emitterVelocity, float t0,
                               float t1, float dt, float length)
{
    float amount;
    float a = 0.0f, b = 0.0f;
    bool wrapped = false;
    if (m_Type == kEmitByDistance)
        amount = std::max(0.0f, rate.Evaluate(t1 / length, 1.0f)) * dt * Magnitude(emitterVelocity);
    else
    {
        a = std::max(0.0f, t0);
        b = std::max(0.0f, t1);
        // An end before the start means the loop restarted: with length 5, a = 4.9 and b = 0.2,
        // the parts last 0.1 and 0.2, each with its own rate.
        wrapped = b < a;
        if (wrapped)
            amount = std::max(0.0f, rate.Evaluate(b / length, 1.0f)) * b + std::max(0.0f, rate.Evaluate(1.0f, 1.0f)) * (length - a);
        else
            amount = std::max(0.0f, rate.Evaluate(b / length, 1.0f)) * (b - a);
    }
    state.emissionInterval = amount >= 1e-4f ? 1.0f / amount : 1.0f;
    state.toEmitAccumulator += amount;
    // Rates and positions come from data: a carry-over that is not a number, or too large to
    // count, must not reach the integer conversion. No system keeps that many particles.
    constexpr float kMaxContinuous = float(1 << 30);
    // The negated test also catches a NaN, which fails any comparison.
    if (!(state.toEmitAccumulator >= 0.0f))
        state.toEmitAccumulator = 0.0f;
    if (state.toEmitAccumulator >= kMaxContinuous)
    {
        continuous = 1 << 30;
        state.toEmitAccumulator = 0.0f;
    }
    else
    {
        continuous = int(state.toEmitAccumulator);
        // From 2.75, 2 are emitted and 0.75 waits.
        state.toEmitAccumulator -= float(continuous);
    }
    // Bursts count in time mode only. After a wrap, the margin past length keeps a burst set
    // exactly at the loop's end.
    if (m_Type == kEmitByDistance)
        total = continuous;
    else if (wrapped)
        total = continuous + CountBursts(0.0f, b) + CountBursts(a, length + 1e-4f);
    else
        total = continuous + CountBursts(a, b);
}
