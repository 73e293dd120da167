/*
 * Checks controllers as the runtime sees them: name lookup by hash, a round trip through bytes,
 * refusal of damaged constants, and the clip lists and bindings of override controllers. Tests
 * work on the fixture's scene controller, or on a fresh one when they damage it, and compare what
 * a character plays or what the controller reports. Logged errors reach the running test through a
 * log handler and a file-level pointer set in SetUp. Objects a test makes go into an owned list,
 * which TearDown destroys after the characters that play them.
 */
#include "Runtime/Animator/Tests/AnimatorTestScene.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <string>

using namespace animator_test;

namespace
{
// The log handler is a plain function that carries no fixture, so it finds the running test's list
// here; null between tests.
std::vector<std::string>* g_Errors = nullptr;
// Warnings and plain messages are dropped, so a test can demand an exact number of errors.
void CollectErrors(const char* message, const char*, LogType type)
{
    if (g_Errors && (type == kLogTypeError || type == kLogTypeAssert))
        g_Errors->push_back(message);
}

class Controllers : public AnimatorSceneFixture
{
protected:
    void SetUp() override
    {
        AnimatorSceneFixture::SetUp();
        g_Errors = &errors;
        SetLogEntryHandler(&CollectErrors, false);
    }
    void TearDown() override
    {
        // The handler goes first, so messages logged while objects are destroyed are not
        // collected.
        SetLogEntryHandler(nullptr, false);
        g_Errors = nullptr;
        // Animators must go before the controllers they play. The base class clears the characters
        // too, but only after everything in `owned` is gone.
        characters.clear();
        for (Object* o : owned)
            DestroySingleObject(o);
        // Last, because override controllers in `owned` refer to the scene controller destroyed
        // here.
        AnimatorSceneFixture::TearDown();
    }
    // The cast is unchecked, so T::kClassID must name T's own class. TearDown destroys the object;
    // a test must not do so itself.
    template <typename T>
    T* New()
    {
        T* object = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        owned.push_back(object);
        return object;
    }
    // A controller read from the bytes of `source`.
    AnimatorController* ReadBack(AnimatorController& source)
    {
        ByteArray bytes(kMemTempAlloc);
        SerializeObjectToBuffer(source, bytes, 0);
        auto* copy = New<AnimatorController>();
        DeserializeObjectFromBuffer(*copy, bytes, 0);
        // Wakes the copy as a load from disk does: once this returns, tests expect its bindings to
        // be built or its damaged constant to be gone.
        copy->AwakeAfterLoad(kDidLoadFromDisk);
        return copy;
    }
    std::vector<std::string> errors;
    std::vector<Object*> owned;
};
} // namespace

TEST_F(Controllers, StringFromIDFindsOnlyExactIDs)
{
    EXPECT_EQ(controller->StringFromID(ComputeCRC32("speed")), "speed");
    EXPECT_EQ(controller->StringFromID(ComputeCRC32("Run")), "Run");
    EXPECT_EQ(controller->StringFromID(ComputeCRC32("speed") + 1), "") << "the next key is no match";
    // The largest possible key: a search in key order finds no entry after it and must not read
    // past the end.
    EXPECT_EQ(controller->StringFromID(0xFFFFFFFFu), "");
}

// A controller read back from its bytes plays as the original did.
TEST_F(Controllers, AReadControllerPlaysLikeItsSource)
{
    AnimatorController* copy = ReadBack(*controller);
    ASSERT_NE(copy->GetControllerConstant(), nullptr);
    EXPECT_TRUE(copy->HasBindings()) << "built when it awoke";
    EXPECT_EQ(copy->GetClips().size(), 4u);
    EXPECT_EQ(copy->StringFromID(ComputeCRC32("go")), "go");
    Character& original = Add("Original");
    Character& read = Add("Read", 0, copy);
    // 1.2 s in all: Idle lasts 1 s, so its exit time of 0.75 is met at 0.75 s and the 0.25 blend
    // is over by about 1 s, which leaves both characters in Run.
    for (int frame = 0; frame < 12; ++frame)
        Frame(0.1f);
    EXPECT_EQ(read.AX(), original.AX());
    // Without this, two characters stuck in Idle at x = 0 would pass the comparison above.
    EXPECT_NE(read.AX(), 0.0f);
    EXPECT_TRUE(errors.empty());
}

