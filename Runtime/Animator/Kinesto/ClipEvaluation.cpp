/*
 * Turns a clip's three curve stores into floats for one moment in time, either all at once or one
 * curve by its index. Streamed curves need state between calls: a seek copies the latest key of
 * each curve into the memory, and the samplers evaluate those cached cubics; dense and constant
 * values come from the clip alone. A ClipMemory therefore belongs to the clip it was created for.
 * CheckClipMuscleConstant compares the stored counts with one another, and the samplers rely on
 * their agreeing.
 */
#include "Runtime/Animator/Kinesto/ClipEvaluation.h"

#include "Runtime/Animator/Kinesto/ClipMuscle.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace kinesto
{
namespace
{
// Horner form of a cubic in d, which is measured from the key's own time, not from the start of
// the clip. A key at time 1 with c2 = 2, c3 = 5 and the rest 0 gives 6 at t = 1.5.
float Cubic(const StreamedCurveKey& key, float t)
{
    const float d = t - key.time;
    return ((key.c0 * d + key.c1) * d + key.c2) * d + key.c3;
}

// The stream mixes integers and floats in 32-bit words; copying the bits reads a float without
// breaking the aliasing rules.
float Word(const uint32_t* data, uint32_t index)
{
    float v;
    std::memcpy(&v, data + index, 4);
    return v;
}

// The number of floats a value of this kind takes in the curve array.
uint32_t CurveWidth(uint32_t type)
{
    switch (type)
    {
    case kPositionType:
    case kScaleType:
        return 3;
    case kQuaternionType:
        return 4;
    default:
        return 1;
    }
}

// Always false, so that a check can return it directly. Both numbers are passed as unsigned long
// long, so a format may use only %llu, at most twice.
bool FailClip(std::string* why, const char* format, uint64_t a = 0, uint64_t b = 0)
{
    if (why)
    {
        char text[256];
        std::snprintf(text, sizeof(text), format, (unsigned long long)a, (unsigned long long)b);
        *why = text;
    }
    return false;
}
} // namespace

bool CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& allocator)
{
    memory = StreamedClipMemory();
    // Minus infinity lies before every finite time, so the first seek to one can't take the early
    // exit for an unchanged time.
    memory.m_Time = -std::numeric_limits<float>::infinity();
    if (clip.curveCount == 0)
        return true;
    memory.m_Keys = allocator.ConstructArray<StreamedCurveKey>(clip.curveCount, 4);
    memory.m_KeyCount = memory.m_Keys ? clip.curveCount : 0;
    return memory.m_Keys != nullptr;
}

void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& allocator)
{
    if (memory.m_Keys)
        allocator.Deallocate(memory.m_Keys);
    memory.m_Keys = nullptr;
    memory.m_KeyCount = 0;
}

ClipMemory* CreateClipMemory(const Clip& clip, int32_t totalCurveCount, memory::Allocator& allocator)
{
    ClipMemory* memory = allocator.Construct<ClipMemory>();
    if (!memory)
        return nullptr;
    if (!CreateStreamedClipMemory(clip.m_StreamedClip, memory->m_StreamedClipCache, allocator))
    {
        allocator.Deallocate(memory);
        return nullptr;
    }
    // Signed 64-bit, so that a total smaller than the two stores goes negative instead of
    // wrapping. With 10 curves in all, 4 streamed and 3 dense, rest is 3; a constant store of 2
    // then limits the count to 2.
    const int64_t rest = int64_t(totalCurveCount) - int64_t(clip.m_StreamedClip.curveCount) - int64_t(clip.m_DenseClip.m_CurveCount);
    // Never more constants than the constant store holds.
    memory->m_ConstantValueCount = rest <= 0 ? 0 : uint32_t(std::min<int64_t>(rest, clip.m_ConstantClip.curveCount));
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    DestroyStreamedClipMemory(memory->m_StreamedClipCache, allocator);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(uint32_t count, memory::Allocator& allocator)
{
    // Header and values share one block, so a single Deallocate frees both. The floats are not
    // initialised and hold nothing useful until an evaluation fills them.
    void* block = allocator.Allocate(sizeof(ClipOutput) + sizeof(float) * count, 16);
    if (!block)
        return nullptr;
    auto* output = new (block) ClipOutput();
    output->m_Count = count;
    output->m_CurveValues = count ? reinterpret_cast<float*>(output + 1) : nullptr;
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output)
        allocator.Deallocate(output);
}

void SeekStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float time)
{
    if (time == memory.m_Time)
        return;
    if (memory.m_Time > time)
    {
        memory.m_Time = -std::numeric_limits<float>::infinity();
        memory.m_ReadOffset = 0;
    }
    const uint32_t* data = clip.data.Get();
    const uint32_t words = clip.dataSize;
    uint32_t at = memory.m_ReadOffset / 4;
    // A frame: time, key count, then five words per key. Stop at the stream's end and at a
    // frame that does not fit in it.
    while (data && at + 2 <= words)
    {
        const float frameTime = Word(data, at);
        // Written as a negation so that a NaN frame time also ends the loop. The frame stays
        // unread, and the next seek resumes at it.
        if (!(frameTime <= time))
            break;
        const uint32_t count = data[at + 1];
        // Dividing the words left avoids the overflow that 5 * count could have with a damaged
        // count. With 12 words left, (12 - 2) / 5 allows 2 keys.
        if (count > (words - at - 2) / 5)
            break;
        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t* key = data + at + 2 + 5 * k;
            const uint32_t curve = key[0];
            // Only the key is skipped: the position still moves past it below, so later frames
            // stay in step.
            if (curve >= memory.m_KeyCount)
                continue;
            StreamedCurveKey& entry = memory.m_Keys[curve];
            entry.time = frameTime;
            entry.c0 = Word(key, 1);
            entry.c1 = Word(key, 2);
            entry.c2 = Word(key, 3);
            entry.c3 = Word(key, 4);
        }
        at += 2 + 5 * count;
    }
    // The offset is kept in bytes while the loop counts words, hence the factor 4 here and where
    // the seek begins.
    memory.m_Time = time;
    memory.m_ReadOffset = at * 4;
}

void SampleStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* destination)
{
    SeekStreamedClip(clip, memory, time);
    for (uint32_t n = 0; n < memory.m_KeyCount; ++n)
        destination[n] = Cubic(memory.m_Keys[n], time);
}

float SampleStreamedClipCurve(const StreamedClip& clip, StreamedClipMemory& memory, uint32_t curve, float time)
{
    SeekStreamedClip(clip, memory, time);
    return curve < memory.m_KeyCount ? Cubic(memory.m_Keys[curve], time) : 0.0f;
}

DenseClipFrames GetDenseClipFrames(const DenseClip& clip, float time)
{
    DenseClipFrames frames;
    if (clip.m_FrameCount <= 0 || clip.m_SampleArray.IsNull())
        return frames;
    // The position in frames: at 30 samples a second from time 0, time 0.05 gives x = 1.5, so
    // frames 1 and 2 are mixed half and half.
    const float x = (time - clip.m_BeginTime) * clip.m_SampleRate;
    float integral = 0;
    frames.fraction = std::modf(x, &integral);
    const int64_t last = clip.m_FrameCount - 1;
    // Converting a float outside the range of int64_t is undefined, so the value is limited first.
    // Both frame indices are then held in 0..last; beyond the final frame they coincide, and the
    // last sample is held.
    int64_t k = std::isfinite(integral) ? int64_t(std::fmax(std::fmin(integral, 1e9f), -1e9f)) : 0;
    const int64_t a = k < 0 ? 0 : (k > last ? last : k);
    const int64_t b = k + 1 < 0 ? 0 : (k + 1 > last ? last : k + 1);
    frames.a = clip.m_SampleArray.Get() + a * clip.m_CurveCount;
    frames.b = clip.m_SampleArray.Get() + b * clip.m_CurveCount;
    return frames;
}

void SampleDenseClip(const DenseClip& clip, float time, float* destination)
{
    const DenseClipFrames f = GetDenseClipFrames(clip, time);
    for (uint32_t c = 0; c < clip.m_CurveCount; ++c)
        destination[c] = f.a ? f.a[c] + (f.b[c] - f.a[c]) * f.fraction : 0.0f;
}

float SampleDenseClipCurve(const DenseClip& clip, uint32_t curve, float time)
{
    const DenseClipFrames f = GetDenseClipFrames(clip, time);
    return f.a && curve < clip.m_CurveCount ? f.a[curve] + (f.b[curve] - f.a[curve]) * f.fraction : 0.0f;
}

