/*
 * Feeds touches to the engine's touch input and checks what a game would read from it after each
 * update. Touches arrive by two routes: through a TouchEventSource, by finger number, either
 * called directly or driven by a parsed timeline, and through Send, which hands SystemTouch
 * records straight to the touch code along with the list of touches on the screen. Slots are read
 * only after UpdateTouchInput, which turns what arrived since the last update into one frame. The
 * fixture ties source, touch state and input state to one view, so touches, emulated mouse and
 * keys can be compared together.
 */
#include "Classes/Quarn/InputTimeline.h"

#include <filesystem>
#include "Classes/Quarn/TouchEventSource.h"
#include "Classes/Quarn/TouchInput.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
using namespace Quarn;

// An engine view of 480 x 320 points on a screen of 480 x 320 pixels: a touch at (x, y)
// lands at (x, 320 - y).
struct TouchFixture : ::testing::Test
{
    // The order of these members matters: touches is built from the addresses of input and
    // engineView, and source from touches, so each must be declared after what it points to.
    // Destruction then runs the other way round.
    UIView engineView;
    InputState input;
    TouchInput touches{TouchInput::Host{&input, &engineView, [](int& w, int& h) { w = 480, h = 320; }, nullptr}};
    TouchEventSource source{touches, &engineView};

    // The view gets its size only here, after touches and source have been built with its address,
    // so its bounds are still unset while they are constructed.
    TouchFixture() { engineView.bounds = {0, 0, 480, 320}; engineView.frame = engineView.bounds; }

    // Asks for touches 0, 1, 2 and so on until GetTouch refuses an index. Reading consumes
    // nothing, so a test may call this several times between two updates and see the same touches.
    std::vector<Touch> Frame()
    {
        std::vector<Touch> out;
        Touch t;
        for (unsigned i = 0; touches.GetTouch(i, t); ++i)
            out.push_back(t);
        // EXPECT rather than ASSERT, because the fatal macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_EQ(out.size(), touches.GetActiveTouchCount());
        return out;
    }
    // Builds a touch in window coordinates, with y counted from the top. The previous position
    // equals the current one, so the record itself carries no movement. The null default stands
    // for engineView, since a default argument cannot name a member of the object.
    SystemTouch Make(uint64_t handle, int phase, float x = 10, float y = 10, const UIView* view = nullptr)
    {
        SystemTouch t;
        t.handle = handle;
        t.view = view ? view : &engineView;
        t.phase = phase;
        t.windowX = t.previousX = x;
        t.windowY = t.previousY = y;
        return t;
    }
    // Reports one changed touch together with all touches now on the screen; an empty list means
    // it is the only one. With several fingers down the list must name them all, because a touch
    // in progress that is absent from it gets cancelled as stale.
    void Send(const SystemTouch& t, std::vector<SystemTouch> all = {})
    {
        if (all.empty())
            all.push_back(t);
        touches.QuarnProcessTouches(std::span<const SystemTouch>(&t, 1), all);
    }
};