// A damaged constant is refused after reading, with an error naming the controller; the
// controller then plays nothing.
TEST_F(Controllers, DamagedConstantsAreRefused)
{
    // Each case breaks one index. State machine 0 has two states, so destination 7 names none;
    // there are two state machines, so index 5 is out of range; state machine 1 holds Turn alone,
    // so default state 3 is too.
    const struct
    {
        const char* what;
        void (*damage)(kinesto::ControllerConstant&);
    } cases[] = {
        {"transition destination", [](kinesto::ControllerConstant& c) { c.m_StateMachineArray[0]->m_StateConstantArray[0]->m_TransitionConstantArray[0]->m_DestinationState = 7; }},
        {"layer's state machine", [](kinesto::ControllerConstant& c) { c.m_LayerArray[1]->m_StateMachineIndex = 5; }},
        {"default state", [](kinesto::ControllerConstant& c) { c.m_StateMachineArray[1]->m_DefaultState = 3; }},
        {"blend tree child order", [](kinesto::ControllerConstant& c) {
             // The root is node 0 and its children are nodes 1 and 2. Pointing a child index back
             // at 0 makes the root its own child, a loop that a walk down the tree would never
             // leave.
             c.m_StateMachineArray[0]->m_StateConstantArray[1]->m_BlendTreeConstantArray[0]->m_NodeArray[0]->m_ChildIndices[0] = 0;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        errors.clear();
        // A fresh controller per case, since the damage stays in its constant and would carry over
        // into the next case.
        AnimatorController* damaged = MakeSceneController(clips.clips);
        owned.push_back(damaged);
        damaged->SetName("Broken");
        // Done after the controller has awoken, so the damage is first met when the copy is read
        // back.
        c.damage(*const_cast<kinesto::ControllerConstant*>(damaged->GetControllerConstant()));
        AnimatorController* read = ReadBack(*damaged);
        EXPECT_EQ(read->GetControllerConstant(), nullptr);
        EXPECT_EQ(read->GetAnimationSetBindings(), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("'Broken'"), std::string::npos) << errors[0];
        Character& who = Add("Who", 0, read);
        EXPECT_FALSE(who.animator->IsReady());
        // Lets go of the refused controller before the next case.
        characters.clear();
    }
}

// The stored size is a reservation hint: capped at what the object has left, and a smaller one
// still reads.
TEST_F(Controllers, TheStoredSizeReservesNoMoreThanTheBytesLeft)
{
    for (uint32_t size : {0x7FFFFFF0u, 16u})
    {
        SCOPED_TRACE(size);
        // Same constant, false size: only the number written beside it changes between the two
        // rounds.
        controller->SetControllerConstant(const_cast<kinesto::ControllerConstant*>(controller->GetControllerConstant()), size);
        AnimatorController* read = ReadBack(*controller);
        EXPECT_NE(read->GetControllerConstant(), nullptr);
        // Under 1 MiB, where taking 0x7FFFFFF0 at its word would reserve nearly 2 GiB.
        EXPECT_LT(read->GetAllocator().GetTotalCapacity(), size_t(1) << 20);
    }
}

namespace
{
// Compares references by ID without looking up the clips, so empty (0) and missing references can
// be compared as well.
std::vector<int> IDs(const AnimationClipList& list)
{
    std::vector<int> ids;
    for (const PPtr<AnimationClip>& clip : list)
        ids.push_back(clip.GetInstanceID());
    return ids;
}
} // namespace

// GetAnimationClips gives what plays, falling back to the original; VisitAnimationClips gives the
// replacement as stored. With Walk mapped to a missing clip, the first lists Walk and the second
// 999998. Both keep the base controller's order.
TEST_F(Controllers, OverrideLists)
{
    AnimationClip* jog = MakeClip("Jog", {LineX("A", 0, 2)}, 1, 1, true);
    // Hands Jog to the scene's clip list for destruction. The controller filled its own list
    // earlier and still has four clips.
    clips.clips.push_back(jog);
    const int idle = clips[0]->GetInstanceID(), walk = clips[1]->GetInstanceID(), sprint = clips[2]->GetInstanceID(),
              turn = clips[3]->GetInstanceID(), jogID = jog->GetInstanceID(), missing = 999998;
    auto pair = [](int original, int replacement) {
        AnimationClipOverride o;
        o.m_OriginalClip = PPtr<AnimationClip>::FromInstanceID(original);
        o.m_OverrideClip = PPtr<AnimationClip>::FromInstanceID(replacement);
        return o;
    };
    const struct
    {
        const char* what;
        std::vector<AnimationClipOverride> pairs;
        std::vector<int> played, visited;
    } cases[] = {
        {"one override", {pair(walk, jogID)}, {idle, jogID, sprint, turn}, {idle, jogID, sprint, turn}},
        {"an empty override plays the original", {pair(walk, 0)}, {idle, walk, sprint, turn}, {idle, 0, sprint, turn}},
        {"a missing override plays the original", {pair(walk, missing)}, {idle, walk, sprint, turn}, {idle, missing, sprint, turn}},
        {"the first pair of an original counts", {pair(sprint, jogID), pair(sprint, idle)}, {idle, walk, jogID, turn}, {idle, walk, jogID, turn}},
        {"an original the base lacks changes nothing", {pair(missing, jogID)}, {idle, walk, sprint, turn}, {idle, walk, sprint, turn}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* over = New<AnimatorOverrideController>();
        // The pairs go in before the controller and nothing is queried in between; the orphan
        // below shows that a list can be dropped while there is no controller.
        over->GetClips() = c.pairs;
        over->SetController(controller);
        EXPECT_EQ(IDs(over->GetAnimationClips()), c.played);
        EXPECT_EQ(IDs(over->VisitAnimationClips()), c.visited);
        EXPECT_EQ(over->GetControllerConstant(), controller->GetControllerConstant());
        EXPECT_EQ(over->StringFromID(ComputeCRC32("Idle")), "Idle");
        ASSERT_NE(over->GetAnimationSetBindings(), nullptr);
        // Counts visited clips, not played ones: an empty override for Walk gives 3 although four
        // clips play. 999998 repeats `missing`, so the two must change together.
        const size_t valid = size_t(std::count_if(c.visited.begin(), c.visited.end(), [](int id) { return id != 0 && id != 999998; }));
        EXPECT_EQ(over->GetClipUserCount(), valid) << "no clip link for an empty or missing override";
    }
    auto* orphan = New<AnimatorOverrideController>();
    orphan->GetClips() = {pair(walk, jogID)};
    EXPECT_EQ(orphan->GetControllerConstant(), nullptr);
    EXPECT_TRUE(orphan->GetAnimationClips().empty());
    EXPECT_EQ(orphan->StringFromID(ComputeCRC32("Idle")), "");
    EXPECT_EQ(orphan->GetAnimationSetBindings(), nullptr);
    EXPECT_TRUE(orphan->GetClips().empty()) << "an override list without a usable controller is discarded";
}

// A clip changed at run time clears the override controller's bindings; the Animators playing
// them let go first, and the next update builds everything again.
TEST_F(Controllers, AChangedClipClearsTheOverrideBindingsAfterTheirAnimatorsLetGo)
{
    AnimationClip* jog = MakeClip("Jog", {LineX("A", 0, 2)}, 1, 1, true);
    clips.clips.push_back(jog);
    auto* over = New<AnimatorOverrideController>();
    AnimationClipOverride pair;
    pair.m_OriginalClip = clips[0];
    pair.m_OverrideClip = jog;
    over->GetClips() = {pair};
    over->SetController(controller);
    Character& who = Add("Who", 0, over);
    Frame(0.5f);
    // Jog moves x by 2 per second, so 0.5 s gives 1.0; Idle would have left it at 0.
    EXPECT_NEAR(who.AX(), 1.0f, 1e-5f) << "Jog plays in Idle's place";
    ASSERT_TRUE(over->HasBindings());
    jog->ClipWasModified(false);
    EXPECT_FALSE(over->HasBindings());
    EXPECT_EQ(who.animator->GetMainSet().genericBindings, nullptr) << "released before the bindings were freed";
    Frame(0.25f);
    EXPECT_TRUE(over->HasBindings());
    // 0.25 s from the start gives 0.5; carrying on from 0.5 s would have given 1.5.
    EXPECT_NEAR(who.AX(), 0.5f, 1e-5f) << "rebuilt from the start";
    // The base controller changing clears them too.
    controller->NotifyDependents();
    EXPECT_FALSE(over->HasBindings());
    EXPECT_EQ(who.animator->GetMainSet().genericBindings, nullptr);
}
