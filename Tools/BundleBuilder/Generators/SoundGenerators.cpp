// Sounds made from parameters: 16-bit signed little-endian mono samples.
#include "Tools/BundleBuilder/ContentGenerators.h"

#include <cmath>
#include <cstring>

// "tone": {"sampleRate", "frequency", "seconds", "amplitude"}. A sine starting at phase 0,
// round(sampleRate × seconds) samples, each round(amplitude × 32767 × sin(2π f n / rate)).
Json GenerateTone(const GeneratorParameters& parameters)
{
    const int64_t rate = parameters.Integer("sampleRate", 1000, 192000);
    const double frequency = parameters.Real("frequency", 0.0, double(rate) / 2.0);
    const double seconds = parameters.Real("seconds", 0.0, 60.0);
    const double amplitude = parameters.Real("amplitude", 0.0, 1.0);
    const size_t count = size_t(std::llround(double(rate) * seconds));
    std::vector<uint8_t> bytes(count * 2);
    const double pi = std::acos(-1.0);
    for (size_t n = 0; n < count; ++n)
    {
        const auto sample = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * pi * frequency * double(n) / double(rate))));
        bytes[n * 2] = uint8_t(uint16_t(sample) & 0xFF);
        bytes[n * 2 + 1] = uint8_t(uint16_t(sample) >> 8);
    }
    return Json::binary(std::move(bytes));
}
