/*
 * Tests delayed calls against a clock that the tests control: the manager reads g_Time and
 * g_Frame, so time stands still until a test changes it. The fixture installs a new
 * DelayedCallManager for each test, and Frame() moves the frame number on and runs the phases in
 * order. Calls and phase markers go into the same shared journal, so the position of a name among
 * the markers tells in which phase it ran. A separate counter records how often user data was
 * released.
 */
#include "Runtime/GameCode/Tests/SceneTestEnvironment.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GameCode/GameCodePlayerLoop.h"

#include <limits>

using namespace SceneTest;

namespace
{
double g_Time = 0.0;
int g_Frame = 0;

std::vector<std::string>& Calls() { return Journal(); }

// The text is read only when the call runs, so the pointer passed as user data must still be valid
// then; the tests pass string literals.
void Record(Object*, void* userData) { Calls().push_back(static_cast<const char*>(userData)); }

int g_Cleanups = 0;
void CountCleanup(void*) { ++g_Cleanups; }

class DelayedCalls : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Time = 10.0;
        g_Frame = 1;
        g_Cleanups = 0;
        // The lambdas read the globals on every call, so a test can move time by assigning g_Time
        // without setting the clock again.
        SetDelayedCallClock({[] { return g_Time; }, [] { return g_Frame; }});
        manager = static_cast<DelayedCallManager*>(Object::CreateByClassID(98, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kDelayedCallManager, manager);
        target = MakeGameObject("target", {4});
        // Kept separately because a test may destroy the target, after which its id can no longer
        // be read through the pointer.
        targetInstanceID = target->GetInstanceID();
        Calls().clear();
    }
    void TearDown() override
    {
        DestroySingleObject(manager);
        EXPECT_EQ(GetDelayedCallManagerPtr(), nullptr); // the destructor emptied the slot
        // Looks the target up by the stored id, so a pointer to a destroyed object is never
        // followed.
        if (LookupInstanceID(targetID()))
            DestroyObjectChecked(target, false);
        SetDelayedCallClock({});
    }
    int targetID() const { return targetInstanceID; }
    // A null object means the fixture's target. The const_cast only satisfies the void* parameter,
    // as Record does not write through it.
    void Schedule(const char* name, float delay, int mode, float rate = 0.0f, Object* on = nullptr)
    {
        ScheduleDelayedCall(Record, on ? on : target, delay, const_cast<char*>(name), rate, nullptr, mode);
    }
    // One frame of the player loop's delayed-call phases, recording the phase of each call.
    std::vector<std::string> Frame(std::function<void()> duringUpdate = nullptr)
    {
        Calls().clear();
        // Advanced before any phase runs, so a call scheduled between two frames already sees a
        // later frame number.
        ++g_Frame;
        // Anything that runs here is listed ahead of the first marker.
        RunDelayedCalls(kRunStartupFrame);
        Calls().push_back("|fixed");
        RunDelayedCalls(kRunFixedFrameRate);
        Calls().push_back("|update");
        // Runs just before the dynamic calls of the same frame, which is how a test can offer a
        // new call to a phase that is about to start.
        if (duringUpdate)
            duringUpdate();
        // The same mode is run twice, as update and as late, so a call that misses the first run
        // can still be made in this frame.
        RunDelayedCalls(kRunDynamicFrameRate);
        Calls().push_back("|late");
        RunDelayedCalls(kRunDynamicFrameRate);
        Calls().push_back("|end");
        RunDelayedCalls(kEndOfFrame);
        return Calls();
    }

    DelayedCallManager* manager = nullptr;
    Quarn::GameObject* target = nullptr;
    int targetInstanceID = 0;
};
using V = std::vector<std::string>;
} // namespace

TEST_F(DelayedCalls, ImmediateCallsKeepTheirOrderAndStartRunsFirst)
{
    Schedule("first", 0.0f, 3);
    Schedule("second", 0.0f, 3);
    // With the clock at 10.0 a delay of -10 lies at 0.0, ahead of the two calls at 10.0, although
    // it was scheduled last.
    Schedule("start", -10.0f, 7);
    // All three may run in the fixed-step phase: the start call sorts before the immediate ones.
    RunDelayedCalls(kRunFixedFrameRate);
    EXPECT_EQ(Calls(), (V{"start", "first", "second"}));
    EXPECT_EQ(manager->GetCallCount(), 0u);
}

TEST_F(DelayedCalls, NextFrameCallsScheduledDuringUpdateWaitAFrame)
{
    EXPECT_EQ(Frame([&] { Schedule("resume", 0.0f, 10); }), (V{"|fixed", "|update", "|late", "|end"}));
    // The clock has not moved since the first frame, so it is the new frame number that lets the
    // call run.
    EXPECT_EQ(Frame(), (V{"|fixed", "|update", "resume", "|late", "|end"}));
}

TEST_F(DelayedCalls, CallScheduledInsideACallRunsInTheNextMatchingUpdate)
{
    static Object* s_Target = nullptr;
    s_Target = target;
    ScheduleDelayedCall(
        [](Object*, void*) {
            Calls().push_back("outer");
            ScheduleDelayedCall(Record, s_Target, 0.0f, const_cast<char*>("inner"), 0.0f, nullptr, 3);
        },
        target, 0.0f, nullptr, 0.0f, nullptr, 3);
    // Both calls may run in the fixed phase, but the inner one is not picked up by the run that
    // created it. It waits for the next matching run, still within the same frame.
    EXPECT_EQ(Frame(), (V{"|fixed", "outer", "|update", "inner", "|late", "|end"}));
}

