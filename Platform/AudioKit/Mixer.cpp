// The software mixer: one block at a time, every live voice is resampled (pitch and Doppler,
// linear interpolation), given its volume, distance gain and pan, and added into its group;
// groups run their DSP chains, take their volume and add into their parents up to the master,
// whose result goes to the output. The DSP clock counts the frames mixed.
#include "Platform/AudioKit/Effects.h"
#include "Platform/AudioKit/KitInternal.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <functional>

namespace AudioKit
{
namespace
{
constexpr float kSpeedOfSound = 340.0f;

void ToFloat(const uint8_t* __restrict src, int format, size_t samples, float* __restrict dst)
{
    switch (format)
    {
    case kFormatPCM8:
        for (size_t i = 0; i < samples; ++i)
            dst[i] = float(int8_t(src[i])) * (1.0f / 128.0f);
        break;
    case kFormatPCM16:
        for (size_t i = 0; i < samples; ++i)
        {
            int16_t v;
            std::memcpy(&v, src + 2 * i, 2);
            dst[i] = float(v) * (1.0f / 32768.0f);
        }
        break;
    case kFormatPCM24:
        for (size_t i = 0; i < samples; ++i)
        {
            const uint8_t* p = src + 3 * i;
            int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            dst[i] = float(v) * (1.0f / 8388608.0f);
        }
        break;
    case kFormatPCM32:
        for (size_t i = 0; i < samples; ++i)
        {
            int32_t v;
            std::memcpy(&v, src + 4 * i, 4);
            dst[i] = float(double(v) * (1.0 / 2147483648.0));
        }
        break;
    case kFormatPCMFloat:
        std::memcpy(dst, src, samples * sizeof(float));
        break;
    default:
        std::memset(dst, 0, samples * sizeof(float));
        break;
    }
}

float Dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector Sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector Cross(const Vector& a, const Vector& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

bool Loops(const VoiceImpl& v) { return (v.mode & (kLoopNormal | kLoopBidi)) != 0; }

// Reads `count` frames of a sample sound from `first` on, as floats; past the end it wraps
// when looping and gives silence otherwise.
void FetchSample(const SoundImpl& s, bool loop, int64_t first, size_t count, float* dst)
{
    size_t ch = size_t(s.channels);
    size_t frameBytes = size_t(BytesPerSample(s.format)) * ch;
    uint64_t frames = s.frames;
    while (count)
    {
        uint64_t at = uint64_t(first);
        if (at >= frames)
        {
            if (loop && frames)
                at %= frames;
            else
            {
                std::memset(dst, 0, count * ch * sizeof(float));
                return;
            }
        }
        size_t run = size_t(std::min<uint64_t>(count, frames - at));
        ToFloat(s.pcm.data() + at * frameBytes, s.format, run * ch, dst);
        dst += run * ch;
        count -= run;
        first = int64_t(at + run);
    }
}
} // namespace

// Stream frames from `first` (counted since the last seek) into dst; decodes ahead as needed.
// Answers false once the stream has ended before `first`.
static void FetchStream(SystemImpl& sys, VoiceImpl& v, uint64_t first, size_t count, float* dst)
{
    SoundImpl& s = *v.sound;
    size_t ch = size_t(s.channels);
    if (first > v.bufferStart)
    {
        uint64_t drop = std::min<uint64_t>(first - v.bufferStart, v.bufferFrames);
        if (drop)
        {
            std::memmove(v.streamBuffer.data(), v.streamBuffer.data() + drop * ch, (v.bufferFrames - drop) * ch * sizeof(float));
            v.bufferFrames -= size_t(drop);
            v.bufferStart += drop;
        }
        if (v.bufferFrames == 0)
            v.bufferStart = first;
    }
    size_t need = size_t(first - v.bufferStart) + count;
    if (v.streamBuffer.size() < need * ch)
        v.streamBuffer.resize(need * ch);
    std::vector<uint8_t>& raw = v.rawScratch;
    int emptyReads = 0;
    v.starved = false;
    while (v.bufferFrames < need && !v.decoderAtEnd && v.active && v.decoder)
    {
        size_t want = need - v.bufferFrames;
        size_t frameBytes = size_t(BytesPerSample(s.format)) * ch;
        raw.resize(want * frameBytes);
        v.inCallback = true;
        size_t got = v.decoder->Read(raw.data(), want);
        v.inCallback = false;
        sys.idle.notify_all();
        if (!v.active || !v.decoder)
            break;
        ToFloat(raw.data(), s.format, got * ch, v.streamBuffer.data() + v.bufferFrames * ch);
        v.bufferFrames += got;
        if (got == 0)
        {
            // A source still waiting for its bytes is not at its end: the rest of this block
            // is silent and the stream goes on from here once they arrive.
            if (v.decoder->Starved())
            {
                v.starved = true;
                break;
            }
            // A looping stream starts over; two empty reads in a row mean it has nothing at all.
            if (Loops(v) && ++emptyReads < 2 && v.decoder->Seek(0))
                continue;
            v.decoderAtEnd = true;
        }
        else
            emptyReads = 0;
    }
    size_t have = v.bufferFrames > size_t(first - v.bufferStart) ? v.bufferFrames - size_t(first - v.bufferStart) : 0;
    size_t copy = std::min(have, count);
    std::memcpy(dst, v.streamBuffer.data() + size_t(first - v.bufferStart) * ch, copy * ch * sizeof(float));
    std::memset(dst + copy * ch, 0, (count - copy) * ch * sizeof(float));
}

// 16-bit mono resampling: frame i reads position at + i * increment (32.32 fixed point), with
// the fraction taken to 24 bits so that the scalar and SSE2 forms compute the same values.
void MixMono16Scalar(const int16_t* pcm, uint64_t at, uint64_t increment, unsigned n, float gainLeft, float gainRight, float* out)
{
    for (unsigned i = 0; i < n; ++i, at += increment)
    {
        const int16_t* a = pcm + (at >> 32);
        float t = float(int32_t(uint32_t(at) >> 8)) * (1.0f / 16777216.0f);
        float a0 = float(a[0]);
        float x = a0 + (float(a[1]) - a0) * t;
        out[2 * i] += x * gainLeft;
        out[2 * i + 1] += x * gainRight;
    }
}

void MixMono16(const int16_t* pcm, uint64_t at, uint64_t increment, unsigned n, float gainLeft, float gainRight, float* out)
{
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(1.0f / 16777216.0f);
    const __m128 gl = _mm_set1_ps(gainLeft), gr = _mm_set1_ps(gainRight);
    unsigned i = 0;
    for (; i + 4 <= n; i += 4)
    {
        uint64_t p0 = at, p1 = at + increment, p2 = at + 2 * increment, p3 = at + 3 * increment;
        at += 4 * increment;
        const int16_t *a0 = pcm + (p0 >> 32), *a1 = pcm + (p1 >> 32), *a2 = pcm + (p2 >> 32), *a3 = pcm + (p3 >> 32);
        __m128 first = _mm_cvtepi32_ps(_mm_setr_epi32(a0[0], a1[0], a2[0], a3[0]));
        __m128 second = _mm_cvtepi32_ps(_mm_setr_epi32(a0[1], a1[1], a2[1], a3[1]));
        __m128i fraction = _mm_setr_epi32(int32_t(uint32_t(p0) >> 8), int32_t(uint32_t(p1) >> 8), int32_t(uint32_t(p2) >> 8), int32_t(uint32_t(p3) >> 8));
        __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(fraction), scale);
        __m128 x = _mm_add_ps(first, _mm_mul_ps(_mm_sub_ps(second, first), t));
        __m128 left = _mm_mul_ps(x, gl), right = _mm_mul_ps(x, gr);
        float* o = out + 2 * size_t(i);
        _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_unpacklo_ps(left, right)));
        _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_unpackhi_ps(left, right)));
    }
    MixMono16Scalar(pcm, at, increment, n - i, gainLeft, gainRight, out + 2 * size_t(i));