TEST_F(TouchFixture, ScriptedTimelineGivesPhasesAndMouseEmulationFrameByFrame)
{
    InputTimeline timeline;
    std::string error;
    // Touch lines read frame, action, finger, x, y; the key line has a key number and a state
    // instead. Frames 2 and 5 have no line on purpose: the first shows a finger held still, the
    // second that a lifted finger is gone one frame later.
    ASSERT_TRUE(timeline.Parse("# one finger drags, lifts; then two fingers tap\n"
                               "1 down 0 100 100\n"
                               "3 move 0 110 90\n"
                               "4 up 0 110 90\n"
                               "6 down 0 100 100\n"
                               "6 down 1 300 100\n"
                               "7 up 0 100 100\n"
                               "7 up 1 300 100\n"
                               "7 key 27 down\n",
                               error))
        << error;
    struct Expected
    {
        std::vector<int> phases;
        float deltaX, deltaY; // of the first touch
        bool mouse0, mouse1;
        float mouseX, mouseY;
        // Codes of the emulated mouse events of this frame alone, in the order they were queued.
        std::vector<int> eventTypes;
    };
    // Worked rows: the move in frame 3 goes to window (110, 90), so the mouse is at y = 320 - 90 =
    // 230, and going up the window by 10 gives a deltaY of +10. In frame 6 the fingers at x = 100
    // and x = 300 put the mouse midway at 200, and the second finger holds button 1. With no
    // finger left, the mouse keeps its last position.
    const Expected frames[] = {
        /*1*/ {{kTouchBegan}, 0, 0, true, false, 100, 220, {2, 0}},
        /*2*/ {{kTouchStationary}, 0, 0, true, false, 100, 220, {}},
        /*3*/ {{kTouchMoved}, 10, 10, true, false, 110, 230, {3}},
        /*4*/ {{kTouchEnded}, 0, 0, false, false, 110, 230, {1, 1}},
        /*5*/ {{}, 0, 0, false, false, 110, 230, {}},
        /*6*/ {{kTouchBegan, kTouchBegan}, 0, 0, true, true, 200, 220, {2, 0, 0}},
        /*7*/ {{kTouchEnded, kTouchEnded}, 0, 0, false, false, 200, 220, {1, 1, 1, 1}},
        /*8*/ {{}, 0, 0, false, false, 200, 220, {}},
    };
    int frame = 1;
    for (const Expected& x : frames)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The order inside a frame is fixed: deliver the input, update the touches, read the
        // results, end the frame. Deliver writes key lines straight into input, while touches go
        // through source and show up only after the update.
        timeline.Deliver(frame, frame / 30.0, source, input);
        touches.UpdateTouchInput();
        const std::vector<Touch> seen = Frame();
        // Fatal on a mismatch, since the loop below indexes the expected phases by the touches
        // seen.
        ASSERT_EQ(seen.size(), x.phases.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].phase, x.phases[i]) << "touch " << i;
        if (!seen.empty())
        {
            EXPECT_FLOAT_EQ(seen[0].deltaX, x.deltaX);
            EXPECT_FLOAT_EQ(seen[0].deltaY, x.deltaY);
        }
        EXPECT_EQ(input.GetKey(kKeyMouse0), x.mouse0);
        EXPECT_EQ(input.GetKey(kKeyMouse1), x.mouse1);
        float mx, my;
        input.GetMousePosition(mx, my);
        EXPECT_FLOAT_EQ(mx, x.mouseX);
        EXPECT_FLOAT_EQ(my, x.mouseY);
        // Taken once and kept, as several checks need the same events. Nothing may be left from an
        // earlier frame: row 2 expects an empty list after the two events of row 1.
        const std::vector<EmulatedMouseEvent> events = input.TakeMouseEvents();
        std::vector<int> types;
        for (const EmulatedMouseEvent& e : events)
            types.push_back(e.type);
        EXPECT_EQ(types, x.eventTypes);
        if (frame == 4)
        {
            // Lifting the only finger: a release, then a second release far off screen.
            ASSERT_EQ(events.size(), 2u);
            // Events count y from the top, unlike GetMousePosition: the finger lifts at window y
            // 90, which is 230 from the bottom.
            EXPECT_FLOAT_EQ(events[0].mouseY, 320 - 230);
            EXPECT_EQ(events[1].mouseX, FLT_MAX);
            EXPECT_EQ(events[1].mouseY, FLT_MAX);
        }
        if (frame == 6)
        {
            ASSERT_EQ(events.size(), 3u);
            EXPECT_EQ(events[1].button, 0);
            EXPECT_EQ(events[2].button, 1);
        }
        // No line releases key 27, so it must still be down in frame 8.
        EXPECT_EQ(input.GetKey(27), frame >= 7);
        input.EndFrame();
        ++frame;
    }
    EXPECT_TRUE(timeline.Finished());
}

TEST_F(TouchFixture, TapWithinOneFrameShowsBeganThenEndedThenFrees)
{
    // Both events arrive before a single update. The end is held back for the next update, so a
    // game that looks once per frame still sees the touch begin.
    source.Began(0, 50, 50, 1.0);
    source.Ended(0, 50, 50, 1.01);
    touches.UpdateTouchInput();
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_EQ(Frame()[0].phase, kTouchBegan);
    touches.UpdateTouchInput();
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_EQ(Frame()[0].phase, kTouchEnded);
    EXPECT_EQ(Frame()[0].deltaX, 0);
    touches.UpdateTouchInput();
    EXPECT_TRUE(Frame().empty());
    // The ended slot is freed by the next event: the new touch takes slot 0 again.
    source.Began(1, 60, 60, 2.0);
    touches.UpdateTouchInput();
    ASSERT_EQ(Frame().size(), 1u);
    // The id is the slot number, not the finger number, which is 1 here.
    EXPECT_EQ(Frame()[0].id, 0);
}

