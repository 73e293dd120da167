// The on-screen keyboard controller over the SDL keyboard kit: entry states, keys, placement.
#include "Classes/UI/Keyboard.h"
#include "Runtime/Export/ScriptPlatformServices.h"
#include "Classes/Quarn/ShellBridge.h"

#include <gtest/gtest.h>

using namespace Quarn;

namespace
{
// Drives the keyboard controller with hand-made SDL events and a run loop that the test turns
// itself. Work the controller posts to the main queue is collected in the fixture and runs when
// Turn() is called; events go through the shared KeyboardKit to whichever input is first
// responder. A typical test therefore shows the keyboard, takes a turn, types or moves the
// keyboard, then reads the controller's state. Controller and kit are shared objects, so the
// fixture tears down what a test has set.
SDL_Event Key(SDL_Keycode key, uint16_t mod = 0)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

// SDL keeps the text of an input event in a fixed array inside the event. snprintf cuts a longer
// text to fit and still terminates it, so keep test strings short.
SDL_Event Typed(const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return e;
}

class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Half of this view's height, 160, is the keyboard band that the placement tests calculate
        // with.
        view.bounds = view.frame = {0, 0, 480, 320};
        // The task is stored and not run, which lets a test look at the state between a request
        // and the turn that carries it out.
        KeyboardDelegate::SetMainQueue([this](std::function<void()> task) { queued.push_back(std::move(task)); });
        KeyboardDelegate::Instance().SetEngineView(&view);
    }
    void TearDown() override
    {
        // The controller goes while the view it points to, a member of this fixture, is still
        // alive.
        KeyboardDelegate::DestroyForTests();
        // The queue function captures this fixture, so it must not outlive it.
        KeyboardDelegate::SetMainQueue(nullptr);
        // The switch is set through a static function, not on the controller instance, so it is
        // put back separately.
        KeyboardDelegate::SetHideInputSwitch(false);
    }
    // The next turn of the run loop.
    void Turn()
    {
        // The tasks are taken out before they run. A task that posts another then adds it to the
        // next turn, not to the vector being walked. The clear() is needed because a moved-from
        // vector has no specified content.
        auto tasks = std::move(queued);
        queued.clear();
        for (auto& task : tasks)
            task();
    }
    void Send(const SDL_Event& e) { KeyboardKit::Shared().HandleEvent(e); }
    KeyboardDelegate& K() { return KeyboardDelegate::Instance(); }

    UIView view;
    std::vector<std::function<void()>> queued;
};
} // namespace

TEST_F(KeyboardTest, EntriesEndByKeyAsDoneOrCancelled)
{
    // Return ends a single-line entry but adds a line break to a multiline one, where Ctrl+Return
    // ends it. Escape counts as both done and cancelled and brings back the starting text.
    // Backspace removes a whole character: in the last case both bytes of the accented letter go,
    // leaving "start" before the "e".
    struct Case
    {
        bool multiline;
        std::vector<SDL_Event> keys;
        bool done, canceled;
        std::string text;
    } cases[] = {
        {false, {Typed("ab"), Typed("c"), Key(SDLK_BACKSPACE), Key(SDLK_RETURN)}, true, false, "startab"},
        {false, {Typed("xyz"), Key(SDLK_ESCAPE)}, true, true, "start"},
        {true, {Typed("a"), Key(SDLK_RETURN), Typed("b")}, false, false, "starta\nb"},
        {true, {Typed("a"), Key(SDLK_RETURN, KMOD_LCTRL)}, true, false, "starta"},
        {true, {Typed("q"), Key(SDLK_ESCAPE)}, true, true, "start"},
        {false, {Typed("\xC3\xA9"), Key(SDLK_BACKSPACE), Typed("e"), Key(SDLK_KP_ENTER)}, true, false, "starte"},
    };
    for (const Case& c : cases)
    {
        ShowNativeKeyboard(0, true, c.multiline, false, false, "start", "hint");
        EXPECT_TRUE(K().isActive());
        EXPECT_FALSE(IsNativeKeyboardDone());
        // The keyboard comes up on a later turn: typing before it goes nowhere.
        EXPECT_EQ(KeyboardKit::Shared().FirstResponder(), nullptr);
        Turn();
        // An ASSERT, because without a first responder the keys below would go nowhere and the
        // later checks would say little.
        ASSERT_NE(KeyboardKit::Shared().FirstResponder(), nullptr);
        for (const SDL_Event& e : c.keys)
            Send(e);
        EXPECT_EQ(IsNativeKeyboardDone(), c.done);
        EXPECT_EQ(K().wasCanceled(), c.canceled);
        std::string text;
        GetNativeKeyboardText(text);
        EXPECT_EQ(text, c.text);
        HideNativeKeyboard();
        EXPECT_EQ(KeyboardKit::Shared().FirstResponder(), nullptr);
    }
}

