/*
 * Checks which animation events fire, in what order and with which state, as playback time moves
 * on. A plain function takes the place of the script call: it records each call through a global
 * pointer and can then run a reaction that changes the component in the middle of an update. Tests
 * set the events first, then start the clip at a chosen time with PlayFrom, and then step the
 * clock with Advance. Some skip playback and fire events between two given times directly.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Quarn::GameObject;

// What the fake script call saw, and what it does on a call.
struct Calls
{
    std::vector<std::string> names;
    std::vector<float> floats;
    std::vector<AnimationState*> states;
    // Optional; runs after the call has been recorded, so it may delete the state or the clip.
    std::function<void(AnimationEvent&, AnimationState*)> onCall;
};
// The script hook is a plain function with no user data, so it finds the current test's record
// here. Set before the hook is installed and valid only between SetUp and TearDown.
Calls* g_Calls = nullptr;

void RecordCall(Object&, AnimationEvent& event, AnimationState* state)
{
    g_Calls->names.push_back(event.functionName);
    g_Calls->floats.push_back(event.floatParameter);
    g_Calls->states.push_back(state);
    if (g_Calls->onCall)
        g_Calls->onCall(event, state);
}

AnimationEvent Event(float time, const char* name, float value = 0)
{
    AnimationEvent e;
    e.time = time;
    e.functionName = name;
    e.floatParameter = value;
    return e;
}

class Events : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls = &calls;
        SetAnimationEventScriptCall(&RecordCall);
        SetAnimationTimeForTests(&now);
        go = CreateGameObjectWithComponents("Mover", {"Transform", "Animation"});
        // A script component without a script: the fake call stands in for its methods.
        auto* script = static_cast<Quarn::Component*>(Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault));
        go->AddComponentInternal(script);
        animation = static_cast<Animation*>(go->FindComponentDerived(Animation::kClassID));
        clip = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        clip->SetName("Clip");
    }
    void TearDown() override
    {
        // The component refers to the clip, so the game object goes first. The hooks and the
        // global point into this fixture and must be cleared before it dies.
        DestroyGameObjectHierarchy(*go);
        DestroySingleObject(clip);
        SetAnimationEventScriptCall(nullptr);
        SetAnimationTimeForTests(nullptr);
        g_Calls = nullptr;
    }
    // Stores the events as given, without sorting, so callers list them in ascending time.
    void SetEvents(std::initializer_list<AnimationEvent> events)
    {
        clip->GetEvents().assign(events);
        // A curve over 0-1 gives the clip its range.
        if (clip->GetFloatCurves().empty())
        {
            AnimationClip::FloatCurve curve;
            curve.attribute = "m_Unbound";
            curve.classID = 111;
            Keyframe keys[] = {{0.0f, 0.0f}, {1.0f, 1.0f}};
            curve.curve.Assign(keys, keys + 2);
            clip->GetFloatCurves().push_back(curve);
        }
        // The arrays were changed directly, so the clip has to be told before its range is used.
        clip->ClipWasModified(false);
    }
    // Starts at the given time, so a test can begin near the end of a cycle. Only the names are
    // cleared here; the recorded floats and states keep growing.
    AnimationState* PlayFrom(int wrapMode, float time)
    {
        clip->SetWrapMode(wrapMode);
        animation->AddClip(clip, "Clip");
        animation->Play("Clip", 0);
        AnimationState* state = animation->GetState("Clip");
        state->SetTime(time);
        calls.names.clear();
        return state;
    }
    void Advance(double to)
    {
        now = to;
        animation->UpdateAnimation(now);
    }

    Calls calls;
    double now = 0;
    GameObject* go = nullptr;
    Animation* animation = nullptr;
    AnimationClip* clip = nullptr;
};

TEST_F(Events, FireAnimationEventsBetweenTwoTimes)
{
    // The previous time is normally excluded and the current one included. From 0, the first event
    // at 0 still fires but a second one at 0 does not, hence "a" and "c" without "b". Equal times
    // fire nothing.
    const struct
    {
        std::vector<std::pair<float, const char*>> events;
        float previous, current;
        std::vector<std::string> fired;
    } cases[] = {
        {{{0, "a"}, {0, "b"}, {0.5f, "c"}}, 0.0f, 0.5f, {"a", "c"}},
        {{{0.25f, "a"}, {0.5f, "b"}}, 0.25f, 0.5f, {"b"}},
        // Wrapped: the tail after the previous time, then the head up to the current time,
        // which is closed as it is going forward.
        {{{0.05f, "a"}, {0.1f, "b"}, {0.9f, "c"}, {0.95f, "d"}}, 0.9f, 0.1f, {"d", "a", "b"}},
        {{{0.3f, "a"}}, 0.3f, 0.3f, {}},
        {{}, 0.0f, 0.5f, {}},
    };
    for (const auto& c : cases)
    {
        clip->GetEvents().clear();
        for (auto [time, name] : c.events)
            clip->GetEvents().push_back(Event(time, name));
        calls.names.clear();
        FireAnimationEvents(*clip, c.previous, c.current, *animation);
        EXPECT_EQ(calls.names, c.fired) << c.previous << " -> " << c.current;
    }
    // An inactive game object receives nothing.
    clip->GetEvents().assign({Event(0.5f, "x")});
    // The event at 0.5 lies inside the span from 0 to 1, so only the inactive object can hold it
    // back.
    go->SetActive(false);
    calls.names.clear();
    FireAnimationEvents(*clip, 0, 1, *animation);
    EXPECT_TRUE(calls.names.empty());
    go->SetActive(true);
}

TEST_F(Events, AddEventGoesAheadOfEventsAtTheSameTime)
{
    clip->AddEvent(Event(1, "one"));
    clip->AddEvent(Event(2, "two"));
    clip->AddEvent(Event(1, "first"));
    ASSERT_EQ(clip->GetEvents().size(), 3u);
    EXPECT_EQ(clip->GetEvents()[0].functionName, "first");
    EXPECT_EQ(clip->GetEvents()[1].functionName, "one");
    // With no curves the events alone make the range, from the earliest at 1 to the latest at 2.
    EXPECT_EQ(clip->GetRange(), std::make_pair(1.0f, 2.0f));
}

TEST_F(Events, StatesFireEventsByWrapMode)
{
    SetEvents({Event(0.1f, "early"), Event(0.5f, "middle"), Event(0.95f, "late"), Event(1.0f, "end")});
    // Loop 0.9 + 0.3: the tail of this cycle, then the head of the next.
    AnimationState* loop = PlayFrom(kWrapLoop, 0.9f);
    // Time runs from 0.9 to 1.2, which wraps to 0.2. The event at 0.5 lies in neither part and
    // stays silent.
    Advance(0.3);
    EXPECT_EQ(calls.names, (std::vector<std::string>{"late", "end", "early"}));
    EXPECT_NEAR(loop->GetWrappedTime(), 0.2f, 1e-5f);
    ASSERT_FALSE(calls.states.empty());
    EXPECT_EQ(calls.states.back(), loop);
    // Removing the clip deletes its state, so the next PlayFrom starts with a new one.
    animation->RemoveClip(clip);

    // Once fires up to the unclamped time: the event at the end fires.
    now = 0;
    PlayFrom(kWrapOnce, 0.6f);
    // Time reaches 0.6 + 0.8 = 1.4, beyond the end. The event at 0.5 was already behind the
    // starting point.
    Advance(0.8);
    EXPECT_EQ(calls.names, (std::vector<std::string>{"late", "end"}));
    animation->RemoveClip(clip);
}

TEST_F(Events, PingPongFiresBackwardAfterTheTurn)
{
    SetEvents({Event(0.2f, "a"), Event(0.8f, "b")});
    now = 0;
    PlayFrom(kWrapPingPong, 0.7f);
    Advance(0.5); // 0.7 -> 1.2: up past b, turn at 1, back to 0.8
    // b fires at 0.8 on the way up and again on the way down, where the step ends exactly on it.
    EXPECT_EQ(calls.names, (std::vector<std::string>{"b", "b"}));
    calls.names.clear();
    // This step begins at 0.8, where b has just fired, so b does not fire a third time.
    Advance(1.2); // 1.2 -> 1.9: down past a to 0.1
    EXPECT_EQ(calls.names, (std::vector<std::string>{"a"}));
}

TEST_F(Events, AnEventThatRemovesItsOwnClipLeavesTheUpdateSafe)
{
    SetEvents({Event(0.5f, "remove"), Event(0.6f, "after")});
    PlayFrom(kWrapLoop, 0.0f);
    // The handler deletes the playing state while its events are being fired. The event at 0.6 is
    // also within this step, so the pass has to stop without touching that state again.
    calls.onCall = [this](AnimationEvent&, AnimationState*) { animation->RemoveClip(clip); };
    Advance(0.7);
    EXPECT_EQ(animation->GetStateCount(), 0);
    EXPECT_EQ(animation->GetClipCount(), 0);
    // A further update must cope with a component that has no states.
    Advance(0.9);
}

TEST_F(Events, AHandlerSettingTheTimeEndsTheEventPass)
{
    SetEvents({Event(0.3f, "jump"), Event(0.6f, "skipped")});
    AnimationState* state = PlayFrom(kWrapLoop, 0.0f);
    // The step covers 0 to 0.7, so both events are due. Jumping back to 0.1 at the first one drops
    // the second, and the time set by the handler stays instead of being overwritten with 0.7.
    calls.onCall = [state](AnimationEvent&, AnimationState*) { state->SetTime(0.1f); };
    Advance(0.7);
    EXPECT_EQ(calls.names, (std::vector<std::string>{"jump"}));
    EXPECT_NEAR(state->GetWrappedTime(), 0.1f, 1e-6f);
}

TEST_F(Events, EventsRoundTripWithTheClip)
{
    SetEvents({Event(0.25f, "Hopped", 7.0f)});
    // The helper fills only time, name and float, so the remaining fields get distinct values here
    // to show that they are serialized too.
    clip->GetEvents()[0].data = "text";
    clip->GetEvents()[0].intParameter = 3;
    ByteArray bytes(kMemTempAlloc);
    SerializeObjectToBuffer(*clip, bytes);
    auto* copy = static_cast<AnimationClip*>(Object::CreateByClassID(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    DeserializeObjectFromBuffer(*copy, bytes);
    ASSERT_EQ(copy->GetEvents().size(), 1u);
    EXPECT_EQ(copy->GetEvents()[0].functionName, "Hopped");
    EXPECT_EQ(copy->GetEvents()[0].data, "text");
    EXPECT_FLOAT_EQ(copy->GetEvents()[0].floatParameter, 7.0f);
    EXPECT_EQ(copy->GetEvents()[0].intParameter, 3);
    EXPECT_TRUE(copy->HasEvents());
    // The fixture destroys only its own clip, so the copy is destroyed here.
    DestroySingleObject(copy);
}
} // namespace
