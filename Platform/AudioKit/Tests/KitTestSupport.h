// Small sound fixtures made in code: WAV and AIFF files of known samples, tones, and the
// measurements the tests compare (frequency by zero crossings, RMS level).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kittest
{
// Writes the lowest byte first, as RIFF fields need: 0x12345678 becomes 78 56 34 12.
inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Writes the highest byte first, the order AIFF uses: 0x12345678 becomes 12 34 56 78.
inline void PutBE32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}
inline void PutBE16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// A WAV file: `data` holds the sample bytes as stored (8-bit unsigned, others signed LE).
inline std::vector<uint8_t> MakeWav(int bits, int channels, int rate, const std::vector<uint8_t>& data, bool isFloat = false)
{
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The size counts what follows this field: 4 for WAVE, 24 for the fmt chunk with its header, 8
    // for the data header, then the samples.
    Put32(b, uint32_t(36 + data.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    // In a WAV header, format tag 3 means IEEE float and 1 means integer PCM.
    Put16(b, isFloat ? 3 : 1);
    Put16(b, uint16_t(channels));
    Put32(b, uint32_t(rate));
    // Bytes per second: 44100 * 1 * 16 / 8 = 88200 for 16-bit mono.
    Put32(b, uint32_t(rate * channels * bits / 8));
    Put16(b, uint16_t(channels * bits / 8));
    Put16(b, uint16_t(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Copies in host order, so the result is right for MakeWav on a little-endian machine.
inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> d(samples.size() * 2);
    std::memcpy(d.data(), samples.data(), d.size());
    return d;
}

// The phase starts at zero on frame 0 and each channel gets the same value.
inline std::vector<float> Tone(float frequency, int rate, size_t frames, float level, int channels = 1)
{
    std::vector<float> s(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * size_t(channels) + size_t(c)] = level * float(std::sin(2.0 * M_PI * frequency * double(i) / rate));
    return s;
}

// The level must stay within 1, or the scaled value no longer fits 16 bits. A level of 0.5 peaks
// near 16384.
inline std::vector<int16_t> ToneSamples16(float frequency, int rate, size_t frames, float level)
{
    std::vector<int16_t> s(frames);
    std::vector<float> f = Tone(frequency, rate, frames, level);
    for (size_t i = 0; i < frames; ++i)
        s[i] = int16_t(std::lrint(f[i] * 32767.0f));
    return s;
}

// Frequency of a signal by its rising zero crossings (channel `channel` of `stride`).
inline double EstimateFrequency(const std::vector<float>& s, int rate, int stride = 1, int channel = 0)
{
    size_t n = s.size() / size_t(stride);
    long first = -1, last = -1, count = 0;
    for (size_t i = 1; i < n; ++i)
    {
        float a = s[(i - 1) * size_t(stride) + size_t(channel)], b = s[i * size_t(stride) + size_t(channel)];
        // Needs a value below zero first, so leading silence does not count as a crossing, nor
        // does a run of zeros count twice.
        if (a < 0 && b >= 0)
        {
            if (first < 0)
                first = long(i);
            last = long(i);
            ++count;
        }
    }
    // One period needs two crossings; silence or a very short signal gives 0.
    if (count < 2)
        return 0;
    // Crossings bound one period fewer than their number: 11 of them over 1000 frames at 44100
    // give 10 * 44100 / 1000 = 441 Hz.
    return double(count - 1) * rate / double(last - first);
}

// `from` counts frames, not values. If no frame lies past it, the result is 0 and not a division
// by zero.
inline double Rms(const std::vector<float>& s, int stride = 1, int channel = 0, size_t from = 0)
{
    double sum = 0;
    size_t n = 0;
    for (size_t i = from; i * size_t(stride) + size_t(channel) < s.size(); ++i, ++n)
    {
        double x = s[i * size_t(stride) + size_t(channel)];
        sum += x * x;
    }
    return n ? std::sqrt(sum / double(n)) : 0;
}
} // namespace kittest