#else
    MixMono16Scalar(pcm, at, increment, n, gainLeft, gainRight, out);
#endif
}

// A sample voice's position after a block: wrapped when looping, the end of the voice otherwise.
static void AdvanceSampleVoice(SystemImpl& sys, VoiceImpl& v, double end)
{
    const SoundImpl& s = *v.sound;
    if (end >= double(s.frames))
    {
        if (Loops(v) && s.frames)
            v.position_ = std::fmod(end, double(s.frames));
        else
            sys.EndVoice(v);
    }
    else
        v.position_ = end;
}

// Adds a voice's mixed block (already in `out`, its place in the group's buffer) to the reverb
// zones' send bus.
static void SendToReverb(SystemImpl& sys, const VoiceImpl& v, const float* out, unsigned offset, unsigned n)
{
    if (v.reverbRoom <= -10000 || sys.reverbs.empty())
        return;
    float send = std::pow(10.0f, float(v.reverbRoom) / 2000.0f);
    for (unsigned i = 0; i < n; ++i)
    {
        sys.reverbBus[(offset + i) * 2] += out[2 * i] * send;
        sys.reverbBus[(offset + i) * 2 + 1] += out[2 * i + 1] * send;
    }
}

static void MixVoice(SystemImpl& sys, VoiceImpl& v, float* dst, unsigned frames)
{
    if (!v.active || v.paused)
        return;
    unsigned offset = 0;
    if (v.hasStart && v.startClock > sys.clock)
    {
        if (v.startClock >= sys.clock + frames)
            return;
        offset = unsigned(v.startClock - sys.clock);
    }
    unsigned stopAt = frames;
    if (v.hasEnd)
    {
        if (v.endClock <= sys.clock + offset)
        {
            sys.EndVoice(v);
            return;
        }
        if (v.endClock < sys.clock + frames)
            stopAt = unsigned(v.endClock - sys.clock);
    }
    unsigned n = stopAt - offset;
    if (n == 0)
        return;

    // Gains and pan.
    float gain = v.mute ? 0.0f : v.volume;
    float pan = v.pan;
    double pitch = 1.0;
    if (v.mode & kMode3D)
    {
        gain *= v.distanceGain;
        Vector toSource = Sub(v.position, sys.listenerPosition);
        float distance = std::sqrt(Dot(toSource, toSource));
        float pan3D = 0.0f;
        if (distance > 1e-5f)
        {
            Vector right = Cross(sys.listenerUp, sys.listenerForward);
            float rightLength = std::sqrt(Dot(right, right));
            if (rightLength > 1e-5f)
                pan3D = Dot(toSource, right) / (distance * rightLength);
            // Spread widens the voice: at 180 degrees and beyond it comes from everywhere.
            pan3D *= std::max(0.0f, 1.0f - v.spread / 180.0f);
            // Doppler: u points from the source to the listener.
            float scale = sys.dopplerScale * v.dopplerLevel;
            if (scale > 0)
            {
                Vector u{-toSource.x / distance, -toSource.y / distance, -toSource.z / distance};
                float vs = std::min(Dot(v.velocity, u) * scale, kSpeedOfSound * 0.9f);
                float vl = std::max(Dot(sys.listenerVelocity, u) * scale, -kSpeedOfSound * 8.0f);
                pitch = std::clamp(double(kSpeedOfSound - vl) / double(kSpeedOfSound - vs), 0.05, 10.0);
            }
        }
        pan = std::clamp(v.pan * (1.0f - v.panLevel) + pan3D * v.panLevel, -1.0f, 1.0f);
    }
    float gainLeft = gain * std::min(1.0f, 1.0f - pan);
    float gainRight = gain * std::min(1.0f, 1.0f + pan);
    float* out = dst + size_t(offset) * 2;

    if (v.dsp)
    {
        // A played DSP makes its own signal: its read callback gets silence in.
        DSPImpl& d = *v.dsp;
        sys.dspIn.assign(size_t(n) * 2, 0.0f);
        sys.dspOut.assign(size_t(n) * 2, 0.0f);
        if (d.description.read && !d.bypass)
        {
            DSPState state{&d};
            ++d.busy;
            sys.UnlockForCallback();
            d.description.read(&state, sys.dspIn.data(), sys.dspOut.data(), n, 2, 2);
            sys.RelockAfterCallback();
            --d.busy;
            sys.idle.notify_all();
        }
        for (unsigned i = 0; i < n; ++i)
        {
            out[2 * i] += sys.dspOut[2 * i] * gainLeft;
            out[2 * i + 1] += sys.dspOut[2 * i + 1] * gainRight;
        }
        return;
    }

    SoundImpl& s = *v.sound;
    size_t ch = size_t(s.channels);
    double step = double(v.frequency) / double(sys.sampleRate) * pitch;
    double start = v.position_;
    int64_t base = int64_t(std::floor(start));
    size_t span = size_t(std::floor(start + step * double(n - 1)) - double(base)) + 2;
    // The read position in 32.32 fixed point from the block's first fetched frame (the step is
    // never negative: frequencies are kept at 0 or above).
    double frac0 = start - double(base);
    constexpr double kFixedOne = 4294967296.0;
    uint64_t at = uint64_t(frac0 * kFixedOne);
    const uint64_t increment = uint64_t(step * kFixedOne);
    constexpr float kFixedToFloat = 1.0f / 4294967296.0f;
    float* __restrict mixed = out;

    // 16-bit sample data whose fetched frames lie inside the sound is read where it is.
    if (!v.decoder && s.format == kFormatPCM16 && ch <= 2 && base >= 0 && uint64_t(base) + span <= s.frames)
    {
        const auto* pcm = reinterpret_cast<const int16_t*>(s.pcm.data()) + size_t(base) * ch;
        const float gl = gainLeft * (1.0f / 32768.0f), gr = gainRight * (1.0f / 32768.0f);
        if (ch == 1)
            MixMono16(pcm, at, increment, n, gl, gr, mixed);
        else
            for (unsigned i = 0; i < n; ++i, at += increment)
            {
                const int16_t* a = pcm + (at >> 32) * 2;
                float t = float(uint32_t(at)) * kFixedToFloat;
                float l0 = float(a[0]), r0 = float(a[1]);
                mixed[2 * i] += (l0 + (float(a[2]) - l0) * t) * gl;
                mixed[2 * i + 1] += (r0 + (float(a[3]) - r0) * t) * gr;
            }
        SendToReverb(sys, v, out, offset, n);
        AdvanceSampleVoice(sys, v, start + step * double(n));
        return;
    }

    sys.sourceScratch.resize(span * ch);
    float* src = sys.sourceScratch.data();
    if (v.decoder)
        FetchStream(sys, v, uint64_t(base), span, src);
    else
        FetchSample(s, Loops(v), base, span, src);
    if (!v.active)
        return;

    const float gl = gainLeft, gr = gainRight;
    const float* __restrict in = src;
    if (ch == 1)
    {
        for (unsigned i = 0; i < n; ++i, at += increment)
        {
            const float* a = in + (at >> 32);
            float t = float(uint32_t(at)) * kFixedToFloat;
            float x = a[0] + (a[1] - a[0]) * t;
            mixed[2 * i] += x * gl;
            mixed[2 * i + 1] += x * gr;
        }
    }
    else
    {
        for (unsigned i = 0; i < n; ++i, at += increment)
        {
            const float* a = in + (at >> 32) * ch;
            const float* b = a + ch;
            float t = float(uint32_t(at)) * kFixedToFloat;
            mixed[2 * i] += (a[0] + (b[0] - a[0]) * t) * gl;
            mixed[2 * i + 1] += (a[1] + (b[1] - a[1]) * t) * gr;
        }
    }

    SendToReverb(sys, v, out, offset, n);

    double end = start + step * double(n);
    if (v.decoder)
    {
        // A starved stream waits where its data stops instead of skipping what is late.
        v.position_ = v.starved ? std::max(start, std::min(end, double(v.bufferStart + v.bufferFrames))) : end;
        if (v.decoderAtEnd && uint64_t(end) >= v.bufferStart + v.bufferFrames)
            sys.EndVoice(v);
        else if (Loops(v) && s.frames && v.position_ >= double(s.frames))
        {
            // Positions of a looping stream keep counting; report them within the sound.
        }
    }
    else
        AdvanceSampleVoice(sys, v, end);
}

