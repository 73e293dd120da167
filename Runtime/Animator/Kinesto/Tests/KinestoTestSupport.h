// What the Kinesto tests share: an allocator that runs out on purpose and builders of small
// muscle clips.
#pragma once

#include "Runtime/Animator/Kinesto/ClipMuscle.h"
#include "Runtime/Animator/Kinesto/Memory.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace kinesto
{
// Each lane of a within `tolerance` of b's.
inline void ExpectNear(float4 a, float4 b, float tolerance, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " lane " << i;
}

// Serves a set number of requests (from the heap, or from `backing`), then refuses; counts
// what is still held.
class LimitedAllocator final : public memory::Allocator
{
public:
    explicit LimitedAllocator(int budget, memory::Allocator* backing = nullptr) : m_Backing(backing ? *backing : m_Heap), m_Budget(budget) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        if (m_Budget-- <= 0)
            return nullptr;
        void* p = m_Backing.Allocate(size, alignment);
        m_Live += p != nullptr;
        return p;
    }
    void Deallocate(void* pointer) override
    {
        m_Live -= pointer != nullptr;
        m_Backing.Deallocate(pointer);
    }
    int Live() const { return m_Live; }

private:
    memory::KinestoAllocator m_Heap{kMemAnimation};
    memory::Allocator& m_Backing;
    int m_Budget;
    int m_Live = 0;
};

// A muscle clip of dense curves only, bound by `types` (one entry per value): frame k holds the
// curve values of time k / rate. It lasts `stop` seconds and loops when asked.
inline ClipMuscleConstant* MakeDenseMuscleClip(memory::Allocator& a, std::initializer_list<uint32_t> types,
                                               const std::vector<std::vector<float>>& frames, float rate, float stop, bool loop)
{
    ClipMuscleConstant* m = CreateClipMuscleConstant(a);
    Clip* clip = a.Construct<Clip>(16);
    const std::vector<uint32_t> kinds(types);
    ValueArrayConstant* binding = CreateValueArrayConstantFromTypes(kinds.data(), uint32_t(kinds.size()), a);
    const uint32_t curves = frames.empty() ? 0 : uint32_t(frames[0].size());
    float* samples = a.ConstructArray<float>(curves * frames.size());
    for (size_t f = 0; f < frames.size(); ++f)
        for (uint32_t c = 0; c < curves; ++c)
            samples[f * curves + c] = frames[f][c];
    DenseClip& dense = clip->m_DenseClip;
    dense.m_FrameCount = int32_t(frames.size());
    dense.m_CurveCount = curves;
    dense.m_SampleRate = rate;
    dense.m_SampleArray.Set(samples);
    dense.m_SampleArraySize = curves * uint32_t(frames.size());
    clip->m_Binding.Set(binding);
    m->m_Clip.Set(clip);
    m->m_StopTime = stop;
    m->m_LoopTime = loop;
    return m;
}
} // namespace kinesto
