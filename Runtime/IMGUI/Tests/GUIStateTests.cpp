// The GUI state: control IDs in call order per hint, their keyboard bookkeeping, the event
// type filters, named controls and tooltips.
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"

#include <gtest/gtest.h>

namespace
{
struct StateFixture : ::testing::Test
{
    GUIState state;
    ControlIDList list;

    void Begin(int type)
    {
        state.GetEvent().type = type;
        GUIClip::BeginOnGUI(state.m_CanvasGUIState, state.GetEvent());
        state.BeginOnGUI(list);
    }
    void End()
    {
        state.EndOnGUI();
        GUIClip::EndOnGUI(state.m_CanvasGUIState, state.GetEvent());
    }
    int ID(int hint, int focus = kFocusTypeNative) { return GUIUtility::GetControlID(state, hint, focus); }
};
} // namespace

// Repeated hints take their IDs by order; a control drawn only in some events keeps its ID,
// and the controls after it keep theirs.
TEST_F(StateFixture, ControlIDsFollowCallOrderPerHintAndSurviveSkippedControls)
{
    Begin(InputEvent::kLayout);
    const int a = ID(5), b = ID(5), c = ID(9);
    End();
    EXPECT_NE(a, b);
    Begin(InputEvent::kRepaint);
    EXPECT_EQ(ID(5), a);
    EXPECT_EQ(ID(5), b);
    EXPECT_EQ(ID(9), c);
    End();
    // The second hint-5 control is skipped; a new hint-7 control comes last.
    Begin(InputEvent::kRepaint);
    EXPECT_EQ(ID(5), a);
    EXPECT_EQ(ID(9), c);
    const int d = ID(7);
    End();
    Begin(InputEvent::kRepaint);
    EXPECT_EQ(ID(5), a);
    EXPECT_EQ(ID(5), b);
    EXPECT_EQ(ID(9), c);
    EXPECT_EQ(ID(7), d);
    End();
}

TEST_F(StateFixture, OutsideAGUICallIDsArePermanentAndAUsedEventGivesMinusOne)
{
    const int first = ID(1), second = ID(1);
    EXPECT_EQ(second, first + 1);
    Begin(InputEvent::kUsed);
    EXPECT_EQ(ID(1), -1);
    EXPECT_TRUE(list.m_IDs.empty());
    End();
}

// A pending name is given to the next control that is not passive, with the window whose
// function runs; FocusControl finds it, an unknown name clears the focus.
TEST_F(StateFixture, NamedControlsTakeTheNextIDAndFocusControlFindsThem)
{
    state.m_Windows = new GUIWindows;
    GUIWindow window;
    window.m_ID = 12;
    state.m_Windows->m_CurrentWindow = &window;
    Begin(InputEvent::kRepaint);
    state.SetNextControlName("ok");
    ID(3, kFocusTypePassive);
    const int ok = ID(3, kFocusTypeKeyboard);
    End();
    state.m_Windows->m_CurrentWindow = nullptr;
    ASSERT_TRUE(state.m_NamedControls);
    EXPECT_EQ(state.m_NamedControls->at("ok").controlID, ok);
    EXPECT_EQ(state.m_NamedControls->at("ok").windowID, 12);

    state.FocusControl("ok");
    EXPECT_EQ(state.m_KeyboardControl, ok);
    EXPECT_EQ(state.m_Windows->m_FocusedWindow, 12);
    EXPECT_EQ(state.GetNameOfFocusedControl(), "ok");
    state.FocusControl("never");
    EXPECT_EQ(state.m_KeyboardControl, 0);
    EXPECT_EQ(state.m_Windows->m_FocusedWindow, -1);
    EXPECT_EQ(state.GetNameOfFocusedControl(), "");
    delete state.m_Windows;
    delete state.m_NamedControls;
}

