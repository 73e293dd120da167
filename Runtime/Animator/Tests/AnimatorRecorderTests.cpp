#include "Runtime/Animator/Tests/AnimatorTestScene.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/Tests/LogCapture.h"

#include <cstring>

using namespace animator_test;

namespace
{
class Recorder : public AnimatorSceneFixture
{
};

std::vector<float> Times(const AnimatorRecorder& recorder)
{
    std::vector<float> times;
    for (const AnimatorRecorder::Frame* frame : recorder.GetFrames())
        times.push_back(frame->time);
    return times;
}
} // namespace

// A ring of three keeps the newest three frames, each a delta after the one before; an
// unbounded list keeps all.
TEST_F(Recorder, ARingKeepsTheNewestFrames)
{
    Character& hero = Add("Hero");
    ASSERT_TRUE(hero.animator->IsReady());
    const kinesto::AvatarMemory& memory = *hero.animator->GetMainSet().avatarMemory;
    AnimatorRecorder ring;
    ring.SetCapacity(3);
    AnimatorRecorder list;
    list.SetCapacity(0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(ring.RecordFrame(0.5f, memory));
        EXPECT_TRUE(list.RecordFrame(0.5f, memory));
    }
    EXPECT_EQ(Times(ring), (std::vector<float>{0.5f, 1.0f, 1.5f})) << "the first frame went";
    EXPECT_EQ(Times(list), (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f}));
    EXPECT_EQ(ring.GetCurrentTime(), 1.5f);
    EXPECT_EQ(ring.GetStopTime(), 1.5f);
    for (const AnimatorRecorder::Frame* frame : ring.GetFrames())
        EXPECT_NE(frame->snapshot, nullptr);
}

// A seek finds the last frame not after the time, the first before it; the found frame becomes
// current, and the next recorded frame follows it.
TEST_F(Recorder, FindFrameTakesTheLastFrameNotAfterTheTime)
{
    Character& hero = Add("Hero");
    ASSERT_TRUE(hero.animator->IsReady());
    const kinesto::AvatarMemory& memory = *hero.animator->GetMainSet().avatarMemory;
    AnimatorRecorder recorder;
    EXPECT_EQ(recorder.FindFrame(0.0f), nullptr) << "empty";
    EXPECT_EQ(recorder.GetCurrentTime(), -1.0f);
    recorder.SetCapacity(3);
    for (int i = 0; i < 5; ++i)
        recorder.RecordFrame(1.0f, memory); // frames at 2, 3, 4 remain
    const struct
    {
        float seek, found;
    } cases[] = {{3.0f, 3.0f}, {3.9f, 3.0f}, {0.5f, 2.0f}, {9.0f, 4.0f}, {2.0f, 2.0f}};
    for (const auto& c : cases)
    {
        const AnimatorRecorder::Frame* frame = recorder.FindFrame(c.seek);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->time, c.found) << c.seek;
        EXPECT_EQ(recorder.GetCurrentTime(), c.found);
        EXPECT_EQ(recorder.GetStopTime(), 4.0f);
    }
    recorder.FindFrame(3.0f);
    recorder.RecordFrame(0.25f, memory);
    EXPECT_EQ(recorder.GetCurrentTime(), 3.25f) << "a delta after the current frame";

    EXPECT_EQ(Times(recorder), (std::vector<float>{2.0f, 3.0f, 3.25f})) << "the frame after the seek went: the new one is the last";

    // An unbounded list does the same: recording after a seek back drops the later frames, so
    // its times keep rising and seeks still find their frame.
    AnimatorRecorder list;
    list.SetCapacity(0);
    for (int i = 0; i < 3; ++i)
        list.RecordFrame(1.0f, memory);
    list.FindFrame(1.5f);
    list.RecordFrame(0.25f, memory);
    EXPECT_EQ(Times(list), (std::vector<float>{0.0f, 1.0f, 1.25f}));
    EXPECT_EQ(list.GetStopTime(), 1.25f);
    ASSERT_NE(list.FindFrame(2.0f), nullptr);
    EXPECT_EQ(list.GetCurrentTime(), 1.25f);
}

