// Functions run later: after a delay in game time, repeatedly at a rate, in chosen phases of
// the frame, or not before the next frame. Every call belongs to a target object and is
// dropped, never called, once that object no longer exists.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/PlayerLoop.h" // the phase bits of a call's mode (DelayedCallMode)
#include "Runtime/Utilities/FixedSizeAllocator.h"

#include <map>

using DelayedCallback = void (*)(Object* target, void* userData);
using CleanupUserData = void (*)(void* userData);
using ShouldCancelCall = bool (*)(void* userData, void* matchData);

struct DelayedCall
{
    float time = 0.0f;
    int frame = -1;
    float repeatRate = 0.0f;
    bool repeat = false;
    void* userData = nullptr;
    DelayedCallback call = nullptr;
    CleanupUserData cleanup = nullptr;
    int object = 0;
    int mode = 0;
    int timeStamp = 0;
};

// Nodes of the call list come from one process-wide pool ("mempoolalloc", 32768-byte blocks,
// label PoolAlloc); requests for more than one node go to the general allocator.
template <typename T>
class DelayedCallNodeAllocator
{
public:
    using value_type = T;
    template <typename U>
    struct rebind
    {
        using other = DelayedCallNodeAllocator<U>;
    };
    DelayedCallNodeAllocator() noexcept = default;
    template <typename U>
    DelayedCallNodeAllocator(const DelayedCallNodeAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t count)
    {
        void* p = count == 1 ? Pool().Allocate() : QUARN_MALLOC_ALIGNED(kMemPoolAlloc, count * sizeof(T), 16);
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t count) noexcept
    {
        if (count == 1)
            Pool().Deallocate(p);
        else
            QUARN_FREE(kMemPoolAlloc, p);
    }
    template <typename U>
    bool operator==(const DelayedCallNodeAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const DelayedCallNodeAllocator<U>&) const noexcept
    {
        return false;
    }

    // Gives the pool's blocks back; only while no node is allocated (the manager's destruction).
    static void ReleasePool() { Pool().FreeAllBlocks(); }

private:
    static FixedSizeAllocator& Pool()
    {
        static FixedSizeAllocator pool(false, "mempoolalloc", sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T), 32768,
                                       kMemPoolAlloc);
        return pool;
    }
};

// Where the manager reads the game clock: the time manager's current time and frame count.
struct DelayedCallClock
{
    double (*currentTime)() = nullptr;
    int (*frameCount)() = nullptr;
};
// Null members read the player loop's time manager (0 without one).
void SetDelayedCallClock(const DelayedCallClock& clock);

class DelayedCallManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager, 98, false)
public:
    using Container = std::multimap<float, DelayedCall, std::less<float>,
                                    DelayedCallNodeAllocator<std::pair<const float, DelayedCall>>>;

    DelayedCallManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    ~DelayedCallManager() override;

    virtual void Update(int mask);

    void Schedule(DelayedCallback call, Object* target, float delay, void* userData, float repeatRate, CleanupUserData cleanup,
                  int mode);
    void CancelDelayedCalls(int targetInstanceID, DelayedCallback call, ShouldCancelCall match, void* matchData);
    void CancelDelayedCallsByCallback(int targetInstanceID, DelayedCallback a, DelayedCallback b);
    void ClearAll();
    size_t GetCallCount() const { return m_Calls.size(); }

private:
    Container::iterator Erase(Container::iterator it, bool runCleanup);

    Container m_Calls;
    Container::iterator m_NextIterator = m_Calls.end();
    int m_TimeStamp = 0;
};

DelayedCallManager* GetDelayedCallManagerPtr();
DelayedCallManager& GetDelayedCallManager();

void ScheduleDelayedCall(DelayedCallback call, Object* target, float delay, void* userData, float repeatRate,
                         CleanupUserData cleanup, int mode);
// Destroys the object (guarded) after the delay.
void DestroyObjectDelayed(Object* object, float delay);

void RegisterClassCallbacks_DelayedCallManager();