// Tab bookkeeping in a key press: first, last, the neighbours of the keyboard control.
TEST_F(StateFixture, AKeyPressRecordsTheTabNeighboursOfTheKeyboardControl)
{
    Begin(InputEvent::kLayout);
    const int a = ID(1, kFocusTypeKeyboard), b = ID(1, kFocusTypeKeyboard), c = ID(1, kFocusTypeNative), d = ID(1, kFocusTypeKeyboard);
    End();
    (void)c;
    state.m_KeyboardControl = b;
    Begin(InputEvent::kKeyDown);
    for (int i = 0; i < 4; ++i)
        ID(1, i == 2 ? kFocusTypeNative : kFocusTypeKeyboard);
    End();
    EXPECT_EQ(list.m_FirstKeyControl, a);
    EXPECT_EQ(list.m_PreviousKeyControl, a);
    EXPECT_EQ(list.m_NextKeyControl, d);
    EXPECT_EQ(list.m_LastKeyControl, d);
    EXPECT_TRUE(list.m_HasKeyboardControl);
    EXPECT_EQ(CycleKeyboardFocus({&list}, true), d);
    EXPECT_EQ(CycleKeyboardFocus({&list}, false), a);
    // A disabled GUI does no bookkeeping.
    ControlIDList other;
    state.GetEvent().type = InputEvent::kKeyDown;
    state.BeginOnGUI(other);
    state.m_Enabled = false;
    GUIUtility::GetControlID(state, 1, kFocusTypeKeyboard);
    state.EndOnGUI();
    EXPECT_EQ(other.m_FirstKeyControl, -1);
}

TEST(GUIEventTypes, TheFiltersFollowEnabledInsideHotAndKeyboardControl)
{
    GUIState state;
    InputEvent event;
    struct Case
    {
        int type;
        bool enabled, inside;
        int hot, keyboard, control;
        int type_, typeForControl;
    } cases[] = {
        // Disabled: only repaint, layout and used pass.
        {InputEvent::kMouseDown, false, true, 0, 0, 1, 11, 11},
        {InputEvent::kKeyDown, false, true, 0, 0, 1, 11, 11},
        {InputEvent::kRepaint, false, false, 0, 0, 1, 7, 7},
        {InputEvent::kLayout, false, false, 0, 0, 1, 8, 8},
        // Enabled, outside the clip: presses, releases and drags onto the GUI are ignored.
        {InputEvent::kMouseDown, true, false, 0, 0, 1, 11, 11},
        {InputEvent::kMouseUp, true, false, 0, 0, 1, 11, 11},
        {InputEvent::kDragPerform, true, false, 0, 0, 1, 11, 11},
        {InputEvent::kMouseDrag, true, false, 0, 0, 1, 3, 3},
        {InputEvent::kKeyDown, true, false, 0, 0, 1, 4, 4},
        {InputEvent::kValidateCommand, true, false, 0, 0, 1, 13, 13},
        // With a hot control: the hot one sees its pointer events from anywhere, the keyboard
        // control its keys, others nothing outside.
        {InputEvent::kMouseUp, true, false, 5, 0, 5, 11, 1},
        {InputEvent::kMouseUp, true, false, 5, 0, 6, 11, 11},
        {InputEvent::kMouseDrag, true, false, 5, 0, 6, 3, 11},
        {InputEvent::kMouseUp, true, true, 5, 0, 6, 1, 1},
        {InputEvent::kKeyDown, true, false, 5, 6, 6, 4, 4},
        {InputEvent::kKeyDown, true, false, 5, 7, 6, 4, 11},
        {InputEvent::kKeyDown, false, false, 5, 6, 6, 11, 11},
        {InputEvent::kRepaint, true, false, 5, 0, 6, 7, 7},
        {InputEvent::kMouseDown, false, true, 5, 0, 5, 11, 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " enabled " << c.enabled << " inside " << c.inside << " hot " << c.hot);
        event.type = c.type;
        state.m_Enabled = c.enabled;
        state.m_CanvasGUIState.insideTop = c.inside;
        state.SetHotControl(c.hot);
        state.m_KeyboardControl = c.keyboard;
        EXPECT_EQ(event.GetType(state), c.type_);
        EXPECT_EQ(event.GetTypeForControl(state, c.control), c.typeForControl);
    }
    state.SetHotControl(0);
}

