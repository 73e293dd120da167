// The history an Animator can keep of its persistent state, one snapshot per evaluation, and
// play back forwards or backwards. A snapshot is a copy of the Animator's avatar memory and
// everything below it as one block (kinesto::CopyAvatarMemory), so a frame is restored by
// copying the block whole. With a capacity above 0 the frames form a ring of that many (the oldest
// goes), with 0 an unbounded list; -1 (the start) means no frame storage and recording fails.
// Nothing in the engine sets the Animator's recorder mode or capacity: the owner of an Animator
// does. Main thread only.
#pragma once

#include "Runtime/Animator/Kinesto/Memory.h"
#include "Runtime/Animator/Kinesto/RuntimeRecords.h"

#include <cstdint>
#include <vector>

class AnimatorRecorder
{
public:
    struct Frame
    {
        uint8_t* snapshot = nullptr; // none when its block could not be had
        uint32_t size = 0;
        float time = 0;
        // The copy of the avatar memory the block starts with.
        const kinesto::AvatarMemory* GetMemory() const { return reinterpret_cast<const kinesto::AvatarMemory*>(snapshot); }
    };

    AnimatorRecorder() { Init(); }
    ~AnimatorRecorder() { Clear(); }
    AnimatorRecorder(const AnimatorRecorder&) = delete;
    AnimatorRecorder& operator=(const AnimatorRecorder&) = delete;

    // No storage, no frames.
    void Init();
    void SetCapacity(int32_t capacity)
    {
        Clear();
        m_Capacity = capacity < -1 ? -1 : capacity;
    }
    int32_t GetCapacity() const { return m_Capacity; }

    // A frame `delta` after the current one (the first at 0). False, with a warning, without
    // frame storage.
    bool RecordFrame(float delta, const kinesto::AvatarMemory& memory);
    // The last frame not after `time` (the first when `time` is before it), made current; none
    // when empty.
    const Frame* FindFrame(float time);
    // The current frame's time, and the newest frame's; -1 without a current frame.
    float GetCurrentTime() const;
    float GetStopTime() const;
    size_t GetFrameCount() const;
    // The frames oldest first.
    std::vector<const Frame*> GetFrames() const;

private:
    void Clear();
    int32_t Next(int32_t index) const { return m_Capacity > 0 ? (index + 1) % m_Capacity : index + 1; }

    std::vector<Frame> m_Frames;
    int32_t m_Capacity = -1;
    int32_t m_First = -1;
    int32_t m_Last = -1;
    int32_t m_Current = -1;
    kinesto::memory::KinestoAllocator m_Allocator{kMemAnimation};
};
