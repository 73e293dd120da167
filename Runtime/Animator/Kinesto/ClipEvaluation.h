// Clip evaluation: samples a muscle clip at a time into one flat array of floats, one per
// curve, in the order streamed curves, dense curves, constant curves. Streamed curves are read
// forward through a per-clip cache, so that sampling at increasing times touches each key once;
// a smaller time rewinds to the start of the stream. The stream comes from a file: the reader
// never reads past its end and skips keys of curves that do not exist. Sampling allocates
// nothing; a clip constant is shared read-only, each Animator has its own memory.
#pragma once

#include "Runtime/Animator/Kinesto/Clip.h"

#include <string>

namespace kinesto
{
struct ClipMuscleConstant;

struct StreamedCurveKey
{
    float time = 0;
    float c0 = 0, c1 = 0, c2 = 0, c3 = 0;
};

struct StreamedClipMemory
{
    StreamedCurveKey* m_Keys = nullptr;
    uint32_t m_KeyCount = 0;
    float m_Time = 0;          // -infinity when new
    uint32_t m_ReadOffset = 0; // bytes from the start of the stream: the first frame not read
};

struct ClipMemory
{
    StreamedClipMemory m_StreamedClipCache;
    uint32_t m_ConstantValueCount = 0;
};

struct ClipInput
{
    float m_Time = 0;
};

struct ClipOutput
{
    uint32_t m_Count = 0;
    float* m_CurveValues = nullptr;
};

bool CreateStreamedClipMemory(const StreamedClip& clip, StreamedClipMemory& memory, memory::Allocator& allocator);
void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& allocator);
// `totalCurveCount` counts the curves of all three stores; the rest after the streamed and dense
// ones come from the constant store.
ClipMemory* CreateClipMemory(const Clip& clip, int32_t totalCurveCount, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(uint32_t count, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output);
float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, uint32_t index);

void SeekStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float time);
void SampleStreamedClip(const StreamedClip& clip, StreamedClipMemory& memory, float time, float* destination);
float SampleStreamedClipCurve(const StreamedClip& clip, StreamedClipMemory& memory, uint32_t curve, float time);

struct DenseClipFrames
{
    const float* a = nullptr;
    const float* b = nullptr;
    float fraction = 0;
};
DenseClipFrames GetDenseClipFrames(const DenseClip& clip, float time);
void SampleDenseClip(const DenseClip& clip, float time, float* destination);
float SampleDenseClipCurve(const DenseClip& clip, uint32_t curve, float time);
void SampleConstantClip(const ConstantClip& clip, uint32_t count, float* destination);
float SampleConstantClipCurve(const ConstantClip& clip, uint32_t index);

// The checks a muscle clip read from a file must pass before it is played: its curves are all
// named by its binding, the dense samples are frames × curves, the constants cover the curves
// the other stores leave, every index of a built-in value names a curve, and the value deltas
// are none or one per curve.
bool CheckClipMuscleConstant(const ClipMuscleConstant& constant, std::string* why);
} // namespace kinesto
