/*
 * Turns parameters into filter coefficients, delay lines and gains, then runs stereo blocks
 * through them in place. A parameter change lands in values and ParametersChanged derives the
 * costly state from it; Process uses that state along with values it reads directly. Init, or the
 * setter of the environment reverb, has to run before the first Process, because the delay lines
 * are empty until then and their lengths serve as divisors. Filter and delay memory carries over
 * between blocks, so an effect object belongs to one signal. Nothing here locks, so a parameter
 * change must not overlap Process, whose lines it may reallocate.
 */
#include "Platform/AudioKit/Effects.h"

#include <algorithm>
#include <cmath>

namespace AudioKit
{
namespace
{
constexpr float kPi = 3.14159265358979f;

// Hundredths of a decibel to an amplitude factor: 0 gives 1, -2000 gives 0.1, and -10000, the
// lowest level in the tables, gives 0.00001, which is not quite zero.
float MillibelsToGain(float mb) { return std::pow(10.0f, mb / 2000.0f); }

// A resonant biquad (the audio cookbook's forms), one per channel.
struct Biquad
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // Indexed by channel, while the coefficients serve both. Design leaves this memory alone, so a
    // cutoff change continues from the running signal.
    float z1[2] = {}, z2[2] = {};

    void Design(bool highPass, float cutoff, float q, int rate)
    {
        // The cutoff must stay under half the sample rate: beyond it sin(w) and alpha turn
        // negative and the filter becomes unstable. At 22050 Hz a cutoff of 22000 becomes 10804.5.
        float f = std::min(cutoff, rate * 0.49f);
        float w = 2 * kPi * f / float(rate);
        float alpha = std::sin(w) / (2 * std::max(q, 0.1f));
        float c = std::cos(w);
        float a0 = 1 + alpha;
        if (highPass)
        {
            b0 = (1 + c) / 2 / a0;
            b1 = -(1 + c) / a0;
        }
        else
        {
            b0 = (1 - c) / 2 / a0;
            b1 = (1 - c) / a0;
        }
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    // Transposed direct form II. z1 is updated before z2 because it needs the z2 of the previous
    // frame.
    void Run(float* stereo, unsigned frames)
    {
        for (unsigned i = 0; i < frames; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                float x = stereo[2 * i + ch];
                float y = b0 * x + z1[ch];
                z1[ch] = b1 * x - a1 * y + z2[ch];
                z2[ch] = b2 * x - a2 * y;
                stereo[2 * i + ch] = y;
            }
    }
};

struct FilterEffect final : Effect
{
    explicit FilterEffect(bool highPass) : m_HighPass(highPass) {}
    void ParametersChanged() override { m_Filter.Design(m_HighPass, values[0], values[1], sampleRate); }
    void Process(float* stereo, unsigned frames) override { m_Filter.Run(stereo, frames); }
    bool m_HighPass;
    Biquad m_Filter;
};

// A feedback delay line per channel.
struct EchoEffect final : Effect
{
    void ParametersChanged() override
    {
        // At least one frame, as Process wraps with this length as divisor. 500 ms at 44100 Hz
        // gives 22050 frames.
        size_t length = size_t(std::max(1.0f, values[0] * 0.001f * float(sampleRate)));
        // Changes of decay or mix keep the echoes already in the line; a new length drops them.
        // m_Length starts at 0, so the first call allocates.
        if (length != m_Length)
        {
            m_Length = length;
            m_Line.assign(length * 2, 0.0f);
            m_At = 0;
        }
    }
    void Process(float* stereo, unsigned frames) override
    {
        float decay = values[1], dry = values[3], wet = values[4];
        for (unsigned i = 0; i < frames; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                float x = stereo[2 * i + ch];
                float delayed = m_Line[m_At * 2 + size_t(ch)];
                // The dry and wet levels stay out of the loop. With decay 0.5 a single 1.0 comes
                // back as 1.0, 0.5, 0.25, before the wet level is applied.
                m_Line[m_At * 2 + size_t(ch)] = x + delayed * decay;
                stereo[2 * i + ch] = x * dry + delayed * wet;
            }
            m_At = (m_At + 1) % m_Length;
        }
    }
    std::vector<float> m_Line;
    size_t m_Length = 0;
    size_t m_At = 0;
};

struct DistortionEffect final : Effect
{
    void Process(float* stereo, unsigned frames) override
    {
        float level = values[0];
        float drive = 1.0f + level * 50.0f;
        // Dividing by this keeps a full-scale sample at full scale; drive is at least 1, so it is
        // not zero. At level 0.5 the drive is 26 and a sample of 0.1 becomes 0.05 + 0.5 *
        // tanh(2.6), about 0.54.
        float norm = std::tanh(drive);
        for (unsigned i = 0; i < frames * 2; ++i)
            stereo[i] = stereo[i] * (1 - level) + level * std::tanh(stereo[i] * drive) / norm;
    }
};

// Three taps modulated by one low-frequency oscillator at 0, 1/4 and 1/2 of its period.
struct ChorusEffect final : Effect
{
    void ParametersChanged() override
    {
        // Holds the longest sweep: 100 ms at depth 1 reaches 200 ms, plus spare frames for the
        // offset and the interpolation. At 44100 Hz that is 8824 frames for a largest d of 8821.
        size_t length = size_t(0.2f * float(sampleRate)) + 4;
        if (m_Line.size() != length * 2)
        {
            m_Line.assign(length * 2, 0.0f);
            m_At = 0;
        }
    }
    void Process(float* stereo, unsigned frames) override
    {
        size_t length = m_Line.size() / 2;
        float dry = values[0], delayMs = values[4], rate = values[5], depth = values[6], feedback = values[7];
        float base = delayMs * 0.001f * float(sampleRate);
        for (unsigned i = 0; i < frames; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                float x = stereo[2 * i + ch];
                float wetSum = 0;
                for (int tap = 0; tap < 3; ++tap)
                {
                    float phase = m_Phase + float(tap) * 0.25f;
                    float d = base * (1.0f + depth * std::sin(2 * kPi * phase)) + 1.0f;
                    // A delay of at least 1 gives the slot at m_At no weight; it is written only
                    // after the taps are read and still holds the oldest sample.
                    d = std::clamp(d, 1.0f, float(length - 2));
                    float pos = float(m_At) - d;
                    while (pos < 0)
                        pos += float(length);
                    // Adding the length to a tiny negative pos can round to the length itself, so
                    // i0 needs the modulo too.
                    size_t i0 = size_t(pos) % length, i1 = (i0 + 1) % length;
                    float frac = pos - std::floor(pos);
                    float s = m_Line[i0 * 2 + size_t(ch)] * (1 - frac) + m_Line[i1 * 2 + size_t(ch)] * frac;
                    wetSum += s * values[size_t(1 + tap)];
                }
                // Tap levels and feedback go up to 1, so dividing by the three taps keeps the loop
                // gain from exceeding 1.
                m_Line[m_At * 2 + size_t(ch)] = x + wetSum * feedback / 3.0f;
                stereo[2 * i + ch] = x * dry + wetSum;
            }
            m_At = (m_At + 1) % length;
            m_Phase += rate / float(sampleRate);
            if (m_Phase >= 1)
                m_Phase -= 1;
        }
    }
    std::vector<float> m_Line;
    size_t m_At = 0;
    float m_Phase = 0;
};