// Recording evaluations: nothing without frame storage (a warning every time); with it, a frame
// per evaluation pass. Playback restores a frame's state and the next step simulates the rest.
TEST_F(Recorder, AnAnimatorRecordsItsEvaluationsAndPlaysThemBack)
{
    Character& hero = Add("Hero");
    Animator& animator = *hero.animator;
    ASSERT_TRUE(animator.IsReady());
    LogCapture log;
    animator.SetRecorderMode(Animator::kRecorderRecord);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(animator.GetRecorder().GetFrameCount(), 0u);
    EXPECT_EQ(log.Count(), 2u) << "one warning per recorded evaluation";
    EXPECT_TRUE(log.Contains("Could not record Animator. Frame allocation has failed."));

    animator.GetRecorder().SetCapacity(0);
    const float dt = 0.1f;
    std::vector<float> x;
    for (int frame = 0; frame < 14; ++frame)
    {
        Frame(dt);
        x.push_back(hero.AX());
    }
    ASSERT_EQ(animator.GetRecorder().GetFrameCount(), 14u);
    EXPECT_GT(x.back(), 0.0f) << "Run has begun";

    // Back to frame 9 plus half a frame: the state of frame 9 with 0.05 s more to go.
    log.Clear();
    animator.SetRecorderMode(Animator::kRecorderPlayback);
    animator.SetPlaybackTime(0.95f);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_NEAR(animator.GetPendingPlaybackDelta(), 0.05f, 1e-5f);
    Frame(dt);
    EXPECT_EQ(animator.GetPendingPlaybackDelta(), 0.0f) << "taken by the step";
    // Frame 9 is x[9]; half a frame further along Run lies halfway to frame 10.
    EXPECT_GT(hero.AX(), x[9]);
    EXPECT_LT(hero.AX(), x[10]);
    animator.SetPlaybackTime(0.9f);
    Frame(dt);
    EXPECT_NEAR(hero.AX(), x[9], 1e-5f) << "no delta left: frame 9 as it was";
    Frame(dt);
    EXPECT_NEAR(hero.AX(), x[9], 1e-5f) << "playback holds without a seek";
}

// Seeks outside the recording restore its nearest end and say so; without frames nothing is
// restored.
TEST_F(Recorder, SeeksOutsideTheRecordingWarn)
{
    Character& hero = Add("Hero");
    Animator& animator = *hero.animator;
    ASSERT_TRUE(animator.IsReady());
    LogCapture log;
    animator.SetPlaybackTime(1.0f);
    EXPECT_TRUE(log.Contains("Can't playback from recorder, no recorded data found"));
    animator.GetRecorder().SetCapacity(4);
    animator.SetRecorderMode(Animator::kRecorderRecord);
    for (int frame = 0; frame < 6; ++frame)
        Frame(0.1f); // frames at 0.2 .. 0.5 remain
    const struct
    {
        float seek, speed;
        const char* message;
    } cases[] = {
        {0.1f, 1.0f, "Animator Recorder does not have recorded data at given time"},
        {0.1f, -1.0f, "Cannot rewind Animator Recorder anymore. No more recorded data"},
        {0.9f, 1.0f, "Animator Recorder does not have recorded data at given time, Animator will update based on current AnimatorParameters"},
    };
    for (const auto& c : cases)
    {
        log.Clear();
        animator.SetSpeed(c.speed);
        animator.SetPlaybackTime(c.seek);
        EXPECT_TRUE(log.Contains(c.message)) << c.seek << " at speed " << c.speed;
        EXPECT_EQ(animator.GetPlaybackTime(), c.seek) << "playback proceeds";
        EXPECT_TRUE(animator.IsReady());
    }
    log.Clear();
    animator.SetLogRecorderWarnings(false);
    animator.SetPlaybackTime(0.9f);
    EXPECT_EQ(log.Count(), 0u) << "the Animator's warnings can be silenced";
}

// A frame recorded before the Animator was bound anew (another controller, other records) is
// not copied over the new records: the playback fails as for a missing block and the records
// are rebuilt.
TEST_F(Recorder, AFrameOfAnotherBindingIsNotRestored)
{
    Character& hero = Add("Hero");
    Animator& animator = *hero.animator;
    animator.GetRecorder().SetCapacity(0);
    animator.SetRecorderMode(Animator::kRecorderRecord);
    Frame(0.1f);
    Frame(0.1f);
    AnimatorController* other = MakeSimpleController({clips[0]});
    animator.SetRuntimeAnimatorController(other);
    ASSERT_TRUE(animator.IsReady());
    LogCapture log;
    animator.SetPlaybackTime(0.05f);
    EXPECT_TRUE(log.Contains("Can't playback from recorder, cannot allocate memory for recorded data."));
    EXPECT_EQ(animator.GetPendingPlaybackDelta(), 0.0f);
    EXPECT_EQ(animator.GetPlaybackTime(), 0.0f);
    EXPECT_TRUE(animator.IsReady()) << "rebuilt for the next update";
    animator.SetRuntimeAnimatorController(controller);
    DestroySingleObject(other);
}

namespace
{
int AnimationBlocks() { return GetMemoryLabelManager().AllocatorForLabel(kMemAnimation)->AllocationCount(); }

bool Inside(const void* p, const void* block, size_t size)
{
    return static_cast<const uint8_t*>(p) >= static_cast<const uint8_t*>(block) && static_cast<const uint8_t*>(p) < static_cast<const uint8_t*>(block) + size;
}
} // namespace