static void RunChain(SystemImpl& sys, GroupImpl& g, unsigned frames)
{
    // The chain may change while a custom DSP runs outside the lock: walk a copy.
    std::vector<DSPImpl*> chain = g.chain;
    for (DSPImpl* d : chain)
    {
        if (d->released || d->chain != &g || d->bypass)
            continue;
        if (d->effect)
            d->effect->Process(g.buffer.data(), frames);
        else if (d->description.read)
        {
            // The output block starts as a copy of the input: a callback that writes nothing
            // passes the signal through.
            sys.dspIn.assign(g.buffer.begin(), g.buffer.begin() + ptrdiff_t(frames) * 2);
            sys.dspOut = sys.dspIn;
            DSPState state{d};
            ++d->busy;
            sys.UnlockForCallback();
            Result r = d->description.read(&state, sys.dspIn.data(), sys.dspOut.data(), frames, 2, 2);
            sys.RelockAfterCallback();
            --d->busy;
            sys.idle.notify_all();
            if (r == kOK)
                std::copy(sys.dspOut.begin(), sys.dspOut.end(), g.buffer.begin());
        }
    }
}

void SystemImpl::MixBlock(float* out, unsigned frames)
{
    int outChannels = OutputChannels();
    std::unique_lock g(lock);
    if (!initialised || frames == 0)
    {
        std::memset(out, 0, size_t(frames) * size_t(outChannels) * sizeof(float));
        return;
    }
    idle.wait(g, [&] { return !mixing; });
    mixing = true;
    std::vector<std::function<void()>> deferred;
    graveyard = &deferred;

    // Groups in an order where every child comes before its parent.
    std::vector<GroupImpl*> order;
    std::function<void(GroupImpl*)> visit = [&](GroupImpl* grp) {
        for (GroupImpl* c : grp->children)
            visit(c);
        order.push_back(grp);
    };
    visit(master);
    for (GroupImpl* grp : order)
        grp->buffer.assign(size_t(frames) * 2, 0.0f);
    reverbBus.assign(size_t(frames) * 2, 0.0f);

    std::vector<VoiceImpl*> live;
    for (VoiceImpl* v : voices)
        if (v->active)
            live.push_back(v);
    for (VoiceImpl* v : live)
    {
        GroupImpl* grp = v->group && !v->group->released ? v->group : master;
        MixVoice(*this, *v, grp->buffer.data(), frames);
    }

    for (GroupImpl* grp : order)
    {
        if (grp->released)
            continue;
        RunChain(*this, *grp, frames);
        if (grp == master)
            break;
        if (!grp->connected || !grp->parent || grp->parent->released)
            continue;
        float* dst = grp->parent->buffer.data();
        const float* src = grp->buffer.data();
        for (size_t i = 0; i < size_t(frames) * 2; ++i)
            dst[i] += src[i] * grp->volume;
    }

    // Reverb zones: the strongest active zone around the listener shapes the send bus.
    ReverbImpl* zone = nullptr;
    float zoneWeight = 0.0f;
    for (ReverbImpl* r : reverbs)
    {
        if (!r->active)
            continue;
        Vector d = Sub(listenerPosition, r->position);
        float distance = std::sqrt(Dot(d, d));
        float w = distance <= r->minDistance ? 1.0f
                  : distance >= r->maxDistance ? 0.0f
                                                : 1.0f - (distance - r->minDistance) / std::max(r->maxDistance - r->minDistance, 1e-6f);
        if (w > zoneWeight)
        {
            zoneWeight = w;
            zone = r;
        }
    }
    float* mix = master->buffer.data();
    if (zone)
    {
        if (!reverbUnit)
            reverbUnit = CreateEnvironmentReverb(zone->properties, sampleRate);
        else
            SetEnvironmentReverbProperties(*reverbUnit, zone->properties);
        for (float& x : reverbBus)
            x *= zoneWeight;
        reverbUnit->Process(reverbBus.data(), frames); // the bus becomes the reverb's wet signal
        for (size_t i = 0; i < size_t(frames) * 2; ++i)
            mix[i] += reverbBus[i];
    }

    float masterVolume = master->volume;
    for (unsigned i = 0; i < frames; ++i)
    {
        float left = mix[2 * i] * masterVolume, right = mix[2 * i + 1] * masterVolume;
        float* o = out + size_t(i) * size_t(outChannels);
        if (outChannels == 1)
            o[0] = 0.5f * (left + right);
        else
        {
            o[0] = left;
            o[1] = right;
            for (int c = 2; c < outChannels; ++c)
                o[c] = 0.0f;
        }
    }
    if (capture)
    {
        std::vector<int16_t> pcm(size_t(frames) * size_t(outChannels));
        for (size_t i = 0; i < pcm.size(); ++i)
        {
            float x = std::clamp(out[i], -1.0f, 1.0f);
            pcm[i] = int16_t(std::lrint(x * 32767.0f));
        }
        std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), capture);
        capturedFrames += frames;
        UpdateCaptureHeader();
    }
    clock += frames;
    mixing = false;
    graveyard = nullptr;
    for (auto& f : deferred)
        f();
    idle.notify_all();
}
} // namespace AudioKit