void SampleConstantClip(const ConstantClip& clip, uint32_t count, float* destination)
{
    if (count > clip.curveCount)
        count = clip.curveCount;
    if (count)
        std::memcpy(destination, clip.data.Get(), sizeof(float) * count);
}

float SampleConstantClipCurve(const ConstantClip& clip, uint32_t index) { return index < clip.curveCount ? clip.data[index] : 0.0f; }

// The output must have room for the streamed, dense and constant values together; each store's
// count fixes where the next one begins.
void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output)
{
    float* out = output.m_CurveValues;
    if (clip.m_StreamedClip.curveCount)
    {
        SampleStreamedClip(clip.m_StreamedClip, memory.m_StreamedClipCache, input.m_Time, out);
        out += clip.m_StreamedClip.curveCount;
    }
    if (clip.m_DenseClip.m_CurveCount)
    {
        SampleDenseClip(clip.m_DenseClip, input.m_Time, out);
        out += clip.m_DenseClip.m_CurveCount;
    }
    if (memory.m_ConstantValueCount)
        SampleConstantClip(clip.m_ConstantClip, memory.m_ConstantValueCount, out);
}

float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, uint32_t index)
{
    // With 4 streamed and 3 dense curves, index 8 gives j = 4, past the dense ones, so it reads
    // constant 1. Each subtraction follows a failed less-than test and so can't wrap.
    if (index < clip.m_StreamedClip.curveCount)
        return SampleStreamedClipCurve(clip.m_StreamedClip, memory.m_StreamedClipCache, index, input.m_Time);
    const uint32_t j = index - clip.m_StreamedClip.curveCount;
    if (j < clip.m_DenseClip.m_CurveCount)
        return SampleDenseClipCurve(clip.m_DenseClip, j, input.m_Time);
    return SampleConstantClipCurve(clip.m_ConstantClip, j - clip.m_DenseClip.m_CurveCount);
}

bool CheckClipMuscleConstant(const ClipMuscleConstant& constant, std::string* why)
{
    const Clip* clip = constant.m_Clip.Get();
    if (!clip)
        return FailClip(why, "it has no curves record");
    const ValueArrayConstant* binding = clip->m_Binding.Get();
    // The curve values the binding names: a position or scale takes three, a rotation four.
    uint64_t curves = 0;
    // A position, a rotation and a plain value add up to 3 + 4 + 1 = 8 curves.
    if (binding)
        for (uint32_t i = 0; i < binding->m_Count; ++i)
            curves += CurveWidth(binding->m_ValueArray[i].m_Type);
    const DenseClip& dense = clip->m_DenseClip;
    const uint64_t streamedAndDense = uint64_t(clip->m_StreamedClip.curveCount) + dense.m_CurveCount;
    // Has to come before the constant check, whose unsigned subtraction would otherwise wrap.
    if (streamedAndDense > curves)
        return FailClip(why, "it stores %llu curves but names %llu", streamedAndDense, curves);
    // The sign is tested first, since the cast would turn a negative frame count into a huge one.
    // The 64-bit product can't overflow.
    if (dense.m_FrameCount < 0 || uint64_t(dense.m_SampleArraySize) != uint64_t(uint32_t(dense.m_FrameCount)) * dense.m_CurveCount)
        return FailClip(why, "its dense store holds %llu samples, not frames times curves (%llu)", dense.m_SampleArraySize,
                    uint64_t(uint32_t(dense.m_FrameCount > 0 ? dense.m_FrameCount : 0)) * dense.m_CurveCount);
    if (clip->m_ConstantClip.curveCount < curves - streamedAndDense)
        return FailClip(why, "its constant store holds %llu values for %llu curves", clip->m_ConstantClip.curveCount, curves - streamedAndDense);
    // Built-in values and value deltas go by curve (one float each), as the samples do.
    for (int32_t index : constant.m_IndexArray)
        if (index != -1 && (index < 0 || uint64_t(uint32_t(index)) >= curves))
            return FailClip(why, "a built-in value names curve %llu of %llu", uint64_t(uint32_t(index)), curves);
    if (constant.m_ValueArrayDeltaCount && constant.m_ValueArrayDeltaCount != curves)
        return FailClip(why, "it has %llu value deltas for %llu curves", constant.m_ValueArrayDeltaCount, curves);
    return true;
}
} // namespace kinesto