TEST_F(DelayedCalls, DeadTargetsAreNeverCalledButReleaseTheirData)
{
    Quarn::GameObject* doomed = MakeGameObject("doomed", {4});
    ScheduleDelayedCall(Record, doomed, 0.0f, const_cast<char*>("doomed"), 0.0f, CountCleanup, 3);
    DestroyObjectChecked(doomed, false);
    EXPECT_EQ(Frame(), (V{"|fixed", "|update", "|late", "|end"}));
    EXPECT_EQ(g_Cleanups, 1);
}

TEST_F(DelayedCalls, CancellingTheNextEntryInsideACallbackKeepsTheWalkValid)
{
    static Object* cancelTarget = nullptr;
    cancelTarget = target;
    ScheduleDelayedCall(
        [](Object*, void*) {
            Calls().push_back("canceller");
            // The null arguments do not narrow the match: the entry is cancelled although it
            // carries user data and a cleanup. The survivor also uses Record but has another
            // target, so it stays.
            GetDelayedCallManager().CancelDelayedCalls(cancelTarget->GetInstanceID(), Record, nullptr, nullptr);
        },
        target, 0.0f, nullptr, 0.0f, nullptr, 3);
    ScheduleDelayedCall(Record, target, 0.0f, const_cast<char*>("cancelled"), 0.0f, CountCleanup, 3);
    Quarn::GameObject* other = MakeGameObject("other", {4});
    Schedule("survivor", 0.0f, 3, 0.0f, other);
    EXPECT_EQ(Frame(), (V{"|fixed", "canceller", "survivor", "|update", "|late", "|end"}));
    EXPECT_EQ(g_Cleanups, 1); // the cancelled entry's data was released
    DestroyObjectChecked(other, false);
}

TEST_F(DelayedCalls, RepeatingCallCatchesUpOncePerMatchingUpdate)
{
    // Delay 1, rate 0.5: first at 11.0, then 11.5, 12.0 ...
    ScheduleDelayedCall(Record, target, 1.0f, const_cast<char*>("tick"), 0.5f, CountCleanup, 3);
    struct Step
    {
        double time;
        // Three is also the ceiling for a frame, since each matching run makes at most one of the
        // overdue calls. At 13.0 only 12.5 and 13.0 are left, so the third run makes none.
        int callsThisFrame; // fixed + update + late phases
    };
    // 10.9: not due; 11.0: due once per matching update (3 updates) → 11.0, 11.5, 12.0 all
    // run; 11.2: next at 12.5, none; 13.0: two due (12.5, 13.0) and one catches up per update.
    const Step steps[] = {{10.9, 0}, {12.0, 3}, {12.2, 0}, {13.0, 2}};
    for (const Step& step : steps)
    {
        g_Time = step.time;
        const V frame = Frame();
        EXPECT_EQ(std::count(frame.begin(), frame.end(), "tick"), step.callsThisFrame) << "at " << step.time;
    }
    // The data is kept through all five repetitions and released only when the entry is removed.
    EXPECT_EQ(g_Cleanups, 0);
    manager->ClearAll();
    EXPECT_EQ(g_Cleanups, 1);
}

TEST_F(DelayedCalls, ClearingReleasesEachEntryOnceWithoutCalling)
{
    // The delays are 0, 1 and 2, so clearing meets one entry that is already due and two that are
    // not.
    for (int i = 0; i < 3; ++i)
        ScheduleDelayedCall(Record, target, float(i), const_cast<char*>("never"), 0.0f, CountCleanup, 3);
    manager->ClearAll();
    EXPECT_EQ(g_Cleanups, 3);
    EXPECT_EQ(Frame(), (V{"|fixed", "|update", "|late", "|end"}));
}

TEST_F(DelayedCalls, DelayedDestructionRunsInTheUpdatePhaseAfterTheDelay)
{
    Quarn::GameObject* doomed = MakeGameObject("doomed", {4, 23});
    const int id = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 2.0f);
    Frame();
    EXPECT_NE(LookupInstanceID(id), nullptr);
    // Scheduled at 10.0 with a delay of 2, the destruction is due at exactly 12.0; the frame
    // before this line still ran at 10.0.
    g_Time = 12.0;
    Frame();
    EXPECT_EQ(LookupInstanceID(id), nullptr);
}

TEST_F(DelayedCalls, ADelayThatIsNotANumberCountsAsNoneAndHoldsUpNoOtherCall)
{
    Schedule("not a number", std::numeric_limits<float>::quiet_NaN(), 3);
    Schedule("now", 0.0f, 3);
    Schedule("in a second", 1.0f, 3);
    Schedule("also not a number", -std::numeric_limits<float>::quiet_NaN(), 3);
    // Comparisons with NaN are false, so such a due time could not be ordered among the others.
    // Counted as no delay, both calls run at 10.0 in the order they were scheduled, and the one
    // due at 11.0 is held back.
    EXPECT_EQ(Frame(), (V{"|fixed", "not a number", "now", "also not a number", "|update", "|late", "|end"}));
    g_Time = 11.0;
    EXPECT_EQ(Frame(), (V{"|fixed", "in a second", "|update", "|late", "|end"}));
    EXPECT_EQ(manager->GetCallCount(), 0u);
}
