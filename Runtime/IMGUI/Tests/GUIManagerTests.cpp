// The GUI manager's dispatch over stand-in behaviours (GUI layers on game objects, whose GUI
// calls are test functions): the layout pass, the depth order for input and repaint, used
// events, the keyboard focus after presses and Tab, and the windows' slot at depth 0.
#include "Runtime/IMGUI/GUIManager.h"

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIScriptingHooks.h"
#include "Runtime/IMGUI/GUIWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A behaviour of the test: a GUI layer whose GUI call runs `onGUI` between the state's begin
// and end, as the script behaviours' call does.
struct FakeScript
{
    std::string name;
    Quarn::GameObject* go = nullptr;
    Behaviour* behaviour = nullptr;
    std::unique_ptr<GUIScriptNode> node;
    ObjectGUIState guiState;
    bool useGUILayout = true;
    std::function<void(GUIState&)> onGUI;
};

struct Dispatch : ::testing::Test
{
    std::vector<std::unique_ptr<FakeScript>> scripts;
    std::vector<std::string> journal;
    static inline Dispatch* s_Current = nullptr;

    void SetUp() override
    {
        s_Current = this;
        GUIScriptingHooks hooks;
        hooks.doGUI = [](Behaviour& b, int layoutType, int) {
            FakeScript& s = s_Current->Find(b);
            GUIState& state = GetGUIState();
            InputEvent& event = state.GetEvent();
            s_Current->journal.push_back(s.name + (event.type == InputEvent::kLayout ? ":layout" : ":" + std::to_string(event.type)) +
                                         (layoutType ? "" : ":nolayout"));
            GUIClip::BeginOnGUI(state.m_CanvasGUIState, event);
            state.BeginOnGUI(s.guiState.m_IDList);
            if (s.onGUI)
                s.onGUI(state);
            state.EndOnGUI();
            GUIClip::EndOnGUI(state.m_CanvasGUIState, event);
            return event.type == InputEvent::kUsed;
        };
        hooks.getObjectGUIState = [](Behaviour& b) -> ObjectGUIState& { return s_Current->Find(b).guiState; };
        hooks.getUseGUILayout = [](Behaviour& b) { return s_Current->Find(b).useGUILayout; };
        SetGUIScriptingHooks(hooks);
    }
    void TearDown() override
    {
        for (auto& s : scripts)
            DestroyObjectChecked(s->go, false);
        scripts.clear();
        SetGUIScriptingHooks(GUIScriptingHooks());
        CleanupGUIManager();
        s_Current = nullptr;
    }

    FakeScript& Find(Behaviour& b)
    {
        for (auto& s : scripts)
            if (s->behaviour == &b)
                return *s;
        ADD_FAILURE() << "unknown behaviour";
        return *scripts.front();
    }

    FakeScript& Add(const std::string& name, std::function<void(GUIState&)> onGUI = nullptr)
    {
        auto s = std::make_unique<FakeScript>();
        s->name = name;
        s->go = CreateGameObjectWithHideFlags(name.c_str(), true, 0, {"GUILayer"});
        s->behaviour = static_cast<Behaviour*>(s->go->FindComponentExact(GUILayer::kClassID));
        s->node = std::make_unique<GUIScriptNode>(s->behaviour);
        s->onGUI = std::move(onGUI);
        GetGUIManager().AddGUIScript(*s->node);
        scripts.push_back(std::move(s));
        return *scripts.back();
    }

    static InputEvent Event(int type, float x = 0, float y = 0)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition = Vector2f(x, y);
        return e;
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
};

using Journal = std::vector<std::string>;

void SetDepth(GUIState& state, int depth) { state.m_Depth = depth; }
} // namespace

