// Coroutines of script components over real frames of the player loop: when each kind of
// yielded value resumes its coroutine, waiting for other coroutines and for asynchronous
// operations, and every way coroutines stop.
#include "Runtime/Mono/Tests/CoroutineTestEnvironment.h"

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

// The tests call this by hand in place of the managed object's finalizer, so the release happens
// at a known point and not whenever the collector runs.
extern "C" void QuarnEngine_Coroutine_ReleaseCoroutine(ScriptingObjectPtr self);

using namespace CoroutineTest;

namespace
{
using Frames = std::vector<std::string>;

// The journal without the fixed-step markers (how many fixed steps a frame runs depends on
// how the fixed clock falls against the frame clock).
std::string WithoutFixedSteps(std::string text)
{
    // "FX FX U n1 L R" becomes "U n1 L R", while a step run by a fixed update stays: "FX f1 U L R"
    // becomes "f1 U L R". A marker at the very end has no space after it, so it needs the separate
    // check below.
    for (size_t at; (at = text.find("FX ")) != std::string::npos;)
        text.erase(at, 3);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "FX") == 0)
        text.erase(text.size() - 2);
    return text;
}

Frames Play(int count)
{
    Frames frames = RunFrames(count);
    for (std::string& f : frames)
        f = WithoutFixedSteps(f);
    return frames;
}

bool LogHas(const std::vector<std::string>& log, const std::string& entry)
{
    for (const std::string& e : log)
        if (e == entry)
            return true;
    return false;
}

// Gives each test a fresh object with one Steps script. Live coroutines are compared with a count
// taken before the object is made, so records left over from elsewhere do not disturb the result.
class Coroutines : public testing::Test
{
protected:
    void SetUp() override
    {
        baseline = Coroutine::GetLiveCount();
        go = MakeGameObject("Runner", {FixtureClass("Steps")});
        steps = ScriptComponent(*go);
        ASSERT_NE(steps, nullptr);
        ASSERT_NE(steps->GetInstance(), nullptr);
        // One frame passes before the test begins, so the object's first-frame work is over.
        // Emptying the journal and the log then gives the test a clean start.
        RunFrames(1);
        JournalTake();
        TakeLog();
    }
    void TearDown() override
    {
        // A test that destroys the object itself sets go to null, which keeps it from being
        // destroyed twice. The frame that follows lets remaining work run out before the buffers
        // are emptied for the next test.
        if (go)
            DestroyGameObject(go);
        RunFrames(1);
        JournalTake();
        TakeLog();
    }
    // Builds an expected entry in the format RecordLog writes. It reads the ID from steps, so the
    // component must still exist.
    std::string Log(int mode, const char* message) const
    {
        return std::to_string(mode) + "|" + std::to_string(steps->GetInstanceID()) + "|" + message;
    }

    int baseline = 0;
    Quarn::GameObject* go = nullptr;
    MonoBehaviour* steps = nullptr;
};
} // namespace

// The first step runs inside StartMethod, so n0 is in the journal before any frame has run. The
// third frame is silent because the coroutine ended after n2, and its record is gone without an
// explicit release.
TEST_F(Coroutines, YieldNullResumesAfterUpdateOfEachLaterFrame)
{
    EXPECT_NE(StartMethod(*steps, "YieldNull"), nullptr);
    EXPECT_EQ(JournalTake(), "n0");
    EXPECT_EQ(Play(3), (Frames{"U n1 L R", "U n2 L R", "U L R"}));
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
    EXPECT_TRUE(steps->GetActiveCoroutines().Empty());
}

