// WWW::CallWhenDone lives with the delayed calls it schedules, so the download base stays
// below the game code.
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Misc/WWW.h"

namespace
{
struct WhenDone
{
    WWW* download;
    WWW::DoneCallback callback;
    WWW::DoneCleanup cleanup;
    void* userData;
};

bool IsThisCall(void* userData, void* match) { return userData == match; }

void CleanupWhenDone(void* data)
{
    auto* entry = static_cast<WhenDone*>(data);
    entry->download->Release();
    if (entry->cleanup)
        entry->cleanup(entry->userData);
    delete entry;
}

void CheckWhenDone(Object* owner, void* data)
{
    auto* entry = static_cast<WhenDone*>(data);
    if (!entry->download->IsDone())
        return;
    entry->callback(owner, entry->userData);
    // Cancelling runs the clean-up of the re-queued entry.
    GetDelayedCallManager().CancelDelayedCalls(owner->GetInstanceID(), CheckWhenDone, IsThisCall, entry);
}
} // namespace

void WWW::CallWhenDone(DoneCallback callback, Object* owner, void* userData, DoneCleanup cleanup)
{
    Retain();
    auto* entry = new WhenDone{this, callback, cleanup, userData};
    // Checked after Update and after LateUpdate, not before the next frame (a negative rate is
    // always due again).
    ScheduleDelayedCall(CheckWhenDone, owner, 0.0f, entry, -1.0f, CleanupWhenDone, kRunDynamicFrameRate | kWaitForNextFrame);
}

WWW::DoneCallback WWW::GetCallWhenDoneCheck() { return CheckWhenDone; }