TEST(GUIEventQueue, MovesOnlyBecomeTheLastEventAndIgnoresAreDropped)
{
    GUIManager manager;
    InputEvent down;
    down.type = InputEvent::kMouseDown;
    down.SetCommandName("Tap");
    manager.QueueEvent(down);
    InputEvent move;
    move.type = InputEvent::kMouseMove;
    move.mousePosition = Vector2f(7, 9);
    manager.QueueEvent(move);
    InputEvent ignore;
    manager.QueueEvent(ignore);
    EXPECT_EQ(manager.GetQueuedEventCount(), 1u);
    EXPECT_EQ(manager.GetLastEvent().type, InputEvent::kMouseMove);
    EXPECT_EQ(manager.GetLastEvent().mousePosition.x, 7.0f);
}

// Layout first in registration order; input from the lowest depth, repaint from the highest;
// equal depths keep the order they were added in (reversed for repaint).
TEST_F(Dispatch, LayoutPassThenDepthOrderForInputAndReversedForRepaint)
{
    Add("A", [](GUIState& s) { SetDepth(s, 1); });
    Add("B", [](GUIState& s) { SetDepth(s, -1); });
    Add("C", [](GUIState& s) { SetDepth(s, 1); });
    GetGUIManager().DispatchEvent(Event(InputEvent::kKeyDown), true);
    EXPECT_EQ(Take(), (Journal{"A:layout", "B:layout", "C:layout", "B:4", "A:4", "C:4"}));
    GetGUIManager().DispatchEvent(Event(InputEvent::kRepaint), false);
    EXPECT_EQ(Take(), (Journal{"A:layout", "B:layout", "C:layout", "C:7", "A:7", "B:7"}));
}

// A used input event stops the walk; a repaint reaches every behaviour whatever they do.
TEST_F(Dispatch, AUsedEventStopsLaterBehavioursButRepaintReachesAll)
{
    Add("A", [](GUIState& s) {
        if (s.GetEvent().type != InputEvent::kLayout)
            s.GetEvent().Use();
    });
    Add("B");
    GetGUIManager().DispatchEvent(Event(InputEvent::kMouseDown), true);
    EXPECT_EQ(Take(), (Journal{"A:layout", "B:layout", "A:0"}));
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());
    GetGUIManager().DispatchEvent(Event(InputEvent::kRepaint), false);
    EXPECT_EQ(Take(), (Journal{"A:layout", "B:layout", "B:7", "A:7"}));
}

// A press on empty screen clears the keyboard focus; a press some control used keeps it.
TEST_F(Dispatch, APressNoBehaviourUsedClearsTheKeyboardControl)
{
    bool use = false;
    Add("A", [&](GUIState& s) {
        if (use && s.GetEvent().type == InputEvent::kMouseDown)
            s.GetEvent().Use();
    });
    GetGUIManager().GetPersistentState().m_KeyboardControl = 42;
    use = true;
    GetGUIManager().DispatchEvent(Event(InputEvent::kMouseDown), true);
    EXPECT_EQ(GetGUIManager().GetPersistentState().m_KeyboardControl, 42);
    use = false;
    GetGUIManager().DispatchEvent(Event(InputEvent::kMouseDown), true);
    EXPECT_EQ(GetGUIManager().GetPersistentState().m_KeyboardControl, 0);
}

// A move is never dispatched, but the next repaint is made from it.
TEST_F(Dispatch, AMoveIsNotDispatchedButTheNextRepaintCarriesItsPosition)
{
    Vector2f seen(-1, -1);
    Add("A", [&](GUIState& s) {
        if (s.GetEvent().type == InputEvent::kRepaint)
            seen = s.GetEvent().mousePosition;
    });
    GetGUIManager().QueueEvent(Event(InputEvent::kMouseMove, 30, 40));
    GetGUIManager().ProcessInputEvents();
    EXPECT_TRUE(Take().empty());
    GetGUIManager().Repaint();
    EXPECT_EQ(seen, Vector2f(30, 40));
}

// A behaviour without automatic layout is called once, during the walk that collects the
// others; one it disables in that call is not visited.
TEST_F(Dispatch, TheCollectionWalkSkipsABehaviourRemovedDuringIt)
{
    FakeScript* c = nullptr;
    FakeScript& a = Add("A", [&](GUIState&) { c->node->RemoveFromList(); });
    a.useGUILayout = false;
    Add("B");
    c = &Add("C");
    GetGUIManager().DispatchEvent(Event(InputEvent::kKeyDown), true);
    EXPECT_EQ(Take(), (Journal{"A:4:nolayout", "B:layout", "B:4"}));
}