// Starts each coroutine from the update hook, so its first yield happens in the middle of a frame.
// The expected pair shows whether the wait ends in that same frame or in the next one.
TEST_F(Coroutines, ValuesYieldedDuringUpdateResumeInTheirPhase)
{
    struct Case
    {
        const char* method;
        Frames frames; // the frame that starts it, then the next one
        float seconds = 0.0f;
    };
    const Case cases[] = {
        {"YieldNull", {"U n0 L R", "U n1 L R"}},      // never in the frame that yielded
        {"Unrecognised", {"U u0 L R", "U u1 L R"}},   // any other value: as null
        {"EndOfFrame", {"U e0 L R e1", "U L R"}},     // the end of the same frame
        {"Seconds", {"U s0 L R", "U s1 L R"}},        // 0 seconds: as null
        {"Seconds", {"U s0 L R", "U s1 L R"}, -1.0f}, // a time already past: as null too
    };
    for (const Case& c : cases)
    {
        SetFloatField(*steps, "seconds", c.seconds);
        // The coroutine's first text appears right after "U" because the hook runs directly after
        // the marker. The hook fires in this one frame only, as RunFrame clears it.
        RunFrame(0.02, {nullptr, [&] { StartMethod(*steps, c.method); }, nullptr});
        Frames frames{WithoutFixedSteps(JournalTake())};
        frames.push_back(Play(1)[0]);
        RunFrames(2); // let it finish
        JournalTake();
        EXPECT_EQ(frames, c.frames) << c.method;
    }
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

TEST_F(Coroutines, WaitForSecondsFollowsTheGameClock)
{
    SetFloatField(*steps, "seconds", 0.05f);
    StartMethod(*steps, "Seconds");
    EXPECT_EQ(JournalTake(), "s0");
    // Frames 0.02 s apart: not at +0.02 or +0.04, after Update of the frame at +0.06.
    EXPECT_EQ(Play(4), (Frames{"U L R", "U L R", "U s1 L R", "U L R"}));
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

TEST_F(Coroutines, WaitForFixedUpdateFromUpdateResumesInTheNextFixedStep)
{
    RunFrame(0.02, {nullptr, [&] { StartMethod(*steps, "Fixed"); }, nullptr});
    EXPECT_EQ(WithoutFixedSteps(JournalTake()), "U f0 L R");
    RunFrame(0.001); // too short for a fixed step: it waits on
    EXPECT_EQ(JournalTake(), "U L R");
    RunFrame(0.02);
    const std::string next = JournalTake();
    // Searching backwards from position 0 can match only at the start of the text, so a result of
    // 0 means the frame begins with this prefix.
    EXPECT_EQ(next.rfind("FX f1", 0), 0u) << next; // right after the first fixed step
    EXPECT_EQ(WithoutFixedSteps(next), "f1 U L R");
}

// The hook starts the coroutine before the behaviours' fixed pass, and the wait ends after that
// pass in the same step. Both f0 and f1 therefore follow a single "FX".
TEST_F(Coroutines, WaitForFixedUpdateFromFixedUpdateResumesInTheSameFixedStep)
{
    bool started = false;
    RunFrame(0.02, {[&] {
                        // The hook runs once per fixed step, and a frame may hold several. The
                        // flag keeps a second step from starting another coroutine, and the check
                        // at the end proves that the frame had a fixed step at all.
                        if (!started)
                            StartMethod(*steps, "Fixed");
                        started = true;
                    },
                    nullptr, nullptr});
    const std::string frame = JournalTake();
    EXPECT_EQ(frame.rfind("FX f0 f1", 0), 0u) << frame;
    EXPECT_TRUE(started);
}

TEST_F(Coroutines, AWaiterResumesWhenTheAwaitedCoroutineEnds)
{
    ScriptingObjectPtr awaited = steps->StartCoroutineManaged(CallForResult(*steps, "MakeEnumerator"));
    ASSERT_NE(awaited, nullptr);
    SetField(*steps, "awaited", awaited);
    EXPECT_NE(StartMethod(*steps, "Waiter"), nullptr);
    EXPECT_EQ(JournalTake(), "t0 w0");
    // The awaited coroutine ends in the second frame, right after t2, and the waiter's w1 follows
    // in that same frame instead of one frame later.
    EXPECT_EQ(Play(3), (Frames{"U t1 L R", "U t2 w1 L R", "U L R"}));
    EXPECT_TRUE(steps->GetActiveCoroutines().Empty());
    // The managed Coroutine object keeps the finished record until it is finalised.
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline + 1);
    QuarnEngine_Coroutine_ReleaseCoroutine(awaited);
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

TEST_F(Coroutines, AFinalizerOnAnotherThreadLeavesTheReleaseToTheMainThread)
{
    ScriptingObjectPtr wrapper = steps->StartCoroutineManaged(CallForResult(*steps, "MakeEnumerator"));
    Play(3);
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline + 1);
    // Joining the thread first means the release call has returned before the count is read. The
    // count must not have moved, since the other thread may not free the record itself.
    std::thread([wrapper] { QuarnEngine_Coroutine_ReleaseCoroutine(wrapper); }).join();
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline + 1);
    StartMethod(*steps, "Empty"); // the main thread's next coroutine work frees it
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

TEST_F(Coroutines, YieldingAFinishedCoroutineRunsTheNextStepAtOnce)
{
    ScriptingObjectPtr awaited = steps->StartCoroutineManaged(CallForResult(*steps, "MakeEnumerator"));
    // Two frames take the awaited coroutine through t1 and t2 to its end. Its record remains
    // because the managed object still holds it, so the waiter can find out that it is finished.
    Play(2);
    JournalTake();
    SetField(*steps, "awaited", awaited);
    EXPECT_EQ(StartMethod(*steps, "Waiter"), nullptr); // it ended inside the call
    EXPECT_EQ(JournalTake(), "w0 w1");
    // The script's field is cleared before the release, so the script no longer refers to an
    // object whose record is gone.
    SetField(*steps, "awaited", nullptr);
    QuarnEngine_Coroutine_ReleaseCoroutine(awaited);
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

// The second waiter runs its first step, is refused with a message and does not disturb the first.
// The count returning to the baseline at the end shows that its record is not left behind either.
TEST_F(Coroutines, OnlyOneCoroutineCanWaitForAnother)
{
    ScriptingObjectPtr awaited = steps->StartCoroutineManaged(CallForResult(*steps, "MakeEnumerator"));
    SetField(*steps, "awaited", awaited);
    StartMethod(*steps, "Waiter");
    StartMethod(*steps, "SecondWaiter");
    EXPECT_EQ(JournalTake(), "t0 w0 v0");
    EXPECT_TRUE(LogHas(TakeLog(), Log(kLogModeLog, "Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                                   "coroutine can wait for another coroutine!")));
    EXPECT_EQ(Play(3), (Frames{"U t1 L R", "U t2 w1 L R", "U L R"})); // the second never resumes
    SetField(*steps, "awaited", nullptr);
    QuarnEngine_Coroutine_ReleaseCoroutine(awaited);
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

// The single step does run, as the two "empty" entries show, but it ends inside the call. Both
// ways of starting must then return null and leave no record behind.
TEST_F(Coroutines, AnEnumeratorThatEndsAtOnceGivesNoCoroutine)
{
    EXPECT_EQ(StartMethod(*steps, "Empty"), nullptr);
    EXPECT_EQ(steps->StartCoroutineManaged(CallForResult(*steps, "Empty")), nullptr);
    EXPECT_EQ(JournalTake(), "empty empty");
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
    EXPECT_TRUE(steps->GetActiveCoroutines().Empty());
}

// Starts from a string twice, with and without a method. The message includes the method's name
// when there is one and has a shorter form when there is none.
TEST_F(Coroutines, AnObjectThatIsNoEnumeratorCannotStart)
{
    ScriptingObjectPtr text = reinterpret_cast<ScriptingObjectPtr>(CStringToScriptingString("not an enumerator"));
    ScriptingMethodPtr method = GetMonoManager().GetScriptingMethodRegistry().FindMethod(steps->GetScriptClass(), "Twice");
    EXPECT_EQ(steps->CreateCoroutine(text, method), nullptr);
    EXPECT_EQ(steps->CreateCoroutine(text, nullptr), nullptr);
    const std::vector<std::string> log = TakeLog();
    EXPECT_TRUE(LogHas(log, Log(kLogModeLog, "Coroutine 'Twice' couldn't be started!")));
    EXPECT_TRUE(LogHas(log, Log(kLogModeLog, "Coroutine couldn't be started!")));
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

TEST_F(Coroutines, AResumptionForAnotherTargetRunsNothing)
{
    Coroutine* coroutine = StartMethod(*steps, "Endless");
    ASSERT_NE(coroutine, nullptr);
    EXPECT_EQ(JournalTake(), "x0");
    // The coroutine belongs to the script component, so the game object is the wrong target. The
    // attempt is logged and runs no step, and the coroutine still takes its normal step x1 in the
    // next frame.
    Coroutine::Continue(go, coroutine);
    EXPECT_EQ(JournalTake(), "");
    EXPECT_TRUE(LogHas(TakeLog(), "1|0|Coroutine continue failure"));
    EXPECT_EQ(Play(1), (Frames{"U x1 L R"}));
}

// The method itself is still called. TryCreateCoroutine then declines its result, and the silent
// frame shows that nothing was scheduled.
TEST_F(Coroutines, OnlyMethodsDeclaredToReturnIEnumeratorBecomeCoroutines)
{
    EXPECT_EQ(StartMethod(*steps, "NotACoroutine"), nullptr);
    EXPECT_EQ(Play(1), (Frames{"U L R"})); // never stepped
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

TEST_F(Coroutines, AnExceptionInAStepEndsTheCoroutine)
{
    StartMethod(*steps, "Throws");
    EXPECT_EQ(JournalTake(), "th0");
    {
        // The first step passes normally and the exception comes on the resumption, so the capture
        // wraps the frames and not the start. The loop carries on, and the second frame shows that
        // the failed coroutine is not tried again.
        LogCapture output;
        EXPECT_EQ(Play(2), (Frames{"U L R", "U L R"}));
        EXPECT_TRUE(output.Contains("InvalidOperationException: step failed")) << output.Text();
    }
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
    EXPECT_TRUE(steps->GetActiveCoroutines().Empty());
}

TEST_F(Coroutines, StopCoroutineStopsTheFirstCoroutineOfThatMethod)
{
    StartMethod(*steps, "Endless");
    StartMethod(*steps, "Twice");
    ScriptingObjectPtr byEnumerator = steps->StartCoroutineManaged(CallForResult(*steps, "MakeEnumerator"));
    EXPECT_EQ(JournalTake(), "x0 t0 t0");
    steps->StopCoroutine("Endless");
    steps->StopCoroutine("MakeEnumerator"); // started from an enumerator: no name to match
    steps->StopCoroutine("Missing");
    // Both survivors run the same steps, so each text appears twice. The one started from an
    // enumerator has no method name, which is why asking to stop "MakeEnumerator" leaves it
    // running.
    EXPECT_EQ(Play(3), (Frames{"U t1 t1 L R", "U t2 t2 L R", "U L R"}));
    QuarnEngine_Coroutine_ReleaseCoroutine(byEnumerator);
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

// The coroutines are parked on different waits: another coroutine, a time, a fixed step, the end
// of the frame and the next frame. The one-second wait would outlast the two frames played anyway,
// so for that one the live count is the real evidence.
TEST_F(Coroutines, StopAllCoroutinesStopsEveryKindOfWait)
{
    SetFloatField(*steps, "seconds", 1.0f);
    ScriptingObjectPtr awaited = steps->StartCoroutineManaged(CallForResult(*steps, "MakeEnumerator"));
    SetField(*steps, "awaited", awaited);
    StartMethod(*steps, "Waiter");
    StartMethod(*steps, "Seconds");
    StartMethod(*steps, "Fixed");
    StartMethod(*steps, "EndOfFrame");
    StartMethod(*steps, "Endless");
    EXPECT_EQ(JournalTake(), "t0 w0 s0 f0 e0 x0");
    steps->StopAllCoroutines();
    EXPECT_TRUE(steps->GetActiveCoroutines().Empty());
    EXPECT_EQ(Play(2), (Frames{"U L R", "U L R"}));
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline + 1); // the record the Coroutine object holds
    SetField(*steps, "awaited", nullptr);
    QuarnEngine_Coroutine_ReleaseCoroutine(awaited);
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

// Disabling the script leaves the coroutine stepping, as x1 shows. Deactivating the object ends it
// for good, and activating the object again does not bring it back.
TEST_F(Coroutines, DeactivatingTheGameObjectStopsThemDisablingTheBehaviourDoesNot)
{
    StartMethod(*steps, "Endless");
    EXPECT_EQ(JournalTake(), "x0");
    steps->SetEnabled(false);
    EXPECT_EQ(Play(1), (Frames{"U x1 L R"}));
    steps->SetEnabled(true);
    go->SetActive(false);
    EXPECT_EQ(Play(1), (Frames{"U L R"}));
    EXPECT_TRUE(steps->GetActiveCoroutines().Empty());
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
    go->SetActive(true);
    EXPECT_EQ(Play(1), (Frames{"U L R"})); // not started again
}

TEST_F(Coroutines, StartCoroutineOnAnInactiveGameObjectFails)
{
    go->SetActive(false);
    // Drops whatever the deactivation may have logged, so the entry looked for below comes from
    // the failed start. The empty journal shows that the enumerator was not stepped even once.
    TakeLog();
    EXPECT_EQ(steps->StartCoroutineManaged(CallForResult(*steps, "MakeEnumerator")), nullptr);
    EXPECT_EQ(JournalTake(), "");
    EXPECT_TRUE(LogHas(TakeLog(), Log(kLogModeError, "Coroutine couldn't be started because the the game object 'Runner' is inactive!")));
}

TEST_F(Coroutines, DestroyingTheOwnerDropsItsCoroutines)
{
    StartMethod(*steps, "Endless");
    ScriptingObjectPtr kept = steps->StartCoroutineManaged(CallForResult(*steps, "MakeEnumerator"));
    JournalTake();
    DestroyGameObject(go);
    // Null tells TearDown that the object is already gone. The steps pointer went with it and must
    // not be used from here on, whereas the record held by the managed object lasts until it is
    // released.
    go = nullptr;
    EXPECT_EQ(Play(2), (Frames{"U L R", "U L R"}));
    QuarnEngine_Coroutine_ReleaseCoroutine(kept);
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

// The engine runs Start itself here, and the coroutine it makes still carries the method's name.
// Stopping by that name must therefore work as it does for one started by hand.
TEST(CoroutineStart, StopCoroutineByTheNameStartStopsACoroutineStart)
{
    Quarn::GameObject* go = MakeGameObject("Starter", {FixtureClass("CoroutineStart")});
    MonoBehaviour* behaviour = ScriptComponent(*go);
    const Frames first = RunFrames(2);
    EXPECT_EQ(WithoutFixedSteps(first[0]), "start0 U L R"); // the start-of-frame pass runs Start
    EXPECT_EQ(WithoutFixedSteps(first[1]), "U start1 L R");
    behaviour->StopCoroutine("Start");
    const Frames after = RunFrames(2);
    EXPECT_EQ(WithoutFixedSteps(after[0]), "U L R");
    EXPECT_TRUE(behaviour->GetActiveCoroutines().Empty());
    DestroyGameObject(go);
}

// ---- Asynchronous operations ----------------------------------------------------------

namespace
{
// An operation that finishes when the test says so. Complete sets the flag before it resumes the
// waiter, so a step that asks whether the operation is done gets yes. Setting the flag alone
// imitates an operation that was done before anyone waited.
class FakeOperation final : public AsyncOperation
{
public:
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    void Complete()
    {
        done = true;
        InvokeCoroutine();
    }
    bool done = false;
};

// Adds a native operation and its managed counterpart to the running script. The test keeps one
// reference of its own, so any count above 1 comes from a waiting coroutine.
class OperationWaits : public Coroutines
{
protected:
    void SetUp() override
    {
        Coroutines::SetUp();
        operation = new FakeOperation;
        ScriptingClassPtr klass = GetMonoManager().GetCommonClasses().asyncOperation;
        ASSERT_NE(klass, nullptr);
        managed = ScriptingObjectNew(klass);
        MonoClassField* field = mono_class_get_field_from_name(klass, "m_Ptr");
        ASSERT_NE(field, nullptr);
        // The field holds a native pointer, which is a value type, so Mono needs the address of a
        // variable containing it. Passing the operation directly would copy the object's first
        // bytes into the field.
        void* address = operation;
        mono_field_set_value(managed, field, &address);
        SetField(*steps, "awaitedOperation", managed);
    }
    void TearDown() override
    {
        // The field is cleared while the script still exists, because the base TearDown destroys
        // it. With the coroutines gone, the test's own reference must be the last one, which is
        // checked before it is given up.
        SetField(*steps, "awaitedOperation", nullptr);
        Coroutines::TearDown();
        EXPECT_EQ(operation->GetReferenceCount(), 1);
        operation->Release();
    }
    FakeOperation* operation = nullptr;
    ScriptingObjectPtr managed = nullptr;
};
} // namespace

// The waiting coroutine adds a second reference. Complete resumes it inside the call, so o1
// appears with no frame running, and the step after that waits for a frame again.
TEST_F(OperationWaits, ACoroutineResumesWhenTheOperationCompletes)
{
    StartMethod(*steps, "Operation");
    EXPECT_EQ(JournalTake(), "o0");
    EXPECT_EQ(operation->GetReferenceCount(), 2);
    EXPECT_EQ(Play(2), (Frames{"U L R", "U L R"}));
    operation->Complete();
    EXPECT_EQ(JournalTake(), "o1");
    // The coroutine goes on, no longer holding the operation.
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    EXPECT_EQ(Play(1), (Frames{"U o2 L R"}));
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

// No completion callback is going to come for an operation that is already done. The coroutine
// must therefore be resumed as if it had yielded null and not wait for one.
TEST_F(OperationWaits, ADoneOperationResumesInTheNextFrame)
{
    operation->done = true;
    StartMethod(*steps, "Operation");
    EXPECT_EQ(JournalTake(), "o0");
    EXPECT_EQ(Play(2), (Frames{"U o1 L R", "U o2 L R"}));
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
}

// An operation has room for one waiter. The second coroutine is told so in the log and continues
// in the next frame with p1, while the first keeps its place and resumes on completion.
TEST_F(OperationWaits, ASecondCoroutineYieldingTheOperationGoesOnNextFrame)
{
    StartMethod(*steps, "Operation");
    StartMethod(*steps, "SecondOperation");
    EXPECT_EQ(JournalTake(), "o0 p0");
    EXPECT_TRUE(LogHas(TakeLog(), "1|0|This asynchronous operation is already being yielded from another coroutine. An "
                                  "asynchronous operation can only be yielded once."));
    EXPECT_EQ(Play(1), (Frames{"U p1 L R"}));
    operation->Complete();
    EXPECT_EQ(JournalTake(), "o1");
    EXPECT_EQ(Play(1), (Frames{"U o2 L R"}));
}

// Stopping the coroutine must also detach it from the operation, both the callback and the
// reference. The later completion then finds nobody to resume, and the journal stays empty.
TEST_F(OperationWaits, DeactivationStopsAWaitAndTheCompletionRunsNothing)
{
    StartMethod(*steps, "Operation");
    JournalTake();
    go->SetActive(false);
    EXPECT_FALSE(operation->HasCoroutineCallback());
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    EXPECT_EQ(Coroutine::GetLiveCount(), baseline);
    operation->Complete();
    EXPECT_EQ(JournalTake(), "");
}