// A Schroeder reverb: four parallel combs whose feedback gives the decay time, two all-pass
// stages for density, an early-reflection tap and a high-frequency damping in the loop.
struct ReverbCore
{
    struct Line
    {
        std::vector<float> data;
        // Both read and write position: a slot is read and then overwritten, so the delay equals
        // the size of data.
        size_t at = 0;
        float damp = 0;
    };
    Line combs[2][4];
    Line allpasses[2][2];
    std::vector<float> early;
    size_t earlyAt = 0;
    size_t earlyDelay = 1;
    float feedback[4] = {};
    float damping = 0;
    float reverbGain = 0, earlyGain = 0, dryGain = 1;

    // Levels are in millibels, times in seconds, diffusion in percent. A line is cleared only when
    // its length changes, so gains and decay can move without cutting the tail.
    void Configure(int rate, float decayTime, float hfRatio, float dry, float room, float reflections, float reflectionsDelay, float reverb, float diffusion)
    {
        static const float combMs[4] = {29.7f, 37.1f, 41.1f, 43.7f};
        static const float allpassMs[2] = {5.0f, 1.7f};
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int c = 0; c < 4; ++c)
            {
                // The right channel's combs are 3% longer, so the two tails do not coincide. The +
                // 1 keeps a line from being empty.
                size_t n = size_t(combMs[c] * (ch ? 1.03f : 1.0f) * 0.001f * float(rate)) + 1;
                if (combs[ch][c].data.size() != n)
                    combs[ch][c].data.assign(n, 0.0f), combs[ch][c].at = 0;
            }
            for (int a = 0; a < 2; ++a)
            {
                size_t n = size_t(allpassMs[a] * 0.001f * float(rate)) + 1;
                if (allpasses[ch][a].data.size() != n)
                    allpasses[ch][a].data.assign(n, 0.0f), allpasses[ch][a].at = 0;
            }
        }
        // The gain per pass that brings a loop down by 60 dB (a factor of 10^-3) in decayTime. For
        // 29.7 ms and 1 s it is 10^-0.0891, about 0.81.
        for (int c = 0; c < 4; ++c)
            feedback[c] = std::pow(10.0f, -3.0f * combMs[c] * 0.001f / std::max(decayTime, 0.1f));
        // A ratio of 0.5 gives 0.25, and 1 or more gives no damping.
        damping = std::clamp(1.0f - hfRatio, 0.0f, 0.9f) * 0.5f;
        earlyDelay = std::max<size_t>(1, size_t(reflectionsDelay * float(rate)));
        if (early.size() != (earlyDelay + 1) * 2)
            early.assign((earlyDelay + 1) * 2, 0.0f), earlyAt = 0;
        float roomGain = MillibelsToGain(room);
        // 0.25 averages the four combs; diffusion scales the level from half at 0 to full at 100.
        reverbGain = roomGain * MillibelsToGain(reverb) * 0.25f * (0.5f + diffusion / 200.0f);
        earlyGain = roomGain * MillibelsToGain(reflections);
        dryGain = MillibelsToGain(dry);
    }

    // Adds the reverb of `in` to `out` (both stereo); in and out may be the same buffer.
    void Run(const float* in, float* out, unsigned frames, bool keepDry)
    {
        size_t earlyFrames = early.size() / 2;
        for (unsigned i = 0; i < frames; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                // Taken before out is written, which is what lets both pointers name one buffer.
                float x = in[2 * i + ch];
                float sum = 0;
                for (int c = 0; c < 4; ++c)
                {
                    Line& l = combs[ch][c];
                    float y = l.data[l.at];
                    // A one-pole low-pass inside the loop, so high frequencies fade faster with
                    // each pass.
                    l.damp = y * (1 - damping) + l.damp * damping;
                    l.data[l.at] = x + l.damp * feedback[c];
                    l.at = (l.at + 1) % l.data.size();
                    sum += y;
                }
                for (int a = 0; a < 2; ++a)
                {
                    Line& l = allpasses[ch][a];
                    float b = l.data[l.at];
                    float y = -sum * 0.5f + b;
                    l.data[l.at] = sum + b * 0.5f;
                    l.at = (l.at + 1) % l.data.size();
                    sum = y;
                }
                size_t e = earlyAt * 2 + size_t(ch);
                float reflected = early[e];
                early[e] = x;
                float wet = sum * reverbGain + reflected * earlyGain;
                out[2 * i + ch] = (keepDry ? x * dryGain : out[2 * i + ch]) + wet;
            }
            earlyAt = (earlyAt + 1) % earlyFrames;
        }
    }
};