TEST_F(KeyboardTest, ShowingAgainHidesTheOldEntryAndClearsDone)
{
    // Escape leaves this entry done and cancelled, so the next show has two flags to clear.
    ShowNativeKeyboard(0, true, false, false, false, "one", "");
    Turn();
    Send(Key(SDLK_ESCAPE));
    ShowNativeKeyboard(0, true, false, false, false, "two", "");
    EXPECT_FALSE(K().isDone());
    EXPECT_FALSE(K().wasCanceled());
    Turn();
    // The entry "two" is still active here, and the input changes from the text field to the text
    // view.
    ShowNativeKeyboard(0, true, true, false, false, "three", "");
    EXPECT_FALSE(K().isDone()); // the active single-line entry was hidden first
    Turn();
    EXPECT_EQ(KeyboardKit::Shared().FirstResponder(), &K().textView());
    std::string text;
    GetNativeKeyboardText(text);
    EXPECT_EQ(text, "three");
}

TEST_F(KeyboardTest, TheKeyboardsFramePlacesTheBarAndTextView)
{
    // The bar is 48 tall and sits on the keyboard: 160 - 48 = 112. With a status bar of 20.7 the
    // exact value would be 91.3, and 92 is expected. A multiline case compares textViewHeight, a
    // single-line case fieldWidth.
    struct Case
    {
        bool multiline;
        float dpi;
        float statusBar;
        Rect bar;
        float textViewHeight;
        float fieldWidth;
    } cases[] = {
        // Keyboard band: 480 wide, 160 tall (half the view), top at 160.
        {true, 160, 0, {0, 112, 480, 48}, 100, 120},
        {true, 326, 0, {0, 112, 480, 48}, 75, 120},
        {false, 326, 20.7f, {0, 92, 480, 48}, 30, 326},
    };
    for (const Case& c : cases)
    {
        // Density and status bar are set before the show, since the layout made during the turn
        // depends on them.
        K().SetScreenDPI(c.dpi);
        K().SetStatusBarHeight(c.statusBar);
        ShowNativeKeyboard(0, true, c.multiline, false, false, "", "");
        Turn();
        const Rect bar = K().toolbar().frame;
        EXPECT_EQ(bar.x, c.bar.x);
        EXPECT_EQ(bar.y, c.bar.y);
        EXPECT_EQ(bar.width, c.bar.width);
        EXPECT_EQ(bar.height, c.bar.height);
        EXPECT_FALSE(K().toolbar().hidden);
        if (c.multiline)
        {
            EXPECT_EQ(K().textView().frame.height, c.textViewHeight);
            // The text view's lower edge touches the bar's top at 112, so it starts at 12 when 100
            // tall and at 37 when 75 tall.
            EXPECT_EQ(K().textView().frame.y, 112 - c.textViewHeight);
            EXPECT_FALSE(K().textView().hidden);
        }
        else
            EXPECT_EQ(K().textField().frame.width, c.fieldWidth);
        HideNativeKeyboard();
        EXPECT_TRUE(K().toolbar().hidden);
    }
}

