/*
 * Keeps calls in a multimap sorted by due time and runs the due ones from the front. Schedule
 * turns a delay into an absolute time and stamps the entry with the current pass. Update holds its
 * place in m_NextIterator, which Erase and ClearAll keep valid, so a callback may schedule, cancel
 * or clear during the walk. Targets are stored as instance IDs and looked up just before the call.
 */
#include "Runtime/GameCode/CallDelayed.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TimeManager.h"

#include <cmath>

namespace
{
DelayedCallClock g_Clock;

double CurrentTime()
{
    if (g_Clock.currentTime)
        return g_Clock.currentTime();
    const TimeManager* time = GetPlayerLoopContext().time;
    return time ? time->GetCurTime() : 0.0;
}

int FrameCount()
{
    if (g_Clock.frameCount)
        return g_Clock.frameCount();
    const TimeManager* time = GetPlayerLoopContext().time;
    return time ? time->GetFrameCount() : 0;
}

void DestroyTargetCallback(Object* target, void*) { DestroyObjectChecked(target, false); }
} // namespace

void SetDelayedCallClock(const DelayedCallClock& clock) { g_Clock = clock; }

// The node pool outlives the manager (it is a process-wide static); its blocks are given back
// here, while the memory manager is still up, rather than at the process's static destruction.
DelayedCallManager::~DelayedCallManager()
{
    // The nodes must go before the pool does: m_Calls itself is destroyed only after this body.
    ClearAll();
    // Each node type has its own static pool, so the allocator is rebound to the tree's node type
    // to reach the one in use.
    Container::allocator_type::rebind<std::_Rb_tree_node<Container::value_type>>::other::ReleasePool();
}

void DelayedCallManager::Schedule(DelayedCallback call, Object* target, float delay, void* userData, float repeatRate,
                                  CleanupUserData cleanup, int mode)
{
    DelayedCall entry;
    // A delay that is not a number (a script's 0 / 0) would give a due time that compares
    // false with every other: the ordering breaks, and the walk stops at the entry for good,
    // so no delayed call, coroutine step or script Start would run again. It counts as none.
    if (std::isnan(delay))
        delay = 0.0f;
    // An immediate call sorts before the calls due now.
    if (delay == 0.0f)
        delay = -1.0f;
    // At time 10 a delay of 0.5 gives key 10.5, and a delay of 0 gives 9.
    entry.time = float(CurrentTime() + double(delay));
    // In frame 7 the flag holds the entry back until frame 8; -1 sets no limit.
    entry.frame = (mode & kWaitForNextFrame) ? FrameCount() + 1 : -1;
    entry.repeatRate = repeatRate;
    entry.repeat = repeatRate != 0.0f;
    entry.userData = userData;
    entry.call = call;
    entry.cleanup = cleanup;
    entry.object = target ? target->GetInstanceID() : 0;
    entry.mode = mode;
    // During Update this equals the running pass's stamp, so a call scheduled by a callback waits
    // for a later pass. Otherwise a callback that reschedules itself with no delay would keep the
    // walk going forever.
    entry.timeStamp = m_TimeStamp;
    // upper_bound places the entry after those with the same time, so equal times run in the order
    // they were scheduled.
    m_Calls.emplace_hint(m_Calls.upper_bound(entry.time), entry.time, entry);
}

DelayedCallManager::Container::iterator DelayedCallManager::Erase(Container::iterator it, bool runCleanup)
{
    // Update would otherwise continue from an erased node.
    if (it == m_NextIterator)
        ++m_NextIterator;
    // Read before the erase destroys the node that holds them.
    void* userData = it->second.userData;
    CleanupUserData cleanup = it->second.cleanup;
    Container::iterator next = m_Calls.erase(it);
    if (runCleanup && cleanup && userData)
        cleanup(userData);
    return next;
}