struct SfxReverbEffect final : Effect
{
    void ParametersChanged() override
    {
        // The indices follow the reverb table in CreateEffect. The room level, values[1], starts
        // at -10000, so the effect adds next to nothing until it is raised.
        m_Core.Configure(sampleRate, values[3], values[4], values[0], values[1], values[5], values[6], values[7], values[9]);
    }
    void Process(float* stereo, unsigned frames) override { m_Core.Run(stereo, stereo, frames, true); }
    ReverbCore m_Core;
};

// Wet only: the input is a send bus, the output replaces it.
struct EnvironmentReverb final : Effect
{
    void Process(float* stereo, unsigned frames) override
    {
        // Run adds to its output, so the input is copied aside before the block is cleared.
        m_In.assign(stereo, stereo + size_t(frames) * 2);
        std::fill(stereo, stereo + size_t(frames) * 2, 0.0f);
        m_Core.Run(m_In.data(), stereo, frames, false);
    }
    ReverbCore m_Core;
    std::vector<float> m_In;
};

// values must be complete before ParametersChanged, whose overrides read fixed indices.
void Init(Effect& e, int rate, std::vector<EffectParameter> table)
{
    e.sampleRate = rate;
    e.table = std::move(table);
    e.values.clear();
    for (const EffectParameter& p : e.table)
        e.values.push_back(p.initial);
    e.ParametersChanged();
}
} // namespace