// Views over the engine's (an alert, an overlay) take the touches that start on them: the
// engine never sees those, not even their moves and end, while other touches reach it.
TEST_F(TouchFixture, TouchesAnInterceptorTakesNeverReachTheEngine)
{
    std::vector<std::string> seen;
    // Returning true takes the touch. The touch at x = 50 is taken as it begins, and its later
    // phases come here too; the one at x = 200 gets false and goes on to the engine.
    source.SetInterceptor([&](int phase, float x, float y) {
        seen.push_back(std::to_string(phase) + "@" + std::to_string(int(x)) + "," + std::to_string(int(y)));
        return phase != 0 || x < 100; // takes the touches that start left of x = 100
    });
    source.Began(0, 50, 50, 1.0);
    source.Moved(0, 60, 55, 1.01);
    source.Ended(0, 70, 60, 1.02);
    touches.UpdateTouchInput();
    EXPECT_TRUE(Frame().empty()) << "the taken touch reaches no slot";
    EXPECT_EQ(source.TouchesInProgress(), 0u);
    EXPECT_EQ(seen, (std::vector<std::string>{"0@50,50", "1@60,55", "2@70,60"}));
    source.Began(1, 200, 50, 2.0);
    touches.UpdateTouchInput();
    ASSERT_EQ(Frame().size(), 1u) << "a touch the interceptor leaves reaches the engine";
    EXPECT_EQ(Frame()[0].phase, kTouchBegan);
    source.Began(2, 20, 20, 2.1);
    // A cancel carries no position, so the interceptor is given 0, 0.
    source.Cancelled(2, 2.2);
    EXPECT_EQ(seen.back(), "3@0,0") << "a taken touch's cancel goes to the interceptor";
    // Only finger 1 is still down; the cancelled finger 2 no longer counts.
    EXPECT_EQ(source.TouchesInProgress(), 1u);
}

TEST_F(TouchFixture, PhasesWithinOnePeriodCombine)
{
    struct Case
    {
        std::vector<int> secondPeriod; // phases sent after the first update
        int expected;
    };
    // Moved wins over stationary in either order, ended wins over moved, and a period without
    // events reads as stationary.
    const Case cases[] = {
        {{kTouchMoved, kTouchStationary}, kTouchMoved},
        {{kTouchStationary, kTouchMoved}, kTouchMoved},
        {{kTouchStationary}, kTouchStationary},
        {{}, kTouchStationary},
        {{kTouchMoved, kTouchEnded}, kTouchEnded},
    };
    for (const Case& c : cases)
    {
        // Each case starts with empty slots; otherwise touch 7, which most cases never lift, would
        // carry over into the next one.
        touches.InitTouchInput();
        Send(Make(7, kTouchBegan));
        // Closes the period in which the touch began, so that the phases sent next combine with
        // each other and not with the began.
        touches.UpdateTouchInput();
        for (int p : c.secondPeriod)
            Send(Make(7, p));
        touches.UpdateTouchInput();
        ASSERT_EQ(Frame().size(), 1u);
        EXPECT_EQ(Frame()[0].phase, c.expected);
    }
}