void DelayedCallManager::Update(int mask)
{
    const float now = float(CurrentTime());
    const int frame = FrameCount();
    const int stamp = ++m_TimeStamp;
    Container::iterator it = m_Calls.begin();
    while (it != m_Calls.end() && it->first <= now)
    {
        m_NextIterator = std::next(it);
        DelayedCall& entry = it->second;
        // Three reasons to leave an entry in place: its phase is not in the mask, it was scheduled
        // during this pass, or its frame has not come.
        if ((entry.mode & mask) == 0 || entry.timeStamp == stamp || entry.frame > frame)
        {
            it = m_NextIterator;
            continue;
        }
        Object* target = LookupInstanceIDNoLock(entry.object);
        if (!target)
        {
            Erase(it, true);
            // Read again after the erase, since Erase or the cleanup may have moved it.
            it = m_NextIterator;
            continue;
        }
        if (!entry.repeat)
        {
            // The entry is removed before the call, so a callback that cancels itself finds
            // nothing and the user data is cleaned up once, below.
            const DelayedCall call = entry;
            Erase(it, false);
            call.call(target, call.userData);
            if (call.cleanup && call.userData)
                call.cleanup(call.userData);
        }
        else
        {
            DelayedCall copy = entry;
            // Counts from the due time, not from now, so a late run does not shift the schedule:
            // due at 1.0 with rate 0.5 and run at 1.2, it is next due at 1.5.
            copy.time += copy.repeatRate;
            if (copy.mode & kWaitForNextFrame)
                copy.frame = frame + 1;
            // The next run is entered before the call, so the callback can cancel its own
            // repetition. The user data passes to the new entry, hence no cleanup for the old one.
            m_Calls.emplace_hint(m_Calls.upper_bound(copy.time), copy.time, copy);
            Erase(it, false);
            copy.call(target, copy.userData);
        }
        it = m_NextIterator;
    }
    m_NextIterator = m_Calls.end();
}

void DelayedCallManager::CancelDelayedCalls(int targetInstanceID, DelayedCallback call, ShouldCancelCall match, void* matchData)
{
    for (Container::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        const DelayedCall& entry = it->second;
        // Without a `match` function, every call of this callback on the target is cancelled.
        if (entry.object == targetInstanceID && entry.call == call && (!match || match(entry.userData, matchData)))
            it = Erase(it, true);
        else
            ++it;
    }
}

void DelayedCallManager::CancelDelayedCallsByCallback(int targetInstanceID, DelayedCallback a, DelayedCallback b)
{
    for (Container::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        const DelayedCall& entry = it->second;
        if (entry.object == targetInstanceID && (entry.call == a || entry.call == b))
            it = Erase(it, true);
        else
            ++it;
    }
}

void DelayedCallManager::ClearAll()
{
    for (auto& entry : m_Calls)
        if (entry.second.cleanup && entry.second.userData)
            entry.second.cleanup(entry.second.userData);
    m_Calls.clear();
    // A pass in progress finds the end here and stops.
    m_NextIterator = m_Calls.end();
}

DelayedCallManager* GetDelayedCallManagerPtr() { return static_cast<DelayedCallManager*>(GetGlobalManagerPointer(kDelayedCallManager)); }
// Needs the manager to exist; the pointer form can be tested for null first.
DelayedCallManager& GetDelayedCallManager() { return *GetDelayedCallManagerPtr(); }

void ScheduleDelayedCall(DelayedCallback call, Object* target, float delay, void* userData, float repeatRate,
                         CleanupUserData cleanup, int mode)
{
    GetDelayedCallManager().Schedule(call, target, delay, userData, repeatRate, cleanup, mode);
}

void DestroyObjectDelayed(Object* object, float delay)
{
    // Either phase may run it, whichever comes first once it is due.
    ScheduleDelayedCall(DestroyTargetCallback, object, delay, nullptr, 0.0f, nullptr, kRunFixedFrameRate | kRunDynamicFrameRate);
}

namespace
{
void RegisterClass_DelayedCallManager() { RegisterObjectClass<DelayedCallManager>(); }
} // namespace

void RegisterClassCallbacks_DelayedCallManager()
{
    RegisterClassCallbacks(98, RegisterClass_DelayedCallManager, nullptr, nullptr, nullptr);
}