bool Effect::SetParameter(int index, float value)
{
    // NaN has to be caught here, since it compares false with both limits and would pass the range
    // test.
    if (index < 0 || size_t(index) >= table.size() || !std::isfinite(value))
        return false;
    const EffectParameter& p = table[size_t(index)];
    if (value < p.minimum || value > p.maximum)
        return false;
    values[size_t(index)] = value;
    ParametersChanged();
    return true;
}

bool Effect::GetParameter(int index, float* value) const
{
    if (index < 0 || size_t(index) >= values.size())
        return false;
    *value = values[size_t(index)];
    return true;
}

// A row holds minimum, maximum and initial value, and its position is the index the effect reads:
// in the echo, row 1 is the decay and row 4 the wet level.
std::unique_ptr<Effect> CreateEffect(int type, int rate)
{
    std::unique_ptr<Effect> e;
    switch (type)
    {
    case kDSPLowPass:
        e = std::make_unique<FilterEffect>(false);
        Init(*e, rate, {{10, 22000, 5000}, {1, 10, 1}});
        break;
    case kDSPHighPass:
        e = std::make_unique<FilterEffect>(true);
        Init(*e, rate, {{1, 22000, 5000}, {1, 10, 1}});
        break;
    case kDSPEcho:
        e = std::make_unique<EchoEffect>();
        Init(*e, rate, {{10, 5000, 500}, {0, 1, 0.5f}, {0, 16, 0}, {0, 1, 1}, {0, 1, 1}});
        break;
    case kDSPDistortion:
        e = std::make_unique<DistortionEffect>();
        Init(*e, rate, {{0, 1, 0.5f}});
        break;
    case kDSPChorus:
        e = std::make_unique<ChorusEffect>();
        Init(*e, rate, {{0, 1, 0.5f}, {0, 1, 0.5f}, {0, 1, 0.5f}, {0, 1, 0.5f}, {0, 100, 40}, {0, 20, 0.8f}, {0, 1, 0.03f}, {0, 1, 0}});
        break;
    case kDSPSfxReverb:
        e = std::make_unique<SfxReverbEffect>();
        Init(*e, rate,
             {{-10000, 0, 0}, {-10000, 0, -10000}, {-10000, 0, 0}, {0.1f, 20, 1}, {0.1f, 2, 0.5f}, {-10000, 1000, -10000}, {0, 0.3f, 0.02f},
              {-10000, 2000, 0}, {0, 0.1f, 0.04f}, {0, 100, 100}, {0, 100, 100}, {20, 20000, 5000}, {-10000, 0, 0}, {20, 10000, 250}});
        break;
    default: break;
    }
    return e;
}

// Does not go through Init: table and values stay empty, so SetParameter refuses any index and
// changes come through the record.
std::unique_ptr<Effect> CreateEnvironmentReverb(const ReverbProperties& properties, int rate)
{
    auto e = std::make_unique<EnvironmentReverb>();
    e->sampleRate = rate;
    SetEnvironmentReverbProperties(*e, properties);
    return e;
}

// The effect must come from CreateEnvironmentReverb, as the cast is unchecked. The dry level of 0
// is not heard, because Process runs the core with keepDry false.
void SetEnvironmentReverbProperties(Effect& reverb, const ReverbProperties& p)
{
    auto& r = static_cast<EnvironmentReverb&>(reverb);
    r.m_Core.Configure(r.sampleRate, p.decayTime, p.decayHFRatio, 0, float(p.room), float(p.reflections), p.reflectionsDelay, float(p.reverb), p.diffusion);
}
} // namespace AudioKit