// Tab moves the keyboard focus to the next focusable control, across behaviours and round
// again; Shift-Tab goes back; with nothing focusable the focus is 0.
TEST_F(Dispatch, TabCyclesTheKeyboardFocusAcrossBehaviours)
{
    std::vector<int> ids;
    auto controls = [&](int count) {
        return [&ids, count](GUIState& s) {
            for (int i = 0; i < count; ++i)
            {
                const int id = GUIUtility::GetControlID(s, 7, kFocusTypeKeyboard);
                if (std::find(ids.begin(), ids.end(), id) == ids.end() && id > 0)
                    ids.push_back(id);
            }
        };
    };
    Add("A", controls(2));
    Add("B", controls(1));
    InputEvent tab = Event(InputEvent::kKeyDown);
    tab.character = 9;
    GUIManager& m = GetGUIManager();
    m.DispatchEvent(tab, true);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(m.GetPersistentState().m_KeyboardControl, ids[0]);
    m.DispatchEvent(tab, true);
    EXPECT_EQ(m.GetPersistentState().m_KeyboardControl, ids[1]);
    m.DispatchEvent(tab, true);
    EXPECT_EQ(m.GetPersistentState().m_KeyboardControl, ids[2]);
    m.DispatchEvent(tab, true);
    EXPECT_EQ(m.GetPersistentState().m_KeyboardControl, ids[0]) << "wraps to the first";
    tab.modifiers = InputEvent::kShiftModifier;
    m.DispatchEvent(tab, true);
    EXPECT_EQ(m.GetPersistentState().m_KeyboardControl, ids[2]) << "Shift-Tab on the first wraps to the last";
}

TEST_F(Dispatch, TabWithNothingFocusableLeavesTheFocusAtZero)
{
    Add("A", [](GUIState& s) { GUIUtility::GetControlID(s, 7, kFocusTypeNative); });
    GetGUIManager().GetPersistentState().m_KeyboardControl = 5;
    InputEvent tab = Event(InputEvent::kKeyDown);
    tab.character = 9;
    GetGUIManager().DispatchEvent(tab, true);
    EXPECT_EQ(GetGUIManager().GetPersistentState().m_KeyboardControl, 0);
}

// Windows sit at depth 0: a behaviour at depth -1 gets input before them and draws after
// them; one at the default depth 1 gets input after them and draws under them.
TEST_F(Dispatch, WindowsSitAtDepthZero)
{
    std::vector<std::string>* journal = &this->journal;
    GUIScriptingHooks hooks = GetGUIScriptingHooks();
    hooks.newHandle = [](ScriptingObjectPtr) { return 1u; };
    hooks.freeHandle = [](uint32_t) {};
    static std::vector<std::string>* s_Journal;
    s_Journal = journal;
    hooks.callWindowDelegate = [](uint32_t, int id, uint32_t, bool, float, float, uint32_t) {
        s_Journal->push_back("window" + std::to_string(id) + ":" + std::to_string(GetGUIState().GetEvent().type));
    };
    SetGUIScriptingHooks(hooks);
    Add("Front", [](GUIState& s) { SetDepth(s, -1); });
    Add("Back", [](GUIState& s) {
        GUIWindows::DoWindow(s, 3, Rectf(100, 100, 50, 50), reinterpret_cast<ScriptingObjectPtr>(8), GUIContent(), nullptr, nullptr, nullptr,
                             false, false);
    });
    GetGUIManager().DispatchEvent(Event(InputEvent::kMouseDown, 120, 120), true);
    EXPECT_EQ(Take(), (Journal{"Front:layout", "Back:layout", "window3:8", "Front:0", "window3:0", "Back:0"}));
    GetGUIManager().DispatchEvent(Event(InputEvent::kRepaint), false);
    EXPECT_EQ(Take(), (Journal{"Front:layout", "Back:layout", "window3:8", "Back:7", "window3:7", "Front:7"}));
}
