// GUI windows: order and focus, the layout pass that drops windows not called, the modal
// window that takes all input, dragging under a GUI matrix, and the handles of a window call.
#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIScriptingHooks.h"
#include "Runtime/GfxDevice/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace
{
// Window functions are test functions, by the "script object" a window call passes.
struct Windows : ::testing::Test
{
    GUIState state;
    static inline Windows* s_Current = nullptr;
    std::map<uint32_t, std::function<void(GUIState&, int)>> functions;
    std::set<uint32_t> live;
    uint32_t next = 1;
    std::vector<int> calls;

    void SetUp() override
    {
        s_Current = this;
        GUIScriptingHooks hooks;
        hooks.newHandle = [](ScriptingObjectPtr object) {
            const uint32_t h = uint32_t(reinterpret_cast<uintptr_t>(object));
            s_Current->live.insert(h);
            return h;
        };
        hooks.freeHandle = [](uint32_t h) { s_Current->live.erase(h); };
        hooks.callWindowDelegate = [](uint32_t f, int id, uint32_t, bool, float, float, uint32_t) {
            s_Current->calls.push_back(id);
            if (auto it = s_Current->functions.find(f); it != s_Current->functions.end() && it->second)
                it->second(GetCurrent(), id);
        };
        SetGUIScriptingHooks(hooks);
    }
    void TearDown() override
    {
        delete state.m_Windows;
        delete state.m_NamedControls;
        SetGUIScriptingHooks(GUIScriptingHooks());
        s_Current = nullptr;
    }
    static GUIState& GetCurrent() { return s_Current->state; }

    ScriptingObjectPtr Function(std::function<void(GUIState&, int)> f = nullptr)
    {
        const uint32_t h = next++;
        functions[h] = std::move(f);
        return reinterpret_cast<ScriptingObjectPtr>(uintptr_t(h));
    }

    Rectf Window(int id, const Rectf& rect, ScriptingObjectPtr function, bool modal = false)
    {
        return GUIWindows::DoWindow(state, id, rect, function, GUIContent(), nullptr, nullptr, nullptr, false, modal);
    }

    // One pass of windows for an event, as the dispatcher brackets it; `behaviours` stands
    // for the behaviours' GUI calls between the two halves (they call the windows).
    void Pass(int type, float x, float y, const std::function<void()>& behaviours, bool noModal = true)
    {
        InputEvent& e = state.GetEvent();
        e.type = type;
        e.mousePosition = Vector2f(x, y);
        GUIWindows::BeginWindows(state, true, noModal);
        if (behaviours)
            behaviours();
        GUIClip::BeginOnGUI(state.m_CanvasGUIState, e);
        GUIWindows::EndWindows(state, noModal);
        GUIClip::EndOnGUI(state.m_CanvasGUIState, e);
    }
    std::vector<int> Order() const
    {
        std::vector<int> ids;
        for (const GUIWindow* w : state.m_Windows->m_Windows)
            ids.push_back(w->m_ID);
        return ids;
    }
};
} // namespace

// A new window comes in front at the next sort; a click brings one to the front and focuses
// it; a click outside all windows clears the focus.
TEST_F(Windows, NewWindowsComeInFrontAndClicksRaiseAndFocus)
{
    ScriptingObjectPtr f = Function();
    auto both = [&] {
        Window(1, Rectf(0, 0, 100, 100), f);
        Window(2, Rectf(50, 50, 100, 100), f);
    };
    Pass(InputEvent::kLayout, 0, 0, both);
    // Equal depths keep their order and are numbered 0 and 1.
    EXPECT_EQ(Order(), (std::vector<int>{1, 2}));
    EXPECT_EQ(state.m_Windows->m_Windows[0]->m_Depth, 0);
    EXPECT_EQ(state.m_Windows->m_Windows[1]->m_Depth, 1);
    Pass(InputEvent::kLayout, 0, 0, [&] {
        both();
        Window(3, Rectf(200, 200, 10, 10), f);
    });
    EXPECT_EQ(Order(), (std::vector<int>{3, 1, 2}));

    both();
    calls.clear();
    Pass(InputEvent::kMouseDown, 120, 120, nullptr);
    EXPECT_EQ(Order(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(state.m_Windows->m_FocusedWindow, 2);
    EXPECT_EQ(calls, (std::vector<int>{2})) << "only the window under the press is called";
    Pass(InputEvent::kMouseDown, 300, 300, nullptr);
    EXPECT_EQ(state.m_Windows->m_FocusedWindow, -1);
}

// A window not called in a layout pass goes with its position; called again it starts from
// the caller's rectangle. A moved window keeps its own rectangle over the caller's once.
TEST_F(Windows, WindowsNotCalledInALayoutPassAreDropped)
{
    ScriptingObjectPtr f = Function();
    Pass(InputEvent::kLayout, 0, 0, [&] {
        Window(1, Rectf(0, 0, 10, 10), f);
        Window(2, Rectf(0, 0, 10, 10), f);
    });
    GUIWindows::MoveWindow(state, 1, Rectf(5, 5, 10, 10));
    EXPECT_EQ(Window(1, Rectf(0, 0, 10, 10), f), Rectf(5, 5, 10, 10));
    EXPECT_EQ(Window(1, Rectf(0, 0, 10, 10), f), Rectf(0, 0, 10, 10));
    Pass(InputEvent::kLayout, 0, 0, [&] { Window(1, Rectf(0, 0, 10, 10), f); });
    EXPECT_EQ(Order(), (std::vector<int>{1}));
    EXPECT_EQ(GUIWindows::GetWindowRect(state, 2), Rectf(0, 0, 0, 0));
    EXPECT_EQ(GUIWindows::GetWindowRect(state, 77), Rectf(0, 0, 0, 0));
    Pass(InputEvent::kRepaint, 0, 0, nullptr);
    EXPECT_TRUE(live.empty()) << "the repaint pass released the call's handles";
}

TEST_F(Windows, BringToFrontAndBackReorderAtTheNextSort)
{
    ScriptingObjectPtr f = Function();
    auto three = [&] {
        for (int id : {1, 2, 3})
            Window(id, Rectf(0, 0, 10, 10), f);
    };
    Pass(InputEvent::kLayout, 0, 0, three);
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 3}));
    GUIWindows::BringWindowToFront(state, 3);
    GUIWindows::BringWindowToBack(state, 1);
    Pass(InputEvent::kLayout, 0, 0, three);
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 1}));
}