TEST_F(TouchFixture, SeventeenthTouchIsDroppedAndStaleTouchesAreCancelled)
{
    std::vector<SystemTouch> all;
    // One touch more than the 16 slots. Each x equals the handle, which puts every touch at its
    // own place.
    for (uint64_t h = 1; h <= 17; ++h)
        all.push_back(Make(h, kTouchBegan, static_cast<float>(h), 10));
    // Each event lists all 17 touches, so none can be cancelled as stale and only the number of
    // slots can drop one.
    for (const SystemTouch& t : all)
        Send(t, all);
    touches.UpdateTouchInput();
    EXPECT_EQ(Frame().size(), 16u);
    EXPECT_EQ(touches.CountTouchesInProgress(), 16);

    // Touch 1 moves; the event lists only touches 1 and 2: the other 14 are stale.
    touches.InitTouchInput();
    // Three touches begin, each event listing the ones before it to keep them alive.
    Send(Make(1, kTouchBegan), {Make(1, kTouchBegan)});
    Send(Make(2, kTouchBegan), {Make(1, kTouchBegan), Make(2, kTouchBegan)});
    Send(Make(3, kTouchBegan), {Make(1, kTouchBegan), Make(2, kTouchBegan), Make(3, kTouchBegan)});
    touches.UpdateTouchInput();
    // Touch 2 has no event of its own but stays because the list names it. Touch 3 is absent from
    // the list and so is the stale one.
    Send(Make(1, kTouchMoved), {Make(1, kTouchMoved), Make(2, kTouchStationary)});
    touches.UpdateTouchInput();
    // The stale touch is cancelled: no longer in progress, and no longer reported.
    const std::vector<Touch> seen = Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, kTouchMoved);
    EXPECT_EQ(seen[1].phase, kTouchStationary);
    EXPECT_EQ(touches.CountTouchesInProgress(), 2);
    // Its slot is free again for the next touch.
    Send(Make(4, kTouchBegan), {Make(1, kTouchStationary), Make(2, kTouchStationary), Make(4, kTouchBegan)});
    touches.UpdateTouchInput();
    ASSERT_EQ(Frame().size(), 3u);
    // Touches 1 and 2 hold slots 0 and 1, so touch 4 gets slot 2, which touch 3 gave up.
    EXPECT_EQ(Frame()[2].id, 2);
}

TEST_F(TouchFixture, IgnoredViewsNeverReachASlotAndMainViewsUseEngineCoordinates)
{
    UIView banner;
    banner.frame = {0, 270, 480, 50}; // a strip at the bottom of the window
    banner.bounds = {0, 0, 480, 50};
    // Processing 0 makes the touch code ignore this view: a touch on it gets no slot.
    touches.QuarnSetViewTouchProcessing(&banner, 0);
    Send(Make(1, kTouchBegan, 100, 300, &banner));
    touches.UpdateTouchInput();
    EXPECT_TRUE(Frame().empty());

    // The same view can be set again. With 1 its touches are placed as if they were on the engine
    // view, not within the strip.
    touches.QuarnSetViewTouchProcessing(&banner, 1);
    Send(Make(2, kTouchBegan, 100, 300, &banner));
    touches.UpdateTouchInput();
    ASSERT_EQ(Frame().size(), 1u);
    EXPECT_FLOAT_EQ(Frame()[0].positionX, 100);
    EXPECT_FLOAT_EQ(Frame()[0].positionY, 20); // 320 - 300 in the engine view

    // Without an entry the view's own bounds are scaled to the screen: window y 300 is 300 - 270 =
    // 30 of 50 in the strip, which gives 320 * (1 - 0.6) = 128.
    touches.QuarnDropViewTouchProcessing(&banner);
    // Touch 2 is listed again to keep it from going stale, so the new touch is the second one
    // reported.
    Send(Make(3, kTouchBegan, 100, 300, &banner), {Make(2, kTouchStationary, 100, 300, &banner), Make(3, kTouchBegan, 100, 300, &banner)});
    touches.UpdateTouchInput();
    ASSERT_EQ(Frame().size(), 2u);
    // In the banner's own coordinates (y 30 of 50) scaled to the screen.
    EXPECT_FLOAT_EQ(Frame()[1].positionY, 320 * (1 - 30.0f / 50));
}

TEST_F(TouchFixture, RepeatedTapsCountUp)
{
    // Taps that start 0.2 s apart count up; the gap of 1.6 s before the last one starts again at
    // 1. All taps are at one point, so only time decides.
    const double times[] = {1.0, 1.2, 1.4, 3.0};
    const int expected[] = {1, 2, 3, 1};
    for (int i = 0; i < 4; ++i)
    {
        source.Began(0, 100, 100, times[i]);
        touches.UpdateTouchInput();
        EXPECT_EQ(Frame()[0].tapCount, expected[i]) << i;
        source.Ended(0, 100, 100, times[i] + 0.05);
        touches.UpdateTouchInput();
        // The first update reports the end; this second one gives a frame with no touch before the
        // next tap begins.
        touches.UpdateTouchInput();
    }
}

