// The kit's built-in DSP effects: resonant low- and high-pass filters, echo, distortion, chorus
// and a reverb driven by the I3DL2-style record. Each works on interleaved stereo floats in
// place and keeps its parameters in the ranges of its table (a value outside is refused).
#pragma once

#include "Platform/AudioKit/AudioKit.h"

#include <memory>
#include <vector>

namespace AudioKit
{
struct EffectParameter
{
    float minimum, maximum, initial;
};

struct Effect
{
    virtual ~Effect() = default;
    virtual void Process(float* stereo, unsigned frames) = 0;
    bool SetParameter(int index, float value);
    bool GetParameter(int index, float* value) const;
    virtual void ParametersChanged() {}

    std::vector<EffectParameter> table;
    std::vector<float> values;
    int sampleRate = 44100;
};

// Null for a type the kit does not have.
std::unique_ptr<Effect> CreateEffect(int type, int sampleRate);

// The reverb of the 3D reverb zones: the environment record applied to a send bus.
std::unique_ptr<Effect> CreateEnvironmentReverb(const ReverbProperties& properties, int sampleRate);
void SetEnvironmentReverbProperties(Effect& reverb, const ReverbProperties& properties);
} // namespace AudioKit
