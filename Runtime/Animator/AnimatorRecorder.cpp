#include "Runtime/Animator/AnimatorRecorder.h"

#include "Runtime/Logging/LogAssert.h"

void AnimatorRecorder::Init()
{
    Clear();
    m_Capacity = -1;
}

void AnimatorRecorder::Clear()
{
    for (Frame& frame : m_Frames)
        m_Allocator.Deallocate(frame.snapshot);
    m_Frames.clear();
    m_First = m_Last = m_Current = -1;
}

bool AnimatorRecorder::RecordFrame(float delta, const kinesto::AvatarMemory& memory)
{
    if (m_Capacity == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return false;
    }
    const bool empty = m_First == -1;
    Frame frame;
    frame.time = empty || m_Current < 0 ? 0.0f : m_Frames[size_t(m_Current)].time + delta;
    // The snapshot is a copy of the memory as one block (the records and their pointers into
    // the block), restored by copying it whole.
    const size_t size = kinesto::AvatarMemoryBlockSize(memory);
    if (void* block = m_Allocator.Allocate(size, 16))
    {
        kinesto::memory::InPlaceAllocator place(block, size);
        if (kinesto::CopyAvatarMemory(memory, place))
        {
            frame.snapshot = static_cast<uint8_t*>(block);
            frame.size = uint32_t(size);
        }
        else
            m_Allocator.Deallocate(block);
    }
    if (m_Capacity == 0)
    {
        // An unbounded list: the new frame follows the current one, and frames a seek left
        // after it go, as in a ring, where the new frame becomes the last.
        if (!empty)
            for (size_t i = size_t(m_Current) + 1; i < m_Frames.size(); ++i)
                m_Allocator.Deallocate(m_Frames[i].snapshot);
        if (!empty)
            m_Frames.resize(size_t(m_Current) + 1);
        m_Frames.push_back(frame);
        m_Current = m_Last = int32_t(m_Frames.size()) - 1;
        if (empty)
            m_First = 0;
        return true;
    }
    m_Current = Next(m_Current);
    if (m_Frames.size() < size_t(m_Capacity))
        m_Frames.resize(size_t(m_Capacity));
    if (empty)
        m_First = 0;
    else if (m_Current == m_First)
        m_First = Next(m_First); // the ring is full: the oldest frame gives way
    // The slot may still hold a frame: the oldest of a full ring, or one that a seek back left
    // after the current frame. Its snapshot goes with it.
    m_Allocator.Deallocate(m_Frames[size_t(m_Current)].snapshot);
    m_Last = m_Current;
    m_Frames[size_t(m_Current)] = frame;
    return true;
}

const AnimatorRecorder::Frame* AnimatorRecorder::FindFrame(float time)
{
    if (m_First == -1)
        return nullptr;
    int32_t found = m_First;
    for (int32_t i = m_First;; i = Next(i))
    {
        if (m_Frames[size_t(i)].time <= time)
            found = i;
        if (i == m_Last)
            break;
    }
    m_Current = found;
    return &m_Frames[size_t(found)];
}

float AnimatorRecorder::GetCurrentTime() const { return m_Current < 0 ? -1.0f : m_Frames[size_t(m_Current)].time; }

float AnimatorRecorder::GetStopTime() const { return m_Current < 0 ? -1.0f : m_Frames[size_t(m_Last)].time; }

size_t AnimatorRecorder::GetFrameCount() const { return GetFrames().size(); }

std::vector<const AnimatorRecorder::Frame*> AnimatorRecorder::GetFrames() const
{
    std::vector<const Frame*> frames;
    if (m_First == -1)
        return frames;
    for (int32_t i = m_First;; i = Next(i))
    {
        frames.push_back(&m_Frames[size_t(i)]);
        if (i == m_Last)
            break;
    }
    return frames;
}
