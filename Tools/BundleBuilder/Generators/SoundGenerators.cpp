// Sounds made from parameters: 16-bit signed little-endian mono samples.
#include "Tools/BundleBuilder/ContentGenerators.h"

#include "Platform/AudioKit/OggEncoder.h"
#include "Tools/BundleBuilder/ContentError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// "tone": {"sampleRate", "frequency", "seconds", "amplitude"}. A sine starting at phase 0,
// round(sampleRate × seconds) samples, each round(amplitude × 32767 × sin(2π f n / rate)).
// Optional: "waveform" ("sine", "square", "triangle", "saw" or "noise": a fixed-seed white
// noise), "endFrequency" (the frequency sweeps linearly from "frequency" to it; the phase is
// the running sum of the frequency), "attack" and "release" (seconds of linear fade-in at the
// start and fade-out at the end).
namespace
{
struct ToneRequest
{
    int64_t rate;
    std::vector<uint8_t> samples; // 16-bit signed little-endian
};

enum class Waveform
{
    Sine,
    Square,
    Triangle,
    Saw,
    Noise
};

Waveform ReadWaveform(const GeneratorParameters& parameters)
{
    if (!parameters.Has("waveform"))
        return Waveform::Sine;
    const Json& value = parameters.Value("waveform");
    const std::string name = value.is_string() ? value.get<std::string>() : value.dump();
    if (name == "sine")
        return Waveform::Sine;
    if (name == "square")
        return Waveform::Square;
    if (name == "triangle")
        return Waveform::Triangle;
    if (name == "saw")
        return Waveform::Saw;
    if (name == "noise")
        return Waveform::Noise;
    throw ContentError("parameter \"waveform\" is \"sine\", \"square\", \"triangle\", \"saw\" or \"noise\", not " + value.dump());
}

// One period's value at phase p (in turns, 0 to 1).
double WaveAt(Waveform form, double p, uint32_t& noise)
{
    const double pi = std::acos(-1.0);
    switch (form)
    {
    case Waveform::Sine: return std::sin(2.0 * pi * p);
    case Waveform::Square: return p < 0.5 ? 1.0 : -1.0;
    case Waveform::Triangle: return p < 0.25 ? 4.0 * p : p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0;
    case Waveform::Saw: return 2.0 * p - 1.0;
    case Waveform::Noise:
        noise = noise * 1664525u + 1013904223u;
        return double(noise >> 8) / double(1u << 23) - 1.0;
    }
    return 0.0;
}

ToneRequest MakeTone(const GeneratorParameters& parameters)
{
    const int64_t rate = parameters.Integer("sampleRate", 1000, 192000);
    const double frequency = parameters.Real("frequency", 0.0, double(rate) / 2.0);
    const double seconds = parameters.Real("seconds", 0.0, 60.0);
    const double amplitude = parameters.Real("amplitude", 0.0, 1.0);
    const Waveform form = ReadWaveform(parameters);
    const double endFrequency = parameters.Has("endFrequency") ? parameters.Real("endFrequency", 0.0, double(rate) / 2.0) : frequency;
    const double attack = parameters.Has("attack") ? parameters.Real("attack", 0.0, 60.0) : 0.0;
    const double release = parameters.Has("release") ? parameters.Real("release", 0.0, 60.0) : 0.0;
    const size_t count = size_t(std::llround(double(rate) * seconds));
    std::vector<uint8_t> bytes(count * 2);
    const double pi = std::acos(-1.0);
    const bool plain = form == Waveform::Sine && endFrequency == frequency && attack == 0.0 && release == 0.0;
    double phase = 0.0; // in turns
    uint32_t noise = 0x2545F491u;
    for (size_t n = 0; n < count; ++n)
    {
        double value;
        if (plain)
            value = std::sin(2.0 * pi * frequency * double(n) / double(rate));
        else
        {
            value = WaveAt(form, phase - std::floor(phase), noise);
            const double t = double(n) / double(rate);
            const double f = count > 1 ? frequency + (endFrequency - frequency) * double(n) / double(count - 1) : frequency;
            phase += f / double(rate);
            double envelope = 1.0;
            if (attack > 0.0 && t < attack)
                envelope = t / attack;
            const double left = double(count - 1 - n) / double(rate);
            if (release > 0.0 && left < release)
                envelope = std::min(envelope, left / release);
            value *= envelope;
        }
        const auto sample = int16_t(std::lround(amplitude * 32767.0 * value));
        bytes[n * 2] = uint8_t(uint16_t(sample) & 0xFF);
        bytes[n * 2 + 1] = uint8_t(uint16_t(sample) >> 8);
    }
    return {rate, std::move(bytes)};
}

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
} // namespace

Json GenerateTone(const GeneratorParameters& parameters) { return Json::binary(MakeTone(parameters).samples); }

// "wavTone": the tone's samples in a mono 16-bit PCM WAV file.
Json GenerateWavTone(const GeneratorParameters& parameters)
{
    ToneRequest tone = MakeTone(parameters);
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    Put32(b, uint32_t(36 + tone.samples.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, uint32_t(tone.rate));
    Put32(b, uint32_t(tone.rate * 2));
    Put16(b, 2);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, uint32_t(tone.samples.size()));
    b.insert(b.end(), tone.samples.begin(), tone.samples.end());
    return Json::binary(std::move(b));
}

// "oggTone": the tone encoded as a mono Ogg Vorbis file (libvorbisenc, quality 0.4).
Json GenerateOggTone(const GeneratorParameters& parameters)
{
    ToneRequest tone = MakeTone(parameters);
    std::vector<float> samples(tone.samples.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(int16_t(uint16_t(tone.samples[2 * i] | tone.samples[2 * i + 1] << 8))) / 32768.0f;
    std::vector<uint8_t> ogg = AudioKit::EncodeOggVorbis(samples, 1, int(tone.rate));
    if (ogg.empty())
        throw ContentError("the Ogg Vorbis encoder refused the tone");
    return Json::binary(std::move(ogg));
}