// Recording after a seek back overwrites slots that still hold frames: in a ring each such
// frame's snapshot is freed with it, as the oldest frame's is when the ring is full.
TEST_F(Recorder, ARingFreesTheSnapshotsItOverwritesAfterASeekBack)
{
    Character& hero = Add("Hero");
    ASSERT_TRUE(hero.animator->IsReady());
    const kinesto::AvatarMemory& memory = *hero.animator->GetMainSet().avatarMemory;
    const int before = AnimationBlocks();
    {
        AnimatorRecorder ring;
        ring.SetCapacity(4);
        for (int i = 0; i < 4; ++i)
            ring.RecordFrame(1.0f, memory); // 0 1 2 3
        EXPECT_EQ(AnimationBlocks(), before + 4);
        ring.FindFrame(0.5f);
        ring.RecordFrame(0.25f, memory); // over frame 1
        ring.RecordFrame(0.25f, memory); // over frame 2
        EXPECT_EQ(Times(ring), (std::vector<float>{0.0f, 0.25f, 0.5f}));
        EXPECT_EQ(AnimationBlocks(), before + 4) << "two snapshots overwritten, two freed";
        for (int i = 0; i < 3; ++i)
            ring.RecordFrame(1.0f, memory); // on round the ring
        EXPECT_EQ(ring.GetFrameCount(), 4u);
        EXPECT_EQ(AnimationBlocks(), before + 4);
    }
    EXPECT_EQ(AnimationBlocks(), before) << "the recorder frees every snapshot it holds";
}

// A snapshot is the avatar memory and the records below it as one block whose pointers stay
// inside it; compacting makes the Animator's memory such a block, which plays on as before,
// and a seek copies a frame over it whole.
TEST_F(Recorder, TheAvatarMemoryBecomesOneBlockThatFramesAreCopiedOver)
{
    Character& hero = Add("Hero");
    Character& twin = Add("Twin");
    Animator& animator = *hero.animator;
    ASSERT_TRUE(animator.IsReady());
    ASSERT_TRUE(twin.animator->IsReady());
    kinesto::ControllerMemory* own = animator.GetMainSet().controllerMemory;
    animator.GetRecorder().SetCapacity(0);
    animator.SetRecorderMode(Animator::kRecorderRecord);
    for (int i = 0; i < 3; ++i)
        Frame(0.1f);

    const AnimatorRecorder::Frame* frame = animator.GetRecorder().GetFrames()[1];
    ASSERT_NE(frame->snapshot, nullptr);
    const kinesto::AvatarMemory& shot = *frame->GetMemory();
    ASSERT_NE(shot.m_ControllerMemory, nullptr);
    const kinesto::ControllerMemory& c = *shot.m_ControllerMemory;
    EXPECT_TRUE(Inside(&c, frame->snapshot, frame->size));
    EXPECT_TRUE(Inside(c.m_StateMachineMemory[0], frame->snapshot, frame->size));
    EXPECT_TRUE(Inside(c.m_StateMachineMemory[0]->m_StateMemoryArray[0], frame->snapshot, frame->size));
    EXPECT_TRUE(Inside(c.m_LayerWeights, frame->snapshot, frame->size));
    EXPECT_TRUE(Inside(c.m_Values, frame->snapshot, frame->size));
    EXPECT_EQ(frame->size, kinesto::AvatarMemoryBlockSize(shot)) << "measured as written";

    EXPECT_EQ(animator.GetMainSet().avatarMemorySize, 0u);
    animator.CompactAvatarMemory();
    const Animator::DataSet& set = animator.GetMainSet();
    EXPECT_EQ(set.avatarMemorySize, frame->size) << "the same records make a block of the same size";
    const kinesto::AvatarMemory* block = set.avatarMemory;
    EXPECT_TRUE(Inside(block->m_ControllerMemory, block, set.avatarMemorySize));
    EXPECT_NE(block->m_ControllerMemory, own) << "the runtime reads the copy in the block";
    EXPECT_EQ(set.controllerMemory, own) << "the set's own stays until it is released";
    animator.CompactAvatarMemory();
    EXPECT_EQ(set.avatarMemory, block) << "once";

    // The compacted Animator plays on as its twin does.
    animator.SetRecorderMode(Animator::kRecorderOff);
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.1f);
        EXPECT_EQ(hero.AX(), twin.AX()) << i;
    }

    // A seek copies the frame over the block in place.
    animator.SetRecorderMode(Animator::kRecorderPlayback);
    animator.SetPlaybackTime(frame->time);
    EXPECT_EQ(set.avatarMemory, block);
    const kinesto::StateMachineMemory& machine = *block->m_ControllerMemory->m_StateMachineMemory[0];
    const kinesto::StateMachineMemory& recorded = *c.m_StateMachineMemory[0];
    EXPECT_EQ(machine.m_CurrentStateIndex, recorded.m_CurrentStateIndex);
    EXPECT_EQ(machine.m_StateMemoryArray[0]->m_PreviousTime, recorded.m_StateMemoryArray[0]->m_PreviousTime);
    EXPECT_TRUE(Inside(machine.m_StateMemoryArray[0], block, set.avatarMemorySize)) << "its pointers lead into the block, not the frame's";
    EXPECT_EQ(std::memcmp(&block->m_AvatarX, &shot.m_AvatarX, sizeof(shot.m_AvatarX)), 0);
}