TEST_F(KeyboardTest, AKeyboardMovedBelowTheViewHidesTheBarAndEndsActiveWithoutDone)
{
    ShowNativeKeyboard(0, true, true, false, false, "", "");
    Turn();
    // A top edge of 320 equals the view's height, so no part of the keyboard is left in view. The
    // entry turns inactive without counting as done.
    KeyboardKit::Shared().ChangeKeyboardFrame({0, 320, 480, 160});
    EXPECT_FALSE(K().isActive());
    EXPECT_FALSE(K().isDone());
    EXPECT_TRUE(K().toolbar().hidden);
    EXPECT_TRUE(K().textView().hidden);
    KeyboardKit::Shared().ChangeKeyboardFrame({0, 100, 480, 220});
    EXPECT_TRUE(K().isActive());
    // The keyboard's top is now at 100, so the bar moves to 100 - 48 = 52.
    EXPECT_EQ(K().toolbar().frame.y, 52);
}

TEST_F(KeyboardTest, TheHideInputSwitchHidesTheBarOnlyForPlainSingleLineTypes)
{
    struct Case
    {
        bool on, multiline;
        int type;
        bool hidden;
    } cases[] = {{false, false, 0, false}, {true, false, 0, true}, {true, false, 7, true},
                 {true, false, 4, false}, {true, true, 0, false},
                 // A type the platform does not have is the default keyboard.
                 {true, false, 42, true}, {true, false, -3, true}};
    for (const Case& c : cases)
    {
        KeyboardDelegate::SetHideInputSwitch(c.on);
        ShowNativeKeyboard(c.type, true, c.multiline, false, false, "", "");
        Turn();
        EXPECT_EQ(K().inputHidden(), c.hidden);
        // With the input hidden, the field gets return key 9, which is Done in UIKit's numbering;
        // otherwise it keeps the default, 0.
        EXPECT_EQ(K().textField().returnKeyType, c.hidden ? 9 : 0);
        EXPECT_EQ(K().toolbar().hidden, c.hidden);
        // Types 0 to 7 pass through unchanged; 42 and -3 become 0, which is also why the switch
        // hides the bar for them.
        EXPECT_EQ((c.multiline ? K().textView() : K().textField()).keyboardType, c.type >= 0 && c.type <= 7 ? c.type : 0);
        HideNativeKeyboard();
    }
}

TEST_F(KeyboardTest, OptionsReachTheInputAsThePlatformsValues)
{
    // No turn is taken: the options must be on the field as soon as the call returns.
    // Autocorrection refused is 1, not 0, because UIKit keeps 0 for its default.
    ShowNativeKeyboard(5, false, false, true, true, "t", "place");
    const TextInputView& field = K().textField();
    EXPECT_EQ(field.keyboardType, 5);
    EXPECT_EQ(field.autocorrectionType, 1);
    EXPECT_EQ(field.keyboardAppearance, 1);
    EXPECT_TRUE(field.secureTextEntry);
    EXPECT_EQ(field.placeholder, "place");
}

TEST_F(KeyboardTest, TheEngineHelpersReachTheShellsKeyboard)
{
    InstallScriptPlatformServices();
    ScriptingKeyboardOptions options;
    KeyboardCreate(options, "engine", "");
    Turn();
    EXPECT_EQ(KeyboardGetText(), "engine");
    EXPECT_FALSE(KeyboardIsDone());
    HideKeyboard();
    // Hiding by request ends the entry as done, unlike a keyboard that merely moves out of view.
    EXPECT_TRUE(KeyboardIsDone());
    // The services are global, so later tests must not find this set still installed.
    SetScriptPlatformServices({});
}

TEST_F(KeyboardTest, ReorientationHidesAndReshowsTheActiveEntry)
{
    ShowNativeKeyboard(0, true, true, false, false, "", "");
    Turn();
    KeyboardDelegate::StartReorientation();
    EXPECT_TRUE(K().toolbar().hidden);
    EXPECT_TRUE(K().textView().hidden);
    // No turn follows, so the entry has to be back when this returns, whereas an ordinary show
    // waits for the next turn.
    KeyboardDelegate::FinishReorientation();
    EXPECT_FALSE(K().toolbar().hidden);
    EXPECT_EQ(KeyboardKit::Shared().FirstResponder(), &K().textView());
}