// While a modal window exists it takes the input: a click elsewhere reaches nobody behind it
// (the event reads as ignore), other windows cannot be raised, and a second modal window is
// refused.
TEST_F(Windows, AModalWindowTakesAllInput)
{
    ScriptingObjectPtr f = Function();
    auto calls2 = [&] {
        Window(1, Rectf(0, 0, 10, 10), f);
        Window(9, Rectf(100, 100, 50, 50), f, true);
    };
    Pass(InputEvent::kLayout, 0, 0, [&] {
        calls2();
        LogCapture log;
        Window(10, Rectf(0, 0, 5, 5), f, true);
        EXPECT_NE(log.Text().find("You cannot show two modal windows at once"), std::string::npos);
    }, false);
    ASSERT_TRUE(state.HasModalWindow());
    calls2();
    calls.clear();
    InputEvent& e = state.GetEvent();
    e.type = InputEvent::kMouseDown;
    e.mousePosition = Vector2f(5, 5);
    GUIWindows::BeginWindows(state, true, false);
    EXPECT_EQ(e.type, InputEvent::kIgnore);
    EXPECT_EQ(calls, (std::vector<int>{9}));
    EXPECT_EQ(state.m_Windows->m_FocusedWindow, 9);
    const int before = state.m_Windows->FindWindow(1)->m_Depth;
    GUIWindows::BringWindowToFront(state, 9);
    GUIWindows::FocusWindow(state, 1);
    EXPECT_EQ(state.m_Windows->m_FocusedWindow, 9) << "focus stays with the modal window";
    EXPECT_EQ(state.m_Windows->FindWindow(1)->m_Depth, before);
    GUIWindows::ReleaseScriptObjects(state);
}

// Dragging works in absolute pointer positions, so the window follows the pointer exactly
// under the GUI matrix that was in force at its call.
TEST_F(Windows, ADraggedWindowFollowsThePointerUnderItsMatrix)
{
    ScriptingObjectPtr f = Function([](GUIState& s, int) { GUIWindows::DragWindow(s, Rectf(0, 0, 100, 20)); });
    Matrix4x4f scale;
    scale.SetIdentity();
    scale.Get(0, 0) = 2.0f;
    scale.Get(1, 1) = 2.0f;
    auto call = [&] {
        GUIClip::BeginOnGUI(state.m_CanvasGUIState, state.GetEvent());
        GUIClip::SetMatrix(state.m_CanvasGUIState, state.GetEvent(), scale);
        Window(1, Rectf(10, 10, 100, 50), f);
        GUIClip::EndOnGUI(state.m_CanvasGUIState, state.GetEvent());
    };
    // The window lies at (20, 20) on screen; its drag bar is 40 pixels high there.
    call();
    Pass(InputEvent::kMouseDown, 30, 30, nullptr);
    ASSERT_NE(state.GetHotControl(), 0);
    call();
    Pass(InputEvent::kMouseDrag, 70, 50, nullptr);
    EXPECT_EQ(GUIWindows::GetWindowRect(state, 1), Rectf(30, 20, 100, 50));
    call();
    Pass(InputEvent::kMouseUp, 70, 50, nullptr);
    EXPECT_EQ(state.GetHotControl(), 0);
}

TEST_F(Windows, DragWindowOutsideAWindowFunctionIsAnError)
{
    LogCapture log;
    GUIWindows::DragWindow(state, Rectf(0, 0, 10, 10));
    EXPECT_NE(log.Text().find("Dragwindow can only be called within a window callback"), std::string::npos);
}