TEST(InputTimeline, RefusesBadLinesWithTheirNumber)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0 down 0 1 1", "line 1"},
        {"# c\nx down 0 1 1", "line 2"},
        {"1 down 0 1", "line 1"},
        {"1 down -1 1 1", "line 1"},
        {"1 down 0 nan 1", "line 1"},
        {"1 jump 0", "unknown action"},
        {"1 key 27 sideways", "line 1"},
        {"1 key 9999 down", "line 1"},
        {"1 cancel 0 extra", "unexpected"},
        {"1 screenshot", "line 1: expected a file after \"screenshot\""},
        {"1 wait-level   ", "line 1: expected a scene name after \"wait-level\""},
        {"1 resize 640", "line 1: expected <width> <height> of 1 to 8192 pixels after \"resize\""},
        {"1 resize 0 640", "line 1: expected <width> <height>"},
        {"1 resize 640 8193", "line 1: expected <width> <height>"},
        {"1 resize 640 960 1", "unexpected"},
    };
    for (auto [text, message] : cases)
    {
        InputTimeline t;
        std::string error;
        EXPECT_FALSE(t.Parse(text, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << ": " << error;
    }
    InputTimeline t;
    std::string error;
    // An empty line, an indented comment and a carriage return before the line break are all
    // accepted.
    ASSERT_TRUE(t.Parse("\n  # indented comment\n3 up 0 1 1\n1 down 0 1 1\r\n", error)) << error;
    ASSERT_EQ(t.Events().size(), 2u);
    EXPECT_EQ(t.Events()[0].frame, 1); // ordered by frame
}

// A screenshot line asks for its frame (its file made absolute, spaces kept); a wait holds
// the lines after it until the scene loads, and their frames count from then.
TEST_F(TouchFixture, TimelineWaitsHoldTheLinesAfterThemUntilTheSceneLoads)
{
    std::string error;
    // The host's callback reads this by reference, so assigning to it later plays the part of a
    // scene load.
    std::vector<std::string> level = {"Menu"};
    // Frame and path of each screenshot. The callback is not told the frame, so it stores 0 and
    // the loop fills in the number after each delivery.
    std::vector<std::pair<int, std::string>> shots;
    TimelineHost host;
    host.loadedLevelNames = [&] { return level; };
    host.saveFrame = [&](const std::string& path) { shots.emplace_back(0, path); };
    InputTimeline held;
    // The wait is met in frame 5 instead of 2, so the lines after it move by 3: the key of frame 2
    // goes down in frame 5, and the screenshot of frame 3 is taken in frame 6.
    ASSERT_TRUE(held.Parse("1 screenshot shots/first frame.png\n2 wait-level Board\n2 key 27 down\n3 screenshot /tmp/later.png\n", error));
    for (int frame = 1; frame <= 8; ++frame)
    {
        if (frame == 5)
            level = {"Loading", "board"}; // added before the input of frame 5; names compare without case
        const size_t before = shots.size();
        held.Deliver(frame, frame / 30.0, source, input, &host);
        for (size_t i = before; i < shots.size(); ++i)
            shots[i].first = frame;
        EXPECT_EQ(input.GetKey(27), frame >= 5) << "frame " << frame;
    }
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0], std::make_pair(1, (std::filesystem::current_path() / "shots/first frame.png").string()));
    EXPECT_EQ(shots[1], std::make_pair(6, std::string("/tmp/later.png"))) << "one frame after the wait ended";
    EXPECT_TRUE(held.Finished());
}
// A resize line asks the host for the new size in its frame, after the touches before it.
TEST_F(TouchFixture, TimelineResizesAskTheHostForTheNewSizeInTheirFrame)
{
    std::string error;
    std::vector<std::pair<int, std::pair<int, int>>> sizes;
    TimelineHost host;
    // Declared outside the loop because the resize callback records the frame being delivered.
    int frame = 0;
    host.resize = [&](int w, int h) { sizes.push_back({frame, {w, h}}); };
    InputTimeline t;
    // The second size uses both ends of the accepted range, 8192 and 1.
    ASSERT_TRUE(t.Parse("2 resize 1136 640\n4 resize 8192 1\n", error)) << error;
    for (frame = 1; frame <= 5; ++frame)
        t.Deliver(frame, frame / 60.0, source, input, &host);
    const std::vector<std::pair<int, std::pair<int, int>>> expected = {{2, {1136, 640}}, {4, {8192, 1}}};
    EXPECT_EQ(sizes, expected);
}
} // namespace