// Tab with no focusable control anywhere gives 0; forward from no focus takes the first list's
// first control, backward the last list's last.
TEST(GUICycleKeyboardFocus, WrapsOverListsAndGivesZeroWithoutFocusableControls)
{
    ControlIDList a, b, empty;
    a.m_FirstKeyControl = 1, a.m_LastKeyControl = 2;
    b.m_FirstKeyControl = 3, b.m_LastKeyControl = 4;
    EXPECT_EQ(CycleKeyboardFocus({&empty, &a, &b}, true), 1);
    EXPECT_EQ(CycleKeyboardFocus({&a, &b, &empty}, false), 4);
    b.m_HasKeyboardControl = true; // the focus on b's last control: forward goes round to a
    EXPECT_EQ(CycleKeyboardFocus({&a, &b}, true), 1);
    EXPECT_EQ(CycleKeyboardFocus({&empty}, true), 0);
    EXPECT_EQ(CycleKeyboardFocus({&empty}, false), 0);
    EXPECT_EQ(CycleKeyboardFocus({}, true), 0);
}

TEST(GUITooltips, TheScriptTooltipPrefersTheMouseTooltip)
{
    GUIState state;
    EXPECT_EQ(state.GetTooltip(), nullptr);
    state.SetKeyboardTooltip(UTF16String("key"));
    EXPECT_EQ(*state.GetTooltip(), UTF16String("key"));
    state.SetMouseTooltip(UTF16String("mouse"));
    EXPECT_EQ(*state.GetTooltip(), UTF16String("mouse"));
    ControlIDList list;
    state.BeginOnGUI(list);
    state.EndOnGUI();
    EXPECT_EQ(state.GetTooltip(), nullptr) << "a GUI call's end drops both";
}

// Stored paddings near the integer limits measure without overflowing: their sum is taken
// in floats (the style fuzzer found the integer sum).
TEST(GUIStyleMetrics, PaddingsNearTheIntegerLimitsMeasureWithoutOverflow)
{
    GUIState state;
    GUIStyle style;
    style.m_Padding = RectOffset{1342197761, 1342636032, 2147483647, 1};
    const Vector2f size = style.CalcSize(state, GUIContent());
    EXPECT_FLOAT_EQ(size.x, 1342197761.0f + 1342636032.0f);
    EXPECT_FLOAT_EQ(size.y, 2147483648.0f);
    float minWidth = 0, maxWidth = 0;
    style.CalcMinMaxWidth(state, GUIContent(), minWidth, maxWidth);
    EXPECT_FLOAT_EQ(maxWidth, 1342197761.0f + 1342636032.0f);
    EXPECT_EQ(style.m_Padding.GetHorizontal(), int(uint32_t(1342197761) + uint32_t(1342636032)));
}

// Content placement: alignment 0-8 by column and row, any other value as upper left; an image
// larger than the content rectangle shrinks uniformly, never grows.
TEST(GUIStyleMetrics, ContentPlacementFollowsAlignmentAndShrinksLargeImages)
{
    struct Case
    {
        int alignment;
        float x, y;
    } cases[] = {{0, 10, 20}, {1, 53, 20}, {2, 96, 20}, {4, 53, 38}, {8, 96, 56}, {9, 10, 20}, {-1, 10, 20}};
    for (const Case& c : cases)
    {
        const GUIStyle::ContentRects r =
            GUIStyle::CalcContentRects(Rectf(10, 20, 100, 40), Vector2f(0, 0), Vector2f(14, 4), 3, c.alignment, Vector2f(0, 0));
        EXPECT_EQ(r.textRect, Rectf(c.x, c.y, 14, 4)) << c.alignment;
    }
    const GUIStyle::ContentRects shrunk =
        GUIStyle::CalcContentRects(Rectf(0, 0, 20, 10), Vector2f(40, 40), Vector2f(0, 0), 2, 0, Vector2f(0, 0));
    EXPECT_EQ(shrunk.imageRect, Rectf(0, 0, 10, 10));
    const GUIStyle::ContentRects kept = GUIStyle::CalcContentRects(Rectf(0, 0, 20, 10), Vector2f(4, 4), Vector2f(0, 0), 2, 0, Vector2f(0, 0));
    EXPECT_EQ(kept.imageRect, Rectf(0, 0, 4, 4));
}
